// Excel file of BIFF 2, 3 or 4: it starts with a BOF record.
//
//   0  2  record type: 0009h BIFF2, 0209h BIFF3, 0409h BIFF4
//   2  2  length of the record
//   4  2  version
//   6  2  kind of document: 10h sheet, 20h chart, 40h macro sheet,
//         100h workbook
#include "docs/excel.h"

#include <array>
#include <cstdint>

#include "support/bytes.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr std::uint16_t kBofRead = 8;
constexpr std::size_t kRecordType = 0;
constexpr std::size_t kDocumentType = 6;

}  // namespace

bool AnalyseExcel(model::FileContext& info) {
  std::array<unsigned char, kBofRead> bof{};
  support::ReadAt(info.file, 0, bof.data(), kBofRead);
  std::string_view version;
  switch (support::Le16(bof.data() + kRecordType)) {
    case 0x0409: version = " - Excel 4"; break;
    case 0x0209: version = " - Excel 3"; break;
    case 0x0009: version = CP850(" - Excel 2 oder älter"); break;
    default: return false;
  }
  info.WriteBareWord(model::Category::Data);
  info.Write(version);
  switch (support::Le16(bof.data() + kDocumentType)) {
    case 0x10: info.Write(" - Tabelle"); break;
    case 0x20: info.Write(" - "); info.Write(texts::CatGraphicsWord); break;
    case 0x40: info.Write(" - Makro"); break;
    case 0x100: info.Write(" - Arbeitsmappe"); break;
    default: break;
  }
  return true;
}

}  // namespace kavelin::docs
