// Positioned readers of the examined file, and the memory scanners that turn
// raw bytes into printable texts.
//
// Every reader positions the file itself. A failed positioning leaves the
// system's code pending and the read still happens (at the old position);
// a read that gets fewer bytes than a reader needs leaves error 100. Bytes
// that could not be read count as zero: ReadByteAt, ReadWordAt and ReadLongAt
// return 0 for them, and ReadStringAt fills them with zero bytes.
#include "support/file_access.h"

#include <cstring>
#include <limits>

#include "support/bytes.h"
#include "support/io_error.h"

namespace kavelin::support {

namespace {

void Seek(File& file, std::int64_t offset) { SetIoError(file, platform::SeekFile(file, offset)); }

// Reads count bytes at the current position; a short read leaves error 100.
// Returns the number read.
int ReadExactly(File& file, void* buffer, std::uint16_t count) {
  int done = 0;
  ReadBlock(file, buffer, count, done);
  if (done < count) SetIoError(file, kReadError);
  return done;
}

// One byte at the current position; false (with error 100) at the end.
bool ReadNextByte(File& file, unsigned char& byte) {
  return ReadExactly(file, &byte, 1) == 1;
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void SetIoError(File& file, int code) { SetFailure(file.failure, code); }

IoFailure TakeIoFailure(File& file) { return TakeFailure(file.failure); }

void ReadBlock(File& file, void* buffer, std::uint16_t count, int& done) {
  std::size_t got = 0;
  SetIoError(file, platform::ReadFile(file, buffer, count, got));
  done = static_cast<int>(got);
}

int ReadAt(File& file, std::int64_t offset, void* buffer, std::uint16_t count) {
  Seek(file, offset);
  int done = 0;
  ReadBlock(file, buffer, count, done);
  if (done == 0) SetIoError(file, kReadError);
  return done;
}

bool ReadInside(File& file, std::int64_t fileSize, std::int64_t offset, void* buffer,
                std::size_t count) {
  if (count == 0 || count > 0xFFFF) return false;
  const auto length = static_cast<std::int64_t>(count);
  if (offset < 0 || offset > fileSize || length > fileSize - offset) return false;
  return ReadAt(file, offset, buffer, static_cast<std::uint16_t>(count)) == length;
}

std::uint8_t ReadByteAt(File& file, std::int64_t offset) {
  unsigned char byte = 0;
  Seek(file, offset);
  ReadExactly(file, &byte, 1);
  return byte;
}

char ReadCharAt(File& file, std::int64_t offset) {
  return static_cast<char>(ReadByteAt(file, offset));
}

std::uint16_t ReadWordAt(File& file, std::int64_t offset) {
  unsigned char bytes[2] = {};
  Seek(file, offset);
  ReadExactly(file, bytes, 2);
  return Le16(bytes);
}

std::uint32_t ReadLongAt(File& file, std::int64_t offset) {
  unsigned char bytes[4] = {};
  Seek(file, offset);
  ReadExactly(file, bytes, 4);
  return Le32(bytes);
}

Text ReadStringAt(File& file, std::int64_t offset, int n) {
  if (n < 0) n = 0;
  if (n > static_cast<int>(kMaxText)) n = static_cast<int>(kMaxText);
  Text text(static_cast<std::size_t>(n), '\0');
  Seek(file, offset);
  ReadExactly(file, text.data(), static_cast<std::uint16_t>(n));
  return text;
}

Text ReadShortStringAt(File& file, std::int64_t offset) {
  unsigned char length = 0;
  Seek(file, offset);
  ReadExactly(file, &length, 1);
  Text text(length, '\0');
  ReadExactly(file, text.data(), length);
  if (TakeIoError(file) != 0) return Text();
  return text;
}

Text ReadWordLenStringAt(File& file, std::int64_t offset) {
  unsigned char lengthBytes[2] = {};
  Seek(file, offset);
  ReadExactly(file, lengthBytes, 2);
  // Only the low byte of the length counts.
  Text text(lengthBytes[0], '\0');
  ReadExactly(file, text.data(), lengthBytes[0]);
  if (TakeIoError(file) != 0) return Text();
  return text;
}

Text ReadZStringAt(File& file, std::int64_t offset) {
  Text text;
  Seek(file, offset);
  unsigned char byte = 0;
  while (text.size() < kMaxText && ReadNextByte(file, byte) && byte != 0) {
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

void FetchZString(File& file, std::int64_t offset, Text& text) {
  ReadZStringNext(file, offset, text);
}

std::int64_t ReadZStringNext(File& file, std::int64_t offset, Text& text) {
  text.clear();
  Seek(file, offset);
  std::int64_t next = offset;
  unsigned char byte = 0;
  while (ReadNextByte(file, byte)) {
    ++next;
    if (byte == 0) break;
    AppendChar(text, static_cast<char>(byte));
  }
  return next;
}

void SkipZString(File& file, std::int64_t& offset) {
  Seek(file, offset);
  unsigned char byte = 0;
  while (ReadNextByte(file, byte)) {
    ++offset;
    if (byte == 0) break;
  }
}

Text ReadLineAt(File& file, std::int64_t offset) {
  TakeIoError(file);
  Text line;
  Seek(file, offset);
  // At most 101 characters: the line ends once it holds more than 100.
  while (line.size() <= 100) {
    unsigned char byte = 0;
    ReadNextByte(file, byte);
    if (TakeIoError(file) != 0) break;
    if (byte == 0x1A || byte == '\n' || byte == '\r') break;
    line.push_back(static_cast<char>(byte));
  }
  return line;
}

Text ReadUntilChar(File& file, std::int64_t offset, char terminator) {
  Text text;
  Seek(file, offset);
  // The terminator must come among the first 255 bytes read.
  while (true) {
    unsigned char byte = 0;
    if (!ReadNextByte(file, byte)) return Text();
    if (static_cast<char>(byte) == terminator) return text;
    text.push_back(static_cast<char>(byte));
      if (text.size() >= kMaxText) return Text();
  }
}

Text ReadTextAt(File& file, std::int64_t offset, std::int64_t scanLimit, int maxLength,
                bool breaks, bool wide) {
  // The text is gathered here and made a Text once at the end.
  char text[kMaxText];
  std::size_t length = 0;
  auto append = [&](char c) {
    if (length < kMaxText) text[length++] = c;
  };
  Seek(file, offset);

  unsigned char block[kTextBlockSize];
  int blockLength = 0;
  int blockPosition = 0;
  auto nextByte = [&](unsigned char& byte) {
    if (blockPosition >= blockLength) {
      ReadBlock(file, block, kTextBlockSize, blockLength);
      blockPosition = 0;
      if (blockLength == 0) {
        SetIoError(file, kReadError);
        return false;
      }
    }
    byte = block[blockPosition++];
    return true;
  };

  // A text can hold no more than kMaxText characters anyway.
  if (maxLength > static_cast<int>(kMaxText)) maxLength = static_cast<int>(kMaxText);
  const std::size_t longest = static_cast<std::size_t>(maxLength < 0 ? 0 : maxLength);
  std::int64_t counter = 0;
  bool started = false;
  bool previousBlank = false;
  bool stopped = false;
  auto take = [&](unsigned char byte) {
    if (!started && byte == ' ') {
      ++counter;
      return;
    }
    started = true;
    if (byte >= 0x20 && counter <= scanLimit) {
      bool blank = byte == ' ';
      if (!(blank && previousBlank)) append(static_cast<char>(byte));
      previousBlank = blank;
    } else {
      bool lineBreak = byte == '\n' || byte == '\r' || byte == '\t';
      if (!(breaks && lineBreak)) stopped = true;
      append(' ');
      previousBlank = true;
    }
    ++counter;
  };
  // The first byte is always looked at (and a pending error always taken),
  // whatever the maximum length: the length is tested after each byte.
  do {
    unsigned char byte = 0;
    if (!nextByte(byte)) {
      TakeIoError(file);
      break;
    }
    if (wide) {
      unsigned char high = 0;
      nextByte(high);  // the high byte of a 16-bit character is dropped
    }
    // Any pending error (a short wide character, or one left earlier) ends
    // the scan after this byte.
    if (TakeIoError(file) != 0) stopped = true;
    take(byte);
    // The rest of a block of 8-bit characters: no read, so no error.
    if (!wide) {
      while (!stopped && length < longest && blockPosition < blockLength) {
        take(block[blockPosition++]);
      }
    }
  } while (!stopped && length < longest);
  return Text(text, length);
}

// Reads at most the bytes p[0 .. maxCount] (8-bit), or p[0], p[2], ..
// p[2 * maxCount] once the string turns out to be 16-bit: the caller's
// memory must reach that far.
Text BufferText(const unsigned char* p, int maxCount) {
  int step = 1;
  while (true) {
    Text text;
    int position = 0;
    while (position <= maxCount && p[position * step] <= 0x20) ++position;
    int controls = 0;
    bool restartWide = false;
    for (; position <= maxCount && text.size() < kMaxText; ++position) {
      unsigned char byte = p[position * step];
      if (byte >= 0x20) {
        text.push_back(static_cast<char>(byte));
        continue;
      }
      if (byte == 0 && step == 1 && text.size() == 1) {
        restartWide = true;  // "A", 0: a string of 16-bit characters
        break;
      }
      ++controls;
      if (byte == 0 || controls > 5) break;
    }
    if (!restartWide) return text;
    step = 2;
  }
}

int FindInBuffer(const unsigned char* buffer, int length, std::string_view pattern) {
  if (length < 0 || pattern.size() > static_cast<std::size_t>(length)) return -1;
  if (pattern.empty()) return 0;
  // A pattern that ends exactly at the end of the buffer counts as well.
  // The notice search runs over every file that no signature knows, so the
  // candidates for the first byte are found with memchr and only they are
  // compared in full.
  const unsigned char first = static_cast<unsigned char>(pattern[0]);
  const unsigned char* const end = buffer + (length - static_cast<int>(pattern.size())) + 1;
  for (const unsigned char* at = buffer; at < end; ++at) {
    at = static_cast<const unsigned char*>(std::memchr(at, first, static_cast<std::size_t>(end - at)));
    if (at == nullptr) return -1;
    // The second byte first: most places of the first byte fail there.
    if (pattern.size() > 1 && at[1] != static_cast<unsigned char>(pattern[1])) continue;
    if (SameBytes(at + 1, pattern.data() + 1, pattern.size() - 1)) {
      return static_cast<int>(at - buffer);
    }
  }
  return -1;
}

int FirstNonText(const unsigned char* buffer, int start, int n) {
  for (int i = 0; i < n; ++i) {
    unsigned char byte = buffer[start + i];
    if (byte < 0x20 || byte > 0x7A) return i + 1;
  }
  return -1;
}

int FirstLetter(const unsigned char* p, int n, bool fullInfo) {
  if (!fullInfo) return 0;
  for (int i = 0; i <= n; ++i) {
    if (IsLetter(p[i])) return i;
  }
  return 0;
}

std::int64_t MinLong(std::int64_t a, std::int64_t b) { return a < b ? a : b; }

std::int64_t OctalValue(const char* p, int n) {
  std::int64_t value = 0;
  for (int i = 0; i < n; ++i) {
    char c = p[i];
    if (c == ' ') continue;
    if (c < '0' || c > '7') return -1;
    // More digits than a 64-bit value holds are no valid number either.
    if (value > (std::numeric_limits<std::int64_t>::max() >> 3)) return -1;
    value = value * 8 + (c - '0');
  }
  return value;
}

Text HexByte(std::uint8_t value) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  return Text{kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

Text HexWord(std::uint16_t value) {
  return HexByte(static_cast<std::uint8_t>(value >> 8)) +
         HexByte(static_cast<std::uint8_t>(value & 0xFF));
}

Text HexLong(std::int32_t value) {
  if (value < 0) return Text();
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  return HexWord(static_cast<std::uint16_t>(bits >> 16)) +
         HexWord(static_cast<std::uint16_t>(bits & 0xFFFF));
}

Text TrimBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  std::size_t begin = 0;
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  return Text(text.substr(begin, end - begin));
}

}  // namespace kavelin::support
