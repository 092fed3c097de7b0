// The 7z header checked before libarchive reads it: the library sets aside
// memory for every count a header announces (folders, streams, files)
// before it finds out that the header is far too short to describe them, so
// an archive of a hundred bytes could hold a run for a minute and take
// gigabytes. Here each count is held against the bytes that are left to
// describe it, and a packed header is unpacked (within a bound) and checked
// the same way.
#pragma once

#include <cstdint>

#include "archive/libarchive_members.h"
#include "support/file_access.h"

namespace kavelin::archive {

// Largest header, plain or unpacked, that is checked and handed on; one
// larger describes far more members than a walk lists.
constexpr std::int64_t kMaxSevenZipHeader = std::int64_t{64} << 20;
// A packed header unpacks to at most this many times its packed size (or
// kMinHeaderAllowance): 7-Zip's headers of empty files with numbered names
// come to about 85.
constexpr std::int64_t kMaxHeaderRatio = 1024;
constexpr std::int64_t kMinHeaderAllowance = 65536;

// How the header of the 7z archive in file holds up: Complete when it may
// be handed to the library, Damaged when a count or size cannot be true,
// TooLarge beyond kMaxSevenZipHeader.
WalkEnd CheckSevenZipHeader(support::File& file, std::int64_t fileSize);

}  // namespace kavelin::archive
