// LE header, offsets from the "LE" signature (only one field is read):
//
//     0  2  "LE"
//     2  1  byte order, 3 word order
//   ...
//   136  4  non-resident-name table, from the start of the file (0: none)
//
// The first entry of the non-resident-name table, a length byte and the
// characters, is the module description.
#include "exe/le.h"

#include "exe/version_info.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::exe {

namespace {

constexpr std::int64_t kNonResidentNames = 136;

}  // namespace

void AnalyseLe(model::FileContext& info, std::int64_t le) {
  const std::uint32_t nonResident = support::ReadLongAt(info.file, le + kNonResidentNames);
  // The description is shown exactly as stored.
  if (nonResident != 0) info.report.quotedText = support::ReadShortStringAt(info.file, nonResident);
  ReadVersionInfoNarrow(info);
  if (info.options.verbose) support::AppendText(info.report.description, " (LE)");
}

}  // namespace kavelin::exe
