// The one door to libarchive. The library owns the bytes, Kavelin the
// output: entries become member lines and counters, the library's errors
// become Kavelin's own texts, and its messages are never shown.
//
// The library reads the examined file only through the callbacks below,
// which go through the file layer (so every read polls the keyboard, and a
// read error stays pending for the result line). The walk is bounded:
//   - at most kMaxMembers members;
//   - data is never read where it can be stepped over; where it cannot (a
//     compressed stream, in which the next header lies behind the data),
//     it is read in blocks, and the walk stops after kMaxBytesPassed bytes
//     of decompressed data, so a bomb ends as "too large" instead of
//     holding the run;
//   - only the formats and filters named here are enabled: none of them
//     starts an outside program or opens another file.
#include "archive/libarchive_members.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cstdio>
#include <limits>
#include <memory>

#include "archive/archive_frame.h"
#include "platform/text_locale.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::int64_t kMaxMembers = 200000;
constexpr std::int64_t kMaxBytesPassed = std::int64_t{256} << 20;
constexpr std::uint16_t kReadBlock = 32768;

// What the callbacks read from: the examined file, within its size.
struct Reader {
  support::File* file = nullptr;
  std::int64_t size = 0;
  std::int64_t position = 0;
  // Only the bytes of the last read are handed out: no need to clear it.
  std::array<unsigned char, kReadBlock> block;
};

la_ssize_t ReadCallback(struct archive*, void* data, const void** buffer) {
  Reader& reader = *static_cast<Reader*>(data);
  *buffer = reader.block.data();
  if (reader.position >= reader.size) return 0;
  const std::int64_t left = reader.size - reader.position;
  const auto count = static_cast<std::uint16_t>(left < kReadBlock ? left : kReadBlock);
  const int got = support::ReadAt(*reader.file, reader.position, reader.block.data(), count);
  if (got <= 0) return ARCHIVE_FATAL;  // the read error stays pending for the line
  reader.position += got;
  return got;
}

la_int64_t SkipCallback(struct archive*, void* data, la_int64_t request) {
  Reader& reader = *static_cast<Reader*>(data);
  if (request <= 0) return 0;
  const std::int64_t left = reader.size - reader.position;
  const std::int64_t step = request < left ? request : left;
  reader.position += step;
  return step;
}

la_int64_t SeekCallback(struct archive*, void* data, la_int64_t offset, int whence) {
  Reader& reader = *static_cast<Reader*>(data);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = reader.position;
  if (whence == SEEK_END) base = reader.size;
  // Positions past either end are refused; the library then reports the
  // archive as damaged.
  if (offset < -base || offset > reader.size - base) return ARCHIVE_FATAL;
  reader.position = base + offset;
  return reader.position;
}

struct ArchiveDeleter {
  void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveDeleter>;

// Enables what the source needs; false when a part would need an outside
// program (the library then says ARCHIVE_WARN), which is never started.
bool EnableFormats(struct archive* a, MemberSource source) {
  bool ok = true;
  auto enable = [&ok](int status) { ok = ok && status == ARCHIVE_OK; };
  switch (source) {
    case MemberSource::SevenZip: enable(archive_read_support_format_7zip(a)); break;
    case MemberSource::Rar:
      enable(archive_read_support_format_rar(a));
      enable(archive_read_support_format_rar5(a));
      break;
    case MemberSource::Cpio: enable(archive_read_support_format_cpio(a)); break;
    case MemberSource::Iso9660: enable(archive_read_support_format_iso9660(a)); break;
    case MemberSource::CompressedStream:
      enable(archive_read_support_filter_xz(a));
      enable(archive_read_support_filter_lzip(a));
      enable(archive_read_support_filter_bzip2(a));
      enable(archive_read_support_filter_zstd(a));
      enable(archive_read_support_filter_lz4(a));
      enable(archive_read_support_format_tar(a));
      enable(archive_read_support_format_cpio(a));
      enable(archive_read_support_format_raw(a));
      break;
    case MemberSource::RpmPackage:
      enable(archive_read_support_filter_rpm(a));
      enable(archive_read_support_filter_gzip(a));
      enable(archive_read_support_filter_xz(a));
      enable(archive_read_support_filter_lzma(a));
      enable(archive_read_support_filter_bzip2(a));
      enable(archive_read_support_filter_zstd(a));
      enable(archive_read_support_format_cpio(a));
      break;
  }
  return ok;
}

// A walk that fails is taken for a damaged archive: the library's codes do
// not tell a cut or broken archive from a variant it does not read (7z and
// RAR report both alike), and an archive it cannot read is one that nobody
// here can look into. Only encryption is told apart. The library may be
// asked about encryption only once the archive is open: before that it has
// chosen no format to ask (and the question crashes).
WalkEnd FailureEnd(struct archive* a, bool opened) {
  if (opened && archive_read_has_encrypted_entries(a) > 0) return WalkEnd::Encrypted;
  return WalkEnd::Damaged;
}

// The member's name: the stored bytes, or the UTF-8 form of a name that the
// format keeps in UTF-16.
support::Text EntryName(struct archive_entry* entry) {
  const char* name = archive_entry_pathname(entry);
  if (name == nullptr) name = archive_entry_pathname_utf8(entry);
  support::Text text = name != nullptr ? name : "";
  support::CutText(text);
  return text;
}

std::int64_t SaturatingAdd(std::int64_t sum, std::int64_t value) {
  if (value > 0 && sum > std::numeric_limits<std::int64_t>::max() - value) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return sum + value;
}

// Passes over the data of the current member where the next header lies
// behind it in a compressed stream; stops at the bound.
WalkEnd PassData(struct archive* a) {
  const void* buffer = nullptr;
  std::size_t length = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int status = archive_read_data_block(a, &buffer, &length, &offset);
    if (status == ARCHIVE_EOF) return WalkEnd::Complete;
    if (status < ARCHIVE_WARN) return FailureEnd(a, true);
    if (archive_filter_bytes(a, 0) > kMaxBytesPassed) return WalkEnd::TooLarge;
  }
}

