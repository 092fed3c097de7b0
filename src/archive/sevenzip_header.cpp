// The 7z header, walked property by property before libarchive sees it.
//
//   signature header (sevenzip.cpp): the header lies at 32 + offset, size
//   bytes long. It is a tree of properties, each an ID byte, numbers in the
//   7z form (the count of leading 1 bits of the first byte tells how many
//   bytes follow, little-endian):
//   01 header:          [02 archive properties] [03 additional streams]
//                       [04 main streams] [05 files] 00
//   17 packed header:   streams info of one folder; its unpacked output is
//                       the header
//   streams info:       [06 pack info] [07 unpack info] [08 substreams] 00
//   06 pack info:       pack position, n pack streams, [09 n sizes]
//                       [0A n digests] 00
//   07 unpack info:     0B, n folders, external (0), n folders,
//                       0C output sizes of every folder, [0A digests] 00
//   folder:             n coders; a coder: flags (id size in bits 0-3,
//                       10h streams counted, 20h properties), id,
//                       [n in, n out], [size, properties]; then the bind
//                       pairs (out - 1) and the packed streams (in - pairs)
//   08 substreams:      [0D streams per folder] [09 sizes] [0A digests] 00
//   05 files:           n files, then properties (type, size, bytes) to 00
//   digests:            all-defined byte (else a bit per item), 4 bytes each
//
// Each count must fit in the bytes left after it (a pack stream, a folder
// and a file take one byte at the least, a stream of a folder one size but
// its last), and in-memory structures are never sized from the file. A
// packed header is unpacked here (copy, LZMA or LZMA2, the coders 7z
// writers pack headers with) and checked in turn.
#include "archive/sevenzip_header.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <vector>

#include "support/bytes.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

constexpr int kSignatureHeaderSize = 32;
constexpr int kNextHeaderOffset = 12;
constexpr int kNextHeaderSize = 20;
constexpr std::uint16_t kReadChunk = 32768;
// A packed header may itself hold a packed header; 7-Zip writes one level.
constexpr int kMaxPackedLevels = 4;
// libarchive takes at most 4 coders a folder; streams of a coder beyond 32
// belong to no coder anybody wrote.
constexpr std::uint64_t kMaxCoders = 4;
constexpr std::uint64_t kMaxCoderStreams = 32;

enum Property : std::uint8_t {
  kEnd = 0x00,
  kHeader = 0x01,
  kArchiveProperties = 0x02,
  kAdditionalStreamsInfo = 0x03,
  kMainStreamsInfo = 0x04,
  kFilesInfo = 0x05,
  kPackInfo = 0x06,
  kUnpackInfo = 0x07,
  kSubStreamsInfo = 0x08,
  kSize = 0x09,
  kCrc = 0x0A,
  kFolder = 0x0B,
  kCodersUnpackSize = 0x0C,
  kNumUnpackStream = 0x0D,
  kEncodedHeader = 0x17,
};

