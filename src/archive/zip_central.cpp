// The central directory of a ZIP archive, found through the end record.
//
//   end record, 22 bytes, then the archive comment; the last thing in the file
//   +0   4  "PK" 05 06
//   +4   4  disk numbers                            (not read)
//   +8   4  record counts                           (not read: the size counts)
//   +12  4  size of the central directory
//   +16  4  its offset from the start of the archive (not read)
//   +20  2  comment length                          (not read: the search reaches it)
//
//   ZIP64 end locator, 20 bytes, just before the end record
//   +0   4  "PK" 06 07
//   ZIP64 end record, 56 bytes, just before the locator
//   +0   4  "PK" 06 06
//   +40  8  size of the central directory
//
//   central directory record, 46 bytes, then the name, the extra field and
//   the comment; the records follow one another
//   +0   4  "PK" 01 02
//   +4   1  version of the packer that made it       (shown with -v)
//   +5   1  its host system                          (shown with -v)
//   +20  4  packed size
//   +24  4  unpacked size
//   +28  2  name length n
//   +30  2  extra field length e
//   +32  2  comment length c
//   +46  n  name
//
// The directory ends just before the end record (or before the ZIP64 end
// record, where a locator names one), so it starts there less its size.
// That holds whatever the stated offset says: a self-extractor whose offsets
// count from the start of the archive or from the start of the file is
// placed the same.
//
// Every record must lie inside the directory, and every member's local
// header, name and packed data must fit between the start of the archive and
// the directory; the walk ends at the first record that does not, and the
// archive is damaged. A digital signature record ("PK" 05 05) ends the walk
// cleanly.
#include "archive/zip_central.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/text.h"

namespace kavelin::archive::zip {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kEndSignature = "PK\x05\x06"sv;
constexpr std::string_view kLocatorSignature = "PK\x06\x07"sv;
constexpr std::string_view kZip64EndSignature = "PK\x06\x06"sv;
constexpr std::string_view kRecordSignature = "PK\x01\x02"sv;
constexpr std::string_view kSignatureRecord = "PK\x05\x05"sv;

constexpr int kSignatureSize = 4;
constexpr int kEndSize = 22;
constexpr int kEndDirectorySize = 12;
constexpr std::int64_t kLongestComment = 0xFFFF;
constexpr int kLocatorSize = 20;
constexpr int kZip64EndSize = 56;
constexpr int kZip64EndDirectorySize = 40;

constexpr int kRecordSize = 46;
constexpr int kVersionMadeBy = 4;
constexpr int kPackedSize = 20;
constexpr int kUnpackedSize = 24;
constexpr int kNameLength = 28;
constexpr int kExtraLength = 30;
constexpr int kCommentLength = 32;
// What a member takes before the directory at the least: its local header
// and its name.
constexpr int kLocalHeaderSize = 30;

constexpr std::uint32_t kZip64Mark = 0xFFFFFFFFu;
constexpr std::uint16_t kZip64Id = 0x0001;
constexpr int kExtraRecordHeader = 4;

// Reads count bytes at offset in pieces; false unless all lie in the file.
bool ReadSpan(support::File& file, std::int64_t fileSize, std::int64_t offset, unsigned char* buffer,
              std::size_t count) {
  constexpr std::size_t kPiece = 0x8000;
  for (std::size_t done = 0; done < count;) {
    const std::size_t piece = std::min(kPiece, count - done);
    if (!support::ReadInside(file, fileSize, offset + static_cast<std::int64_t>(done), buffer + done,
                             piece)) {
      return false;
    }
    done += piece;
  }
  return true;
}

// The offset of the end record, or -1: the last 22 bytes when the archive
// has no comment, else the last signature within the longest comment's
// reach.
std::int64_t FindEndRecord(support::File& file, std::int64_t fileSize, std::int64_t baseOffset) {
  if (fileSize - baseOffset < kEndSize) return -1;
  std::array<unsigned char, kEndSize> last{};
  if (ReadSpan(file, fileSize, fileSize - kEndSize, last.data(), kEndSize) &&
      support::MatchText(last.data(), kEndSignature)) {
    return fileSize - kEndSize;
  }
  const std::int64_t tailStart = std::max(baseOffset, fileSize - kEndSize - kLongestComment);
  std::vector<unsigned char> tail(static_cast<std::size_t>(fileSize - tailStart));
  if (!ReadSpan(file, fileSize, tailStart, tail.data(), tail.size())) return -1;
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    if (support::MatchText(tail.data() + at, kEndSignature)) {
      return tailStart + static_cast<std::int64_t>(at);
    }
  }
  return -1;
}

// Reads the central directory in blocks, so that a record costs no read of
// its own.
class Window {
 public:
  Window(support::File& file, std::int64_t end) : file_(file), end_(end), bytes_(kBlock) {}

  // The count bytes at offset (count at most a block), or nullptr when they
  // do not all lie before the end.
  const unsigned char* At(std::int64_t offset, std::size_t count) {
    const auto length = static_cast<std::int64_t>(count);
    if (offset < 0 || offset > end_ || length > end_ - offset) return nullptr;
    if (offset >= start_ && offset - start_ <= filled_ - length) return bytes_.data() + (offset - start_);
    const std::int64_t fill = std::min<std::int64_t>(kBlock, end_ - offset);
    filled_ = 0;
    if (!support::ReadInside(file_, end_, offset, bytes_.data(), static_cast<std::size_t>(fill))) {
      return nullptr;
    }
    start_ = offset;
    filled_ = fill;
    return bytes_.data();
  }

 private:
  static constexpr std::int64_t kBlock = 0x8000;
  support::File& file_;
  std::int64_t end_;
  std::vector<unsigned char> bytes_;
  std::int64_t start_ = 0;
  std::int64_t filled_ = 0;
};

}  // namespace

