// Member walks through libarchive, for the formats whose directory is not
// worth reading by hand: 7z, RAR, cpio, ISO 9660, the cpio payload of an RPM
// package and tar inside a compressed stream. Only libarchive_members.cpp
// knows the library; the listers see member lines, counters and this record.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/file_context.h"

namespace kavelin::archive {

// Where the members come from; each enables only its own reader.
enum class MemberSource {
  SevenZip,
  Rar,               // 1.5 to 4, and 5
  Cpio,
  Iso9660,
  CompressedStream,  // xz, bzip2, zstd, lz4, lzip: tar or cpio inside, or one stream
  RpmPackage,        // RPM: lead and headers, then a compressed cpio payload
};

// How a member walk ended.
enum class WalkEnd {
  Complete,     // every member seen
  SingleStream, // a compressed stream that holds no archive: nothing listed
  Damaged,      // the archive breaks off or contradicts itself
  Encrypted,    // names or data hidden behind a password
  Unreadable,   // a variant the library does not read
  TooLarge,     // stopped at the bound of members or of bytes passed
};

struct MemberWalk {
  WalkEnd end = WalkEnd::Complete;
  std::int64_t members = 0;
  std::int64_t packed = 0;
  std::int64_t unpacked = 0;
};

// Walks the members in stored order, reading headers and stepping over data
// (data is decompressed only where a compressed stream leaves no other way).
// While -a is on, each member gets its MemberLine: formats that store their
// members (storedSizes) show the packed size equal to the unpacked size;
// an archive inside a compressed stream is one solid block, whose bytes
// (the whole file) count for the first member and 0 for the others; other
// formats show the bytes of the archive read up to the next member (so the
// members of a 7z solid block show 0 after the first).
MemberWalk WalkMembers(model::FileContext& info, MemberSource source, bool storedSizes);

// The end of a lister whose members came from WalkMembers: a complete walk
// gets its totals and is handed to extraction with the key; any other end
// writes its text on the line and counts nothing (member lines stay).
void FinishMemberWalk(model::FileContext& info, const MemberWalk& walk, std::string_view configKey);

}  // namespace kavelin::archive