// Reads the header in memory; a read past its end fails and stays failed.
class Cursor {
 public:
  explicit Cursor(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::uint64_t Left() const { return bytes_.size() - position_; }

  bool Byte(std::uint8_t& value) {
    if (position_ >= bytes_.size()) return false;
    value = bytes_[position_++];
    return true;
  }

  bool Number(std::uint64_t& value) {
    std::uint8_t first = 0;
    if (!Byte(first)) return false;
    value = 0;
    std::uint8_t mask = 0x80;
    for (int i = 0; i < 8; ++i) {
      if ((first & mask) == 0) {
        value |= std::uint64_t{first & (mask - 1u)} << (8 * i);
        return true;
      }
      std::uint8_t next = 0;
      if (!Byte(next)) return false;
      value |= std::uint64_t{next} << (8 * i);
      mask >>= 1;
    }
    return true;
  }

  bool Skip(std::uint64_t count) {
    if (count > Left()) return false;
    position_ += count;
    return true;
  }

  // A count of things that take at least one byte each (plus slack) of
  // what follows.
  bool Count(std::uint64_t& count, std::uint64_t slack = 0) {
    return Number(count) && count <= Left() + slack;
  }

  std::span<const unsigned char> Take(std::uint64_t count) {
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t position_ = 0;
};

// count digests: a bit per item says which are there, unless all are.
bool Digests(Cursor& cursor, std::uint64_t count, std::vector<bool>* defined = nullptr) {
  std::uint8_t allDefined = 0;
  if (!cursor.Byte(allDefined)) return false;
  std::uint64_t set = count;
  if (allDefined == 0) {
    if (count > cursor.Left() * 8) return false;
    set = 0;
    std::uint8_t byte = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      if (i % 8 == 0 && !cursor.Byte(byte)) return false;
      const bool bit = (byte & (0x80 >> (i % 8))) != 0;
      if (bit) ++set;
      if (defined != nullptr) defined->push_back(bit);
    }
  } else if (defined != nullptr) {
    if (count > cursor.Left()) return false;
    defined->assign(count, true);
  }
  return set <= cursor.Left() / 4 && cursor.Skip(set * 4);
}

// The one coder of a packed header.
struct HeaderCoder {
  std::span<const unsigned char> id;
  std::span<const unsigned char> properties;
};

// What is kept of a folder: its count of outputs (at most kMaxCoders times
// kMaxCoderStreams) and whether its digest is known. The packed header's
// folder also keeps its coders and its unpacked size.
struct Folder {
  std::uint8_t outputs = 0;
  bool crcDefined = false;
};

struct HeaderFolder {
  std::vector<HeaderCoder> coders;
  std::uint64_t unpackSize = 0;  // the last output, the folder's result
};

struct StreamsInfo {
  std::uint64_t packPosition = 0;
  std::uint64_t packStreams = 0;
  std::uint64_t firstPackSize = 0;
  std::vector<Folder> folders;
  HeaderFolder first;
};

bool ReadFolder(Cursor& cursor, Folder& folder, HeaderFolder* kept) {
  std::uint64_t coders = 0;
  std::uint64_t outputs = 0;
  if (!cursor.Number(coders) || coders == 0 || coders > kMaxCoders) return false;
  std::uint64_t inputs = 0;
  for (std::uint64_t c = 0; c < coders; ++c) {
    std::uint8_t flags = 0;
    if (!cursor.Byte(flags) || (flags & 0xC0) != 0) return false;
    const std::uint64_t idSize = flags & 0x0F;
    if (idSize > cursor.Left()) return false;
    HeaderCoder coder{cursor.Take(idSize), {}};
    std::uint64_t in = 1;
    std::uint64_t out = 1;
    if ((flags & 0x10) != 0 &&
        (!cursor.Number(in) || !cursor.Number(out) || in > kMaxCoderStreams || out > kMaxCoderStreams)) {
      return false;
    }
    if ((flags & 0x20) != 0) {
      std::uint64_t size = 0;
      if (!cursor.Number(size) || size > cursor.Left()) return false;
      coder.properties = cursor.Take(size);
    }
    inputs += in;
    outputs += out;
    if (kept != nullptr) kept->coders.push_back(coder);
  }
  if (outputs == 0) return false;
  folder.outputs = static_cast<std::uint8_t>(outputs);
  const std::uint64_t bindPairs = outputs - 1;
  if (inputs < bindPairs) return false;
  for (std::uint64_t b = 0; b < bindPairs; ++b) {
    std::uint64_t index = 0;
    if (!cursor.Number(index) || !cursor.Number(index)) return false;
  }
  const std::uint64_t packed = inputs - bindPairs;
  if (packed > 1) {
    for (std::uint64_t p = 0; p < packed; ++p) {
      std::uint64_t index = 0;
      if (!cursor.Number(index)) return false;
    }
  }
  return true;
}

bool ReadPackInfo(Cursor& cursor, StreamsInfo& info) {
  if (!cursor.Number(info.packPosition) || !cursor.Count(info.packStreams)) return false;
  for (;;) {
    std::uint8_t id = 0;
    if (!cursor.Byte(id)) return false;
    if (id == kEnd) return true;
    if (id == kSize) {
      for (std::uint64_t i = 0; i < info.packStreams; ++i) {
        std::uint64_t size = 0;
        if (!cursor.Number(size)) return false;
        if (i == 0) info.firstPackSize = size;
      }
    } else if (id == kCrc) {
      if (!Digests(cursor, info.packStreams)) return false;
    } else {
      return false;
    }
  }
}

bool ReadUnpackInfo(Cursor& cursor, StreamsInfo& info) {
  std::uint8_t id = 0;
  std::uint64_t folders = 0;
  std::uint8_t external = 0;
  if (!cursor.Byte(id) || id != kFolder || !cursor.Count(folders) || !cursor.Byte(external) ||
      external != 0) {
    return false;
  }
  for (std::uint64_t f = 0; f < folders; ++f) {
    Folder folder;
    if (!ReadFolder(cursor, folder, f == 0 ? &info.first : nullptr)) return false;
    info.folders.push_back(folder);
  }
  if (!cursor.Byte(id) || id != kCodersUnpackSize) return false;
  for (std::size_t f = 0; f < info.folders.size(); ++f) {
    for (std::uint64_t o = 0; o < info.folders[f].outputs; ++o) {
      std::uint64_t size = 0;
      if (!cursor.Number(size)) return false;
      if (f == 0) info.first.unpackSize = size;
    }
  }
  for (;;) {
    if (!cursor.Byte(id)) return false;
    if (id == kEnd) return true;
    if (id != kCrc) return false;
    std::vector<bool> defined;
    if (!Digests(cursor, info.folders.size(), &defined)) return false;
    for (std::size_t f = 0; f < info.folders.size(); ++f) info.folders[f].crcDefined = defined[f];
  }
}

bool ReadSubStreamsInfo(Cursor& cursor, const StreamsInfo& info) {
  std::vector<std::uint32_t> streams(info.folders.size(), 1);
  std::uint8_t id = 0;
  if (!cursor.Byte(id)) return false;
  if (id == kNumUnpackStream) {
    // Every stream of a folder but its last has a size below.
    for (std::uint32_t& count : streams) {
      std::uint64_t n = 0;
      if (!cursor.Count(n, 1) || n > UINT32_MAX) return false;
      count = static_cast<std::uint32_t>(n);
    }
    if (!cursor.Byte(id)) return false;
  }
  if (id == kSize) {
    for (std::uint32_t count : streams) {
      for (std::uint32_t s = 1; s < count; ++s) {
        std::uint64_t size = 0;
        if (!cursor.Number(size)) return false;
      }
    }
    if (!cursor.Byte(id)) return false;
  }
  for (;;) {
    if (id == kEnd) return true;
    if (id != kCrc) return false;
    // A folder of one stream whose digest is known needs none here.
    std::uint64_t digests = 0;
    for (std::size_t f = 0; f < streams.size(); ++f) {
      if (streams[f] != 1 || !info.folders[f].crcDefined) digests += streams[f];
    }
    if (!Digests(cursor, digests) || !cursor.Byte(id)) return false;
  }
}

bool ReadStreamsInfo(Cursor& cursor, StreamsInfo& info) {
  std::uint8_t id = 0;
  if (!cursor.Byte(id)) return false;
  if (id == kPackInfo) {
    if (!ReadPackInfo(cursor, info) || !cursor.Byte(id)) return false;
  }
  if (id == kUnpackInfo) {
    if (!ReadUnpackInfo(cursor, info) || !cursor.Byte(id)) return false;
  }
  if (id == kSubStreamsInfo) {
    if (!ReadSubStreamsInfo(cursor, info) || !cursor.Byte(id)) return false;
  }
  return id == kEnd;
}

bool ReadFilesInfo(Cursor& cursor) {
  std::uint64_t files = 0;
  if (!cursor.Count(files)) return false;
  for (;;) {
    std::uint64_t type = 0;
    std::uint64_t size = 0;
    if (!cursor.Number(type)) return false;
    if (type == kEnd) return true;
    if (!cursor.Number(size) || !cursor.Skip(size)) return false;
  }
}

bool ReadHeader(Cursor& cursor) {
  std::uint8_t id = 0;
  if (!cursor.Byte(id)) return false;
  if (id == kArchiveProperties) {
    for (;;) {
      std::uint64_t type = 0;
      std::uint64_t size = 0;
      if (!cursor.Number(type)) return false;
      if (type == kEnd) break;
      if (!cursor.Number(size) || !cursor.Skip(size)) return false;
    }
    if (!cursor.Byte(id)) return false;
  }
  for (const std::uint8_t streams : {kAdditionalStreamsInfo, kMainStreamsInfo}) {
    if (id != streams) continue;
    StreamsInfo info;
    if (!ReadStreamsInfo(cursor, info) || !cursor.Byte(id)) return false;
  }
  if (id == kFilesInfo) {
    if (!ReadFilesInfo(cursor) || !cursor.Byte(id)) return false;
  }
  return id == kEnd;
}

bool SameId(std::span<const unsigned char> id, std::initializer_list<unsigned char> expected) {
  return std::equal(id.begin(), id.end(), expected.begin(), expected.end());
}

bool ReadFromFile(support::File& file, std::int64_t position, std::vector<unsigned char>& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size() - done, kReadChunk));
    if (support::ReadAt(file, position + static_cast<std::int64_t>(done), bytes.data() + done, count) !=
        count) {
      return false;
    }
    done += count;
  }
  return true;
}

