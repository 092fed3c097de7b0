/*
 * Reports a compressed stream as one member whose packed size is the whole file; with member
 * listing on, a libarchive walk may list the archive inside instead, and only ListCompressedStream
 * asks for unpacking.
 */
#include "archive/compressed_stream.h"

#include "archive/archive_frame.h"
#include "archive/libarchive_members.h"

namespace kavelin::archive {

void ListCompressedStream(model::FileContext& info, std::int64_t unpacked,
                          std::string_view configKey) {
  const std::int64_t packed = info.entry.size;
  if (info.options.listMembers) {
    const MemberWalk walk = WalkMembers(info, MemberSource::CompressedStream, false);
    // Any end but a single stream leaves the report to FinishMemberWalk, skipping the one-member
    // line and totals below.
    if (walk.end != WalkEnd::SingleStream) return FinishMemberWalk(info, walk, configKey);
    MemberLine(info, "", packed, unpacked);
  }
  ArchiveTotals(info, 1, packed, unpacked);
  info.RequestUnpack(configKey);
}

void ListOpaqueStream(model::FileContext& info, std::string_view name, std::int64_t unpacked) {
  const std::int64_t packed = info.entry.size;
  if (info.options.listMembers) MemberLine(info, name, packed, unpacked);
  ArchiveTotals(info, 1, packed, unpacked);
}

}  // namespace kavelin::archive
