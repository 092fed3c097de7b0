// TAR archives: a 512-byte header block per member, followed by its data in
// whole blocks; zero blocks close the archive.
//
//      0  100  member name, zero-terminated when shorter
//     96    4  zero in the first header of a file (the name ends before them)
//    100    8  mode, octal digits (7 read, blanks allowed)
//    108    8  owner (not used)
//    116    8  group (not used)
//    124   12  size, octal digits (11 read, blanks allowed; the 12th byte
//              ends the field); or, from GNU tar for members of 8 GiB and
//              more, a binary number: bit 7 of the first byte set, the rest
//              big-endian
//    136   12  modification time (not used)
//    148    8  checksum: the sum of the block's bytes with this field
//              taken as blanks, octal (tested only for a tar in a stream)
//    156    1  type: '0' or 0 file, '1' hard link, '2' symbolic link,
//              '3' '4' devices, '5' directory, '6' FIFO; and the headers
//              that only serve the next member (below)
//    157  100  link name (not used)
//    257    8  "ustar" 0 "00" in POSIX archives, "ustar  " 0 from GNU tar
//    345  155  POSIX: the path before the name ("prefix")
//    GNU sparse files (type 'S'):
//    482    1  1: an extension block of the sparse map follows the header
//    483   12  the file's real size
//    extension block: 504  1  1: another extension block follows
//
// Headers that serve the next member, and are no members themselves:
//   'x'   pax extended header: records "<length> <key>=<value>\n"; "path"
//         and "size" replace the next member's name and size,
//         "GNU.sparse.name" and "GNU.sparse.realsize" (or "GNU.sparse.size")
//         name a sparse file and give its real size; 'X' is the older form
//   'g'   pax global header: its records are not applied, as bsdtar does
//   'L'   GNU long name: the data is the next member's name
//   'K'   GNU long link name; 'V' volume label; 'N' old GNU long names
// Their blocks count for the packed size of the member they serve.
//
// Links, devices, directories and FIFOs store no data whatever their size
// field says (some writers put the linked file's size or a directory's size
// there); only a hard link behind a pax header stores the data it states.
//
// The closing zero blocks have no valid size field; that ends the walk.
#include "archive/tar.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/error_text.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

constexpr int kBlock = 512;
constexpr int kHeaderRead = 161;
constexpr int kNameEnd = 96;
constexpr int kNameWidth = 100;
constexpr int kMode = 100;
constexpr int kModeDigits = 7;
constexpr int kSize = 124;
constexpr int kSizeDigits = 11;
constexpr int kNumberFieldWidth = 12;
constexpr int kChecksum = 148;
constexpr int kChecksumWidth = 8;
constexpr int kType = 156;
constexpr int kMagic = 257;
constexpr int kPrefix = 345;
constexpr int kPrefixWidth = 155;
constexpr int kSparseExtended = 482;
constexpr int kSparseRealSize = 483;
constexpr int kSparseExtensionFlag = 504;
// The name is at most 100 characters: positions 0 to 99.
constexpr int kNameLastPosition = 99;

// A member's name is a path: shown whole up to the longest path the system
// takes (PATH_MAX), as long names and pax paths may make it.
constexpr std::size_t kMaxName = 4096;

constexpr unsigned char kBinaryMark = 0x80;
constexpr unsigned char kBinaryNegative = 0x40;

constexpr std::string_view kPosixMagic{"ustar\0", 6};

// A number field of 12 bytes: 11 octal digits, or a big-endian binary
// number; -1 when it holds no valid number.
std::int64_t NumberField(const unsigned char* field) {
  if ((field[0] & kBinaryMark) == 0) {
    return support::OctalValue(reinterpret_cast<const char*>(field), kSizeDigits);
  }
  if ((field[0] & kBinaryNegative) != 0) return -1;
  std::int64_t value = field[0] & (kBinaryNegative - 1);
  for (int i = 1; i < kNumberFieldWidth; ++i) {
    if (value > (std::numeric_limits<std::int64_t>::max() >> 8)) return -1;
    value = (value << 8) | field[i];
  }
  return value;
}

std::int64_t MemberSize(const unsigned char* header) { return NumberField(header + kSize); }

bool IsFirstHeader(const unsigned char* header) {
  return support::Le32(header + kNameEnd) == 0 &&
         support::OctalValue(reinterpret_cast<const char*>(header + kMode), kModeDigits) >= 0 &&
         MemberSize(header) >= 0;
}

// start + a + b, or the largest value where the sum would pass it (a size
// read from the file may be anything).
std::int64_t EndOf(std::int64_t start, std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  if (a > kLargest - start || b > kLargest - start - a) return kLargest;
  return start + a + b;
}