// Unpacks the LZMA or LZMA2 stream into exactly header.size() bytes. The
// dictionary is never made larger than the output, which no distance can
// reach past.
bool Unpack(lzma_vli filterId, std::span<const unsigned char> properties,
            std::span<const unsigned char> packed, std::vector<unsigned char>& header) {
  lzma_filter filters[2] = {{filterId, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, properties.data(), properties.size()) != LZMA_OK) {
    return false;
  }
  auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
  options->dict_size = std::clamp<std::uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN,
                                                 static_cast<std::uint32_t>(std::max<std::size_t>(
                                                     header.size(), LZMA_DICT_SIZE_MIN)));
  lzma_stream stream = LZMA_STREAM_INIT;
  lzma_ret status = lzma_raw_decoder(&stream, filters);
  std::free(filters[0].options);
  if (status != LZMA_OK) return false;
  stream.next_in = packed.data();
  stream.avail_in = packed.size();
  stream.next_out = header.data();
  stream.avail_out = header.size();
  do {
    status = lzma_code(&stream, LZMA_FINISH);
  } while (status == LZMA_OK && stream.avail_out > 0 && stream.avail_in > 0);
  const bool whole = stream.avail_out == 0 && (status == LZMA_OK || status == LZMA_STREAM_END);
  lzma_end(&stream);
  return whole;
}