std::int64_t SaturatingAdd(std::int64_t sum, std::uint64_t value) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (value > kMax - static_cast<std::uint64_t>(sum < 0 ? 0 : sum)) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return sum + static_cast<std::int64_t>(value);
}

void ReadZip64Sizes(support::File& file, std::int64_t offset, std::uint16_t extraLength,
                    std::uint64_t& packed, std::uint64_t& unpacked) {
  std::vector<unsigned char> extra(extraLength);
  if (extraLength == 0) return;
  const int got = support::ReadAt(file, offset, extra.data(), extraLength);
  // Each record moves the walk on by its header at least.
  for (int at = 0; at + kExtraRecordHeader <= got;) {
    const std::uint16_t id = support::Le16(extra.data() + at);
    const int length = support::Le16(extra.data() + at + 2);
    const int data = at + kExtraRecordHeader;
    if (length > got - data) return;
    if (id == kZip64Id) {
      int field = data;
      if (unpacked == kZip64Mark && field + 8 <= data + length) {
        unpacked = support::Le64(extra.data() + field);
        field += 8;
      }
      if (packed == kZip64Mark && field + 8 <= data + length) packed = support::Le64(extra.data() + field);
      return;
    }
    at = data + length;
  }
}

std::optional<CentralDirectory> FindCentralDirectory(support::File& file, std::int64_t fileSize,
                                                     std::int64_t baseOffset) {
  const std::int64_t endRecord = FindEndRecord(file, fileSize, baseOffset);
  if (endRecord < 0) return std::nullopt;
  std::array<unsigned char, kEndSize> end{};
  if (!ReadSpan(file, fileSize, endRecord, end.data(), kEndSize)) return std::nullopt;
  std::uint64_t size = support::Le32(end.data() + kEndDirectorySize);
  std::int64_t directoryEnd = endRecord;

  std::array<unsigned char, kZip64EndSize> zip64{};
  const std::int64_t zip64End = endRecord - kLocatorSize - kZip64EndSize;
  if (zip64End >= baseOffset && ReadSpan(file, fileSize, endRecord - kLocatorSize, zip64.data(), 4) &&
      support::MatchText(zip64.data(), kLocatorSignature) &&
      ReadSpan(file, fileSize, zip64End, zip64.data(), kZip64EndSize) &&
      support::MatchText(zip64.data(), kZip64EndSignature)) {
    size = support::Le64(zip64.data() + kZip64EndDirectorySize);
    directoryEnd = zip64End;
  }
  if (size > static_cast<std::uint64_t>(directoryEnd - baseOffset)) return std::nullopt;
  const std::int64_t start = directoryEnd - static_cast<std::int64_t>(size);
  if (size > 0) {
    std::array<unsigned char, 4> first{};
    if (size < kRecordSize || !ReadSpan(file, fileSize, start, first.data(), first.size()) ||
        !support::MatchText(first.data(), kRecordSignature)) {
      return std::nullopt;
    }
  }
  return CentralDirectory{start, directoryEnd};
}

Walk WalkCentralDirectory(model::FileContext& info, const CentralDirectory& directory,
                          std::int64_t baseOffset, bool list) {
  Walk walk;
  // As the walk of the local headers would end on a well-formed archive: at
  // the first record of the directory (or at the end record).
  support::ReadInside(info.file, info.entry.size, directory.start + kVersionMadeBy, walk.version.data(),
                      walk.version.size());

  Window window(info.file, directory.end);
  const std::int64_t room = directory.start - baseOffset;
  std::int64_t used = 0;
  for (std::int64_t offset = directory.start; offset < directory.end;) {
    // A digital signature record may be shorter than a directory record.
    const std::int64_t left = std::min<std::int64_t>(kRecordSize, directory.end - offset);
    const unsigned char* record =
        left >= kSignatureSize ? window.At(offset, static_cast<std::size_t>(left)) : nullptr;
    if (record == nullptr) {
      walk.broken = true;
      break;
    }
    if (!support::MatchText(record, kRecordSignature) || left < kRecordSize) {
      walk.broken = !support::MatchText(record, kSignatureRecord);
      break;
    }
    std::uint64_t packed = support::Le32(record + kPackedSize);
    std::uint64_t unpacked = support::Le32(record + kUnpackedSize);
    const std::uint16_t nameLength = support::Le16(record + kNameLength);
    const std::uint16_t extraLength = support::Le16(record + kExtraLength);
    const std::uint16_t commentLength = support::Le16(record + kCommentLength);
    const std::int64_t name = offset + kRecordSize;
    const std::int64_t next = name + nameLength + extraLength + commentLength;
    if (next > directory.end) {
      walk.broken = true;
      break;
    }
    if (packed == kZip64Mark || unpacked == kZip64Mark) {
      ReadZip64Sizes(info.file, name + nameLength, extraLength, packed, unpacked);
    }
    used = SaturatingAdd(SaturatingAdd(used, kLocalHeaderSize + nameLength), packed);
    if (used > room) {
      walk.broken = true;
      break;
    }
    ++walk.members;
    walk.packed = SaturatingAdd(walk.packed, packed);
    walk.unpacked = SaturatingAdd(walk.unpacked, unpacked);
    if (list && nameLength <= kLongestListedName) {
      const unsigned char* bytes = nameLength > 0 ? window.At(name, nameLength) : record;
      if (bytes == nullptr) {
        walk.broken = true;
        break;
      }
      MemberLine(info, std::string_view(reinterpret_cast<const char*>(bytes), nameLength),
                 SaturatingAdd(0, packed), SaturatingAdd(0, unpacked));
    }
    offset = next;
  }
  return walk;
}

}  // namespace kavelin::archive::zip