std::int64_t SaturatingAdd(std::int64_t sum, std::int64_t value) {
  return EndOf(sum, value, 0);
}

// Header and data rounded up to whole blocks.
std::int64_t Span(std::int64_t size) {
  return kBlock + (size + kBlock - 1) / kBlock * kBlock;
}

// The bytes of a field up to its first zero byte.
std::string FieldText(const unsigned char* field, int width) {
  const unsigned char* end = std::find(field, field + width, 0);
  return std::string(reinterpret_cast<const char*>(field), static_cast<std::size_t>(end - field));
}

// A decimal number of a pax record; nothing when it is none.
std::optional<std::int64_t> DecimalValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// What the headers before a member said about it.
struct Announced {
  std::optional<std::string> name;
  std::optional<std::int64_t> size;
  std::optional<std::int64_t> realSize;
  bool extended = false;   // a pax header stood before the member
  std::int64_t blocks = 0;  // the bytes of those headers
};

// Applies the records of a pax extended header. A record that breaks the
// form ends the reading; records cut off by the read bound are not used.
void ApplyPaxRecords(std::string_view records, Announced& announced) {
  while (!records.empty()) {
    const std::size_t blank = records.find(' ');
    if (blank == std::string_view::npos) return;
    const std::optional<std::int64_t> length = DecimalValue(records.substr(0, blank));
    if (!length || *length <= static_cast<std::int64_t>(blank) + 1 ||
        *length > static_cast<std::int64_t>(records.size())) {
      return;
    }
    const auto recordLength = static_cast<std::size_t>(*length);
    if (records[recordLength - 1] != '\n') return;
    const std::string_view record = records.substr(blank + 1, recordLength - blank - 2);
    records.remove_prefix(recordLength);
    const std::size_t equals = record.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = record.substr(0, equals);
    const std::string_view value = record.substr(equals + 1);
    if (key == "path" || key == "GNU.sparse.name") {
      announced.name = std::string(value);
    } else if (key == "size") {
      if (auto size = DecimalValue(value)) announced.size = size;
    } else if (key == "GNU.sparse.realsize" || key == "GNU.sparse.size") {
      if (auto size = DecimalValue(value)) announced.realSize = size;
    }
  }
}

bool IsAnnouncingHeader(unsigned char type) {
  return type == 'x' || type == 'X' || type == 'g' || type == 'L' || type == 'K' ||
         type == 'V' || type == 'N';
}

bool StoresNoData(unsigned char type, bool extended) {
  if (type == '1') return !extended;
  return type >= '2' && type <= '6';
}

// The member's name: what a header before it announced, the POSIX prefix
// and name, or the name field as old archives hold it.
std::string MemberName(const unsigned char* header, const Announced& announced) {
  std::string name;
  if (announced.name) {
    name = *announced.name;
  } else if (support::MatchText(header + kMagic, kPosixMagic) && header[kPrefix] != 0) {
    name = FieldText(header + kPrefix, kPrefixWidth) + "/" + FieldText(header, kNameWidth);
  } else {
    name = support::BufferText(header, kNameLastPosition);
  }
  if (name.size() > kMaxName) name.resize(kMaxName);
  return name;
}

// The examined file as the source of a TAR archive.
class FileSource : public TarSource {
 public:
  explicit FileSource(model::FileContext& info) : file_(info.file), size_(info.entry.size) {}

  int Read(std::int64_t position, unsigned char* buffer, int count) override {
    int done = 0;
    while (done < count && position + done < size_) {
      const int step = std::min(count - done, static_cast<int>(kReadStep));
      const int got = support::ReadAt(file_, position + done, buffer + done,
                                      static_cast<std::uint16_t>(step));
      if (got <= 0) break;
      done += got;
      if (got < step) break;
    }
    return done;
  }

  bool Reaches(std::int64_t end) override { return end <= size_; }

 private:
  static constexpr std::uint16_t kReadStep = 32768;
  support::File& file_;
  std::int64_t size_;
};

}  // namespace

bool IsTarHeaderBlock(const unsigned char* block, int length) {
  if (length < kBlock || MemberSize(block) < 0) return false;
  // Octal digits, with blanks before them, up to a zero byte or a blank.
  std::int64_t stored = 0;
  int at = kChecksum;
  while (at < kChecksum + kChecksumWidth && block[at] == ' ') ++at;
  const int digitsStart = at;
  for (; at < kChecksum + kChecksumWidth && block[at] >= '0' && block[at] <= '7'; ++at) {
    stored = stored * 8 + (block[at] - '0');
  }
  if (at == digitsStart) return false;
  // Old writers summed signed bytes; either sum holds.
  std::int64_t unsignedSum = 0;
  std::int64_t signedSum = 0;
  for (int i = 0; i < kBlock; ++i) {
    const bool inField = i >= kChecksum && i < kChecksum + kChecksumWidth;
    const unsigned char byte = inField ? ' ' : block[i];
    unsignedSum += byte;
    signedSum += static_cast<signed char>(byte);
  }
  return stored == unsignedSum || stored == signedSum;
}