WalkEnd CheckHeader(support::File& file, std::int64_t fileSize, std::span<const unsigned char> header,
                    int level);

// The packed header described by the streams info at the cursor: unpacked
// and checked in turn.
WalkEnd CheckPackedHeader(support::File& file, std::int64_t fileSize, Cursor& cursor, int level) {
  StreamsInfo info;
  if (level >= kMaxPackedLevels || !ReadStreamsInfo(cursor, info) || info.packStreams == 0 ||
      info.folders.size() != 1) {
    return WalkEnd::Damaged;
  }
  const HeaderFolder& folder = info.first;
  // An encrypted header cannot be read by the library either, and so holds
  // no trap for it: the library says what it is.
  for (const HeaderCoder& coder : folder.coders) {
    if (SameId(coder.id, {0x06, 0xF1, 0x07, 0x01})) return WalkEnd::Complete;
  }
  const std::uint64_t room = static_cast<std::uint64_t>(fileSize - kSignatureHeaderSize);
  if (folder.coders.size() != 1 || info.packPosition > room ||
      info.firstPackSize > room - info.packPosition) {
    return WalkEnd::Damaged;
  }
  const std::uint64_t packedSize = info.firstPackSize;
  const std::uint64_t allowance =
      std::max<std::uint64_t>(kMinHeaderAllowance, packedSize * kMaxHeaderRatio);
  if (folder.unpackSize > allowance) return WalkEnd::Damaged;
  if (folder.unpackSize > static_cast<std::uint64_t>(kMaxSevenZipHeader)) return WalkEnd::TooLarge;
  std::vector<unsigned char> packed(packedSize);
  if (!ReadFromFile(file, kSignatureHeaderSize + static_cast<std::int64_t>(info.packPosition), packed)) {
    return WalkEnd::Damaged;
  }
  const HeaderCoder& coder = folder.coders.front();
  if (SameId(coder.id, {0x00})) {
    if (folder.unpackSize > packed.size()) return WalkEnd::Damaged;
    return CheckHeader(file, fileSize, std::span(packed).first(folder.unpackSize), level + 1);
  }
  lzma_vli filter = 0;
  if (SameId(coder.id, {0x03, 0x01, 0x01})) {
    filter = LZMA_FILTER_LZMA1;
  } else if (SameId(coder.id, {0x21})) {
    filter = LZMA_FILTER_LZMA2;
  } else {
    return WalkEnd::Damaged;  // no 7z writer packs its header so
  }
  std::vector<unsigned char> header(folder.unpackSize);
  if (!Unpack(filter, coder.properties, packed, header)) return WalkEnd::Damaged;
  return CheckHeader(file, fileSize, header, level + 1);
}

