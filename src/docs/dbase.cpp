// dBase table header:
//
//   0  1  version (02, 03, 83h with memo file, 8Bh dBase IV with memo, F5h FoxPro)
//   1  1  year of the last change, as stored (years since 1900)
//   2  1  month
//   3  1  day
//   4  4  number of records (signed)
//   8  2  length of the header, field descriptors included
//  10  2  length of one record
//
// The first byte alone says little, so the header must fit the file: a
// valid date, and a size that the header and the records account for to
// within 130 bytes (end-of-file marks, padding).
#include "docs/dbase.h"

#include <array>
#include <cstdint>

#include "support/bytes.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr std::uint16_t kHeaderRead = 12;
constexpr std::size_t kYear = 1;
constexpr std::size_t kMonth = 2;
constexpr std::size_t kDay = 3;
constexpr std::size_t kRecordCount = 4;
constexpr std::size_t kHeaderLength = 8;
constexpr std::size_t kRecordLength = 10;

constexpr std::int64_t kMaxRecords = 1000000;
constexpr std::int64_t kMaxRecordLength = 10000;
constexpr std::int64_t kSizeSlack = 130;
constexpr int kCountWidth = 5;

}  // namespace

bool AnalyseDbase(model::FileContext& info) {
  std::array<unsigned char, kHeaderRead> header{};
  support::ReadAt(info.file, 0, header.data(), kHeaderRead);
  const std::int64_t records =
      static_cast<std::int32_t>(support::Le32(header.data() + kRecordCount));
  const std::int64_t headerLength = support::Le16(header.data() + kHeaderLength);
  const std::int64_t recordLength = support::Le16(header.data() + kRecordLength);
  const int month = header[kMonth];
  const int day = header[kDay];

  if (records < 0 || records >= kMaxRecords) return false;
  if (recordLength >= kMaxRecordLength) return false;
  // 64-bit: a million records of 9999 bytes need more than 32 bits.
  const std::int64_t expected = headerLength + recordLength * records;
  const std::int64_t difference =
      info.entry.size > expected ? info.entry.size - expected : expected - info.entry.size;
  if (difference > kSizeSlack) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;

  info.WriteWord(model::Category::Data, texts::DbaseDatabase);
  info.Write(" - dBase,");
  info.WriteInt(records, kCountWidth);
  info.Write(CP850(" Sätze á "));
  info.Write(support::IntText(recordLength) + " Byte, vom " + support::IntText(day) + "." +
             support::IntText(month) + "." + support::IntText(header[kYear]));
  return true;
}

}  // namespace kavelin::docs
