// GZip lister: one member, named in the header, sized by the trailer.
//
//   header, 10 bytes, then the optional fields that the flags name
//   +0   2  1F 8B (1F 9D: the older compress format)
//   +2   1  method                          (not read)
//   +3   1  flags: 02 part number, 04 extra field, 08 name, 20 encrypted
//   +4   6  time, extra flags, system       (not read)
//   +10     in this order, each when its flag is set: the part number (2
//           bytes); the extra field (16-bit length L, then L bytes); the
//           name, zero-terminated
//   trailer: the last 4 bytes hold the unpacked size (modulo 2^32)
//
// The unpacked size is unsigned 32-bit, so a member of 2 GiB or more prints
// its true size (up to 4 GiB).
#include "archive/gzip.h"

#include <array>
#include <string_view>

#include "archive/archive_frame.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kKind = " - GZip - ";
constexpr std::string_view kCompressKind = " - GZip - (alt) ";
constexpr std::string_view kEncrypted = " encrypted";
constexpr std::string_view kConfigKey = "gzip";

constexpr std::string_view kGzipMagic = "\x1F\x8B"sv;
constexpr std::string_view kCompressMagic = "\x1F\x9D"sv;
constexpr int kHeaderSize = 10;
constexpr int kFlags = 3;
constexpr std::uint8_t kFlagPartNumber = 0x02;
constexpr std::uint8_t kFlagExtra = 0x04;
constexpr std::uint8_t kFlagName = 0x08;
constexpr std::uint8_t kFlagEncrypted = 0x20;
constexpr int kPartNumberSize = 2;
constexpr int kExtraLengthSize = 2;
constexpr int kTrailerSize = 4;

// The stored name, or the empty text when the header has none.
support::Text MemberName(support::File& file, std::int64_t start, std::uint8_t flags) {
  std::int64_t position = start + kHeaderSize;
  if (flags & kFlagPartNumber) position += kPartNumberSize;
  if (flags & kFlagExtra) position += support::ReadWordAt(file, position) + kExtraLengthSize;
  if (flags & kFlagName) return support::ReadZStringAt(file, position);
  return {};
}

}  // namespace

void ListGzip(model::FileContext& info, std::int64_t start, std::int64_t length) {
  std::array<unsigned char, kHeaderSize> header{};
  support::ReadAt(info.file, start, header.data(), kHeaderSize);
  if (support::MatchText(header.data(), kCompressMagic)) {
    ArchiveKind(info, kCompressKind);  // named only, with or without -b
    return;
  }
  if (!support::MatchText(header.data(), kGzipMagic)) return;
  if (!ArchiveKind(info, kKind)) return;

  const std::uint8_t flags = header[kFlags];
  const support::Text name = MemberName(info.file, start, flags);
  const std::int64_t packed = length;
  const std::uint32_t unpacked = support::ReadLongAt(info.file, start + length - kTrailerSize);
  if (info.options.listMembers) {
    MemberLine(info, name, packed, unpacked);
    if (flags & kFlagEncrypted) info.Write(kEncrypted);
  }
  ArchiveTotals(info, 1, packed, unpacked);
  info.RequestUnpack(kConfigKey);
}

}  // namespace kavelin::archive