WalkEnd CheckHeader(support::File& file, std::int64_t fileSize, std::span<const unsigned char> header,
                    int level) {
  Cursor cursor(header);
  std::uint8_t id = 0;
  if (!cursor.Byte(id)) return WalkEnd::Damaged;
  if (id == kEncodedHeader) return CheckPackedHeader(file, fileSize, cursor, level);
  if (id != kHeader) return WalkEnd::Damaged;
  return ReadHeader(cursor) ? WalkEnd::Complete : WalkEnd::Damaged;
}

}  // namespace

WalkEnd CheckSevenZipHeader(support::File& file, std::int64_t fileSize) {
  std::array<unsigned char, kSignatureHeaderSize> signature{};
  if (support::ReadAt(file, 0, signature.data(), kSignatureHeaderSize) != kSignatureHeaderSize) {
    return WalkEnd::Damaged;
  }
  const std::uint64_t offset = support::Le64(signature.data() + kNextHeaderOffset);
  const std::uint64_t size = support::Le64(signature.data() + kNextHeaderSize);
  // An empty archive has no header at all.
  if (size == 0) return WalkEnd::Complete;
  const std::uint64_t room = static_cast<std::uint64_t>(fileSize - kSignatureHeaderSize);
  if (offset > room || size > room - offset) return WalkEnd::Damaged;
  if (size > static_cast<std::uint64_t>(kMaxSevenZipHeader)) return WalkEnd::TooLarge;
  std::vector<unsigned char> header(size);
  if (!ReadFromFile(file, kSignatureHeaderSize + static_cast<std::int64_t>(offset), header)) {
    return WalkEnd::Damaged;
  }
  return CheckHeader(file, fileSize, header, 0);
}

}  // namespace kavelin::archive