TarWalk WalkTarMembers(model::FileContext& info, TarSource& source, std::int64_t solidPacked,
                       std::int64_t maxMembers) {
  TarWalk walk;
  Announced announced;
  std::vector<unsigned char> extended;
  unsigned char header[kBlock];
  std::int64_t position = 0;
  // Every step moves at least one block forward: the walk ends. A header
  // needs its first 161 bytes (the end of the archive, or of a cut one).
  for (;;) {
    std::fill(header, header + kBlock, 0);
    if (source.Read(position, header, kBlock) < kHeaderRead) break;
    const std::int64_t fieldSize = MemberSize(header);
    if (fieldSize < 0) break;
    const unsigned char type = header[kType];

    if (IsAnnouncingHeader(type)) {
      // Its data must be there as a member's must.
      const int wanted = static_cast<int>(std::min<std::int64_t>(fieldSize, kTarReadLimit));
      extended.assign(static_cast<std::size_t>(wanted), 0);
      const int got = wanted > 0 ? source.Read(position + kBlock, extended.data(), wanted) : 0;
      if (got < wanted || !source.Reaches(EndOf(position, kBlock, fieldSize))) break;
      const std::string_view data(reinterpret_cast<const char*>(extended.data()), extended.size());
      if (type == 'x' || type == 'X') {
        ApplyPaxRecords(data, announced);
        announced.extended = true;
      } else if (type == 'L') {
        announced.name = std::string(data.substr(0, data.find('\0')));
      }
      announced.blocks += Span(fieldSize);
      position += Span(fieldSize);
      continue;
    }

    const std::int64_t size = announced.size.value_or(fieldSize);
    const std::int64_t stored = StoresNoData(type, announced.extended) ? 0 : size;
    // GNU sparse files may carry extension blocks of their map before the data.
    std::int64_t headerBytes = kBlock;
    std::optional<std::int64_t> realSize = announced.realSize;
    if (type == 'S') {
      const std::int64_t sparseSize = NumberField(header + kSparseRealSize);
      if (!realSize && sparseSize >= 0) realSize = sparseSize;
      bool more = header[kSparseExtended] != 0;
      while (more) {
        unsigned char flag = 0;
        if (source.Read(position + headerBytes + kSparseExtensionFlag, &flag, 1) < 1) break;
        more = flag != 0;
        headerBytes += kBlock;
      }
    }
    if (maxMembers > 0 && walk.members >= maxMembers) {
      walk.stoppedAtBound = true;
      break;
    }
    const std::int64_t unpacked = realSize.value_or(stored);
    const bool listing = info.options.listMembers;
    std::int64_t packed = 0;
    if (solidPacked >= 0) packed = walk.members == 0 ? solidPacked : 0;
    // A member whose data would run past the end of the archive (a cut
    // archive, or a damaged size) ends the walk.
    if (!source.Reaches(EndOf(position, headerBytes, stored))) {
      if (source.StoppedAtBound() && listing) {
        MemberLine(info, MemberName(header, announced), packed, unpacked);
      }
      break;
    }
    const std::int64_t span = announced.blocks + headerBytes - kBlock + Span(stored);
    if (solidPacked < 0) packed = span;
    if (listing) MemberLine(info, MemberName(header, announced), packed, unpacked);
    ++walk.members;
    walk.packed = SaturatingAdd(walk.packed, packed);
    walk.unpacked = SaturatingAdd(walk.unpacked, unpacked);
    position += headerBytes - kBlock + Span(stored);
    announced = Announced();
  }
  return walk;
}

bool ListTar(model::FileContext& info) {
  // The name scan may look at every second byte up to twice its length (a
  // name of 16-bit characters): the buffer holds a whole block.
  unsigned char header[kBlock] = {};
  const int got = support::ReadAt(info.file, 0, header, kHeaderRead);
  const bool readFailed = info.NoteIoError("") != 0;
  if (got < kHeaderRead || readFailed || !IsFirstHeader(header)) return false;

  if (!ArchiveKind(info, " - TAr -")) return true;
  FileSource source(info);
  const TarWalk walk = WalkTarMembers(info, source);
  ArchiveTotals(info, walk.members, walk.packed, walk.unpacked);
  info.RequestUnpack("tar");
  return true;
}

}  // namespace kavelin::archive