// A member whose line waits for the position of the next header, which
// closes its packed size.
struct PendingMember {
  bool waiting = false;
  support::Text name;
  std::int64_t start = 0;
  std::int64_t unpacked = 0;
};

}  // namespace

MemberWalk WalkMembers(model::FileContext& info, MemberSource source, bool storedSizes) {
  // Names stored in UTF-16 (7z, RAR 5, Joliet) come out as UTF-8 bytes.
  const platform::Utf8Characters utf8;
  MemberWalk walk;
  ArchivePtr owner(archive_read_new());
  struct archive* a = owner.get();
  if (a == nullptr || !EnableFormats(a, source)) {
    walk.end = WalkEnd::Unreadable;
    return walk;
  }
  Reader reader;
  reader.file = &info.file;
  reader.size = info.entry.size;
  archive_read_set_callback_data(a, &reader);
  archive_read_set_read_callback(a, ReadCallback);
  archive_read_set_skip_callback(a, SkipCallback);
  archive_read_set_seek_callback(a, SeekCallback);
  if (archive_read_open1(a) != ARCHIVE_OK) {
    walk.end = FailureEnd(a, false);
    return walk;
  }

  const bool listing = info.options.listMembers;
  PendingMember pending;
  auto closePending = [&](std::int64_t position) {
    if (!pending.waiting) return;
    const std::int64_t packed = position > pending.start ? position - pending.start : 0;
    walk.packed = SaturatingAdd(walk.packed, packed);
    if (listing) MemberLine(info, pending.name, packed, pending.unpacked);
    pending.waiting = false;
  };

  struct archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(a, &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      walk.end = FailureEnd(a, true);
      break;
    }
    if (walk.members == 0 && source == MemberSource::CompressedStream &&
        archive_format(a) == ARCHIVE_FORMAT_RAW) {
      walk.end = WalkEnd::SingleStream;
      return walk;
    }
    if (walk.members >= kMaxMembers) {
      walk.end = WalkEnd::TooLarge;
      break;
    }
    const std::int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    const std::int64_t unpacked = size > 0 ? size : 0;
    ++walk.members;
    walk.unpacked = SaturatingAdd(walk.unpacked, unpacked);
    const bool inStream = archive_filter_count(a) > 1;
    if (storedSizes || inStream) {
      // A stream is one solid block: its bytes count for the first member.
      const std::int64_t packed = !inStream ? unpacked : walk.members == 1 ? reader.size : 0;
      walk.packed = SaturatingAdd(walk.packed, packed);
      if (listing) MemberLine(info, EntryName(entry), packed, unpacked);
    } else {
      const std::int64_t position = archive_filter_bytes(a, -1);
      closePending(position);
      pending.waiting = true;
      pending.name = listing ? EntryName(entry) : support::Text();
      pending.start = walk.members == 1 ? 0 : position;
      pending.unpacked = unpacked;
    }
    const WalkEnd passed = inStream ? PassData(a) : WalkEnd::Complete;
    if (passed != WalkEnd::Complete) {
      walk.end = passed;
      break;
    }
  }
  closePending(archive_filter_bytes(a, -1));
  return walk;
}

void FinishMemberWalk(model::FileContext& info, const MemberWalk& walk, std::string_view configKey) {
  switch (walk.end) {
    case WalkEnd::Complete:
    case WalkEnd::SingleStream:
      ArchiveTotals(info, walk.members, walk.packed, walk.unpacked);
      info.RequestUnpack(configKey);
      return;
    case WalkEnd::Damaged: info.Write(texts::ArchiveDamaged); return;
    case WalkEnd::Encrypted: info.Write(texts::ArchiveEncrypted); return;
    case WalkEnd::Unreadable: info.Write(texts::ArchiveUnreadable); return;
    case WalkEnd::TooLarge: info.Write(texts::ArchiveTooLarge); return;
  }
}

}  // namespace kavelin::archive
