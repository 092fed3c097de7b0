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
// A file may hold several such members one after the other (`cat a.gz
// b.gz`, or a writer that makes a member per block); unpacked, they are one
// stream, and the trailer at the end of the file tells only the last
// member's size. So the stream is unpacked (GzipStream, bounded) and its
// bytes counted; where that cannot be done to the end (damaged data, or the
// bound), the members that ended cleanly count with the trailer at the end
// of the file for the rest, which is the size of a file of one member.
// Every member begins with 1F 8B 08: a file in which these bytes do not
// come again after its header holds one member, and its trailer tells its
// size without unpacking anything.
// The trailer's size is unsigned 32-bit, so a member of 2 GiB or more
// prints its true size (up to 4 GiB).
//
// With -a a TAR archive inside is listed member by member, as the listings
// of tar in the other compressed streams show it: the stream is one solid
// block, whose bytes count for the first member.
#include "archive/gzip.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/gzip_stream.h"
#include "archive/tar.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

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
constexpr int kTarBlock = 512;
// The listings of a compressed stream stop after as many members.
constexpr std::int64_t kMaxTarMembers = 200000;

// The stored name, or the empty text when the header has none.
support::Text MemberName(support::File& file, std::int64_t start, std::uint8_t flags) {
  std::int64_t position = start + kHeaderSize;
  if (flags & kFlagPartNumber) position += kPartNumberSize;
  if (flags & kFlagExtra) position += support::ReadWordAt(file, position) + kExtraLengthSize;
  if (flags & kFlagName) return support::ReadZStringAt(file, position);
  return {};
}

// True when 1F 8B 08, the start of a member, comes again after the first
// member's header: only then may the file hold more than one member.
bool MayHoldMoreMembers(support::File& file, std::int64_t start, std::int64_t length) {
  constexpr int kScanBlock = 32768;
  constexpr int kMarkLength = 3;
  std::array<unsigned char, kScanBlock + kMarkLength> block;  // only what was read is looked at
  const std::int64_t end = start + length;
  std::int64_t position = start + kHeaderSize;
  int carried = 0;  // the last bytes of the block before, for a mark across blocks
  while (position < end) {
    const int wanted = static_cast<int>(std::min<std::int64_t>(kScanBlock, end - position));
    const int got = support::ReadAt(file, position, block.data() + carried,
                                    static_cast<std::uint16_t>(wanted));
    support::TakeIoError(file);
    if (got <= 0) return true;  // unread bytes may hold one: the stream tells
    const int filled = carried + got;
    const unsigned char* at = block.data();
    const unsigned char* last = block.data() + filled - kMarkLength;
    while (at <= last) {
      at = static_cast<const unsigned char*>(std::memchr(at, 0x1F, static_cast<std::size_t>(last - at + 1)));
      if (at == nullptr) break;
      if (at[1] == 0x8B && at[2] == 0x08) return true;
      ++at;
    }
    carried = std::min(filled, kMarkLength - 1);
    std::copy(block.begin() + (filled - carried), block.begin() + filled, block.begin());
    position += got;
  }
  return false;
}

// The unpacked size: the stream's bytes, or as much of them as could be
// counted and the trailer's size for the rest.
std::int64_t UnpackedSize(model::FileContext& info, GzipStream& stream, std::int64_t start,
                          std::int64_t length) {
  if (stream.Finish() == GzipStream::State::Complete) return stream.completeBytes();
  const std::uint32_t trailer = support::ReadLongAt(info.file, start + length - kTrailerSize);
  return stream.completeBytes() + trailer;
}

// Lists the TAR archive in the stream; its end where the walk cannot give
// totals (the stream breaks off inside the archive, or a bound ends it).
void ListTarInStream(model::FileContext& info, GzipStream& stream, std::int64_t packed) {
  const TarWalk walk = WalkTarMembers(info, stream, packed, kMaxTarMembers);
  if (walk.stoppedAtBound || stream.state() == GzipStream::State::TooLarge) {
    info.Write(texts::ArchiveTooLarge);
    return;
  }
  if (stream.state() == GzipStream::State::Damaged) {
    info.Write(texts::ArchiveDamaged);
    return;
  }
  ArchiveTotals(info, walk.members, walk.packed, walk.unpacked);
  info.RequestUnpack(kConfigKey);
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
  std::int64_t unpacked = 0;
  if (info.options.listMembers) {
    GzipStream stream(info.file, start, length);
    std::array<unsigned char, kTarBlock> block{};
    const int got = stream.Read(0, block.data(), kTarBlock);
    if (IsTarHeaderBlock(block.data(), got)) return ListTarInStream(info, stream, packed);
    unpacked = MayHoldMoreMembers(info.file, start, length)
                   ? UnpackedSize(info, stream, start, length)
                   : support::ReadLongAt(info.file, start + length - kTrailerSize);
  } else if (MayHoldMoreMembers(info.file, start, length)) {
    GzipStream stream(info.file, start, length);
    unpacked = UnpackedSize(info, stream, start, length);
  } else {
    unpacked = support::ReadLongAt(info.file, start + length - kTrailerSize);
  }
  if (info.options.listMembers) {
    MemberLine(info, name, packed, unpacked);
    if (flags & kFlagEncrypted) info.Write(kEncrypted);
  }
  ArchiveTotals(info, 1, packed, unpacked);
  info.RequestUnpack(kConfigKey);
}

}  // namespace kavelin::archive
