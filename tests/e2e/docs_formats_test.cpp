// Office and data formats end to end: Word and Write documents, compound
// documents, dBase tables, TrueType fonts, clipboard files and Excel
// sheets, each built from its layout (and a real font), whole and damaged,
// in both editions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/docs_cases.h"
#include "e2e/fuzz_seeds.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_view_literals;

// ---------------------------------------------------------------------------
// Word for DOS and Windows Write: a 128-byte header, the text at 80h.
std::string WriteDocument(unsigned pages, std::string_view text) {
  return Bytes().Raw({0x31, 0xBE, 0, 0, 0, 0xAB}).PadTo(0x60).Le16(pages).PadTo(0x80)
      .Text(text).data;
}

// ---------------------------------------------------------------------------
// Compound documents: the container header, the CompObj stream at 512 and
// a property set stream at 1024.
struct Property {
  std::uint32_t id;
  std::uint32_t type;
  std::string value;  // the bytes after the type
};

Property StringProperty(std::uint32_t id, std::string_view text) {
  Bytes value;
  value.Le32(static_cast<std::uint32_t>(text.size() + 1)).Text(text).Byte(0);
  while (value.data.size() % 4 != 0) value.Byte(0);
  return {id, 0x1E, value.data};
}

Property IntProperty(std::uint32_t id, std::uint32_t number) {
  return {id, 0x03, Bytes().Le32(number).data};
}

const std::string kSummaryInformation =
    Bytes().Raw({0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08, 0x00, 0x2B,
                 0x27, 0xB3, 0xD9}).data;
const std::string kDocSummaryInformation =
    Bytes().Raw({0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10, 0x93, 0x97, 0x08, 0x00, 0x2B,
                 0x2C, 0xF9, 0xAE}).data;

// A property set of one section at 30h; count overrides the number of
// properties written into the section header when it is not -1.
std::string PropertySet(const std::vector<Property>& properties,
                        const std::string& formatId = kSummaryInformation,
                        std::int64_t count = -1, std::uint32_t sectionOffset = 0x30) {
  Bytes values;
  Bytes pairs;
  const std::uint32_t first = 8 + 8 * static_cast<std::uint32_t>(properties.size());
  for (const Property& property : properties) {
    pairs.Le32(property.id).Le32(first + static_cast<std::uint32_t>(values.data.size()));
    values.Le32(property.type).Text(property.value);
  }
  const std::uint32_t size = first + static_cast<std::uint32_t>(values.data.size());
  return Bytes().Raw({0xFE, 0xFF, 0x00, 0x00}).Le32(0x00020005).Zeros(16).Le32(1)
      .Text(formatId).Le32(sectionOffset).Le32(size)
      .Le32(count < 0 ? static_cast<std::uint32_t>(properties.size())
                      : static_cast<std::uint32_t>(count))
      .Text(pairs.data).Text(values.data).data;
}

std::string CompObj(std::string_view userType) {
  return Bytes().Raw({0x01, 0x00, 0xFE, 0xFF}).Le32(0x0A03).Le32(0xFFFFFFFF).Zeros(16)
      .Le32(static_cast<std::uint32_t>(userType.size() + 1)).Text(userType).Byte(0).data;
}

std::string CompoundDocument(std::string_view userType, const std::string& propertySet,
                             std::size_t propertySetAt = 1024) {
  Bytes doc;
  doc.Raw({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}).PadTo(0x18).Le16(0x3E).Le16(3)
      .Raw({0xFE, 0xFF}).Le16(9).Le16(6).PadTo(512);
  if (!userType.empty()) doc.Text(CompObj(userType));
  doc.PadTo(propertySetAt).Text(propertySet);
  doc.PadTo(((doc.data.size() + 511) / 512) * 512);
  return doc.data;
}

const std::vector<Property> kSummary = {StringProperty(2, "Kavelin Report"),
                                        StringProperty(4, "Jane Roe"), IntProperty(0x13, 0)};

// ---------------------------------------------------------------------------
// dBase: version, date, record count, header length, record length.
std::string DbaseTable(unsigned version, unsigned year, unsigned month, unsigned day,
                       std::uint32_t records, unsigned headerLength, unsigned recordLength,
                       std::size_t size) {
  return Bytes().Byte(version).Byte(year).Byte(month).Byte(day).Le32(records)
      .Le16(headerLength).Le16(recordLength).PadTo(32).Text("NAME").PadTo(43).Text("C")
      .PadTo(size).data;
}

// ---------------------------------------------------------------------------
// TrueType: a directory of the given tags, the name table after it.
struct NameRecord {
  unsigned platform;
  unsigned nameId;
  std::string text;
};

std::string NameTable(const std::vector<NameRecord>& records, std::int64_t count = -1) {
  Bytes table;
  Bytes strings;
  table.Be16(0).Be16(count < 0 ? static_cast<unsigned>(records.size()) : static_cast<unsigned>(count))
      .Be16(6 + 12 * static_cast<unsigned>(records.size()));
  for (const NameRecord& record : records) {
    table.Be16(record.platform).Be16(record.platform == 3 ? 1 : 0).Be16(0).Be16(record.nameId)
        .Be16(static_cast<unsigned>(record.text.size()))
        .Be16(static_cast<unsigned>(strings.data.size()));
    strings.Text(record.text);
  }
  return table.Text(strings.data).data;
}

std::string TrueTypeFont(const std::vector<std::string>& tags, const std::string& nameTable,
                         unsigned tableCount = 0) {
  Bytes font;
  const unsigned count = tableCount != 0 ? tableCount : static_cast<unsigned>(tags.size());
  font.Be32(0x00010000).Be16(count).Be16(0).Be16(0).Be16(0);
  const std::uint32_t tablesAt = 12 + 16 * static_cast<std::uint32_t>(tags.size());
  for (const std::string& tag : tags) {
    font.Text(tag).Be32(0).Be32(tag == "name" ? tablesAt : 0)
        .Be32(static_cast<std::uint32_t>(nameTable.size()));
  }
  return font.Text(nameTable).data;
}

const std::string kUtf16Name = std::string("\0K\0a\0v", 6);

const std::vector<NameRecord> kNames = {
    {1, 1, "Kavelin"}, {1, 4, "Kavelin Sans"}, {1, 5, "Version 1.0"}, {3, 4, kUtf16Name}};

// ---------------------------------------------------------------------------
// Clipboard: 50 C3, the format count, 89-byte entries.
std::string ClipboardEntry(unsigned format, std::uint32_t length, std::string_view name) {
  return Bytes().Le16(format).Le32(length).Le32(0).Text(name).PadTo(89).data;
}

std::string Clipboard(unsigned count, const std::vector<std::string>& entries,
                      std::size_t trailing = 32) {
  Bytes file;
  file.Raw({0x50, 0xC3}).Le16(count);
  for (const std::string& entry : entries) file.Text(entry);
  return file.Fill(trailing, 0x55).data;
}

// ---------------------------------------------------------------------------
// Excel: the BOF record.
std::string ExcelBof(unsigned recordType, unsigned documentType) {
  return Bytes().Le16(recordType).Le16(4).Le16(0).Le16(documentType).PadTo(64).data;
}

std::vector<DocCase> DocumentCases() {
  return {
      // Word for DOS and Write.
      {"WordForDos", WriteDocument(0, "Kavelin"), " Text - Word für DOS"},
      {"WriteOpeningText",
       WriteDocument(3, "   Kavelin\tletter  with\tblanks and a long text that goes on beyond "
                        "fifty-five characters\r\nSecond line\r\n"),
       " Text - Windows Write \"Kavelin letter with blanks and a long text that goes on\""},
      // The text would start beyond the end of the file.
      {"WriteWithoutText", WriteDocument(3, "").substr(0, 100), " Text - Windows Write \"\""},
      // Two bytes: the rest of the header reads as zeros.
      {"WordTwoBytes", "\x31\xBE", " Text - Word für DOS"},

      // Compound documents.
      {"CompoundTitleAndAuthor", CompoundDocument("Microsoft Word-Dokument", PropertySet(kSummary)),
       " Daten - MS Word-Dokument - \"Kavelin Report\" - \"Jane Roe\"",
       " Data - MS Word-Dokument - \"Kavelin Report\" - \"Jane Roe\""},
      {"CompoundListing",
       CompoundDocument("Microsoft Word-Dokument", PropertySet(kSummary)),
       // The listing shows the first 25 bytes at each value, whatever they
       // belong to.
       " Daten - MS Word-Dokument   1. o1072  l84  n 3\r\n"
       "   ed00000002  t0000001E  l0000000F - Kavelin Report J\r\n"
       " - \"Kavelin Report\"   ed00000004  t0000001E  l00000009 - Jane Roe\r\n"
       " - \"Jane Roe\"   ed00000013  t00000003  l00000000 - \r\n",
       " Data - MS Word-Dokument   1. o1072  l84  n 3\r\n"
       "   ed00000002  t0000001E  l0000000F - Kavelin Report J\r\n"
       " - \"Kavelin Report\"   ed00000004  t0000001E  l00000009 - Jane Roe\r\n"
       " - \"Jane Roe\"   ed00000013  t00000003  l00000000 - \r\n",
       {"-c"}},
      // No summary within the first 4096 bytes.
      {"CompoundSummaryBeyond4096",
       CompoundDocument("Microsoft Excel-Tabelle", PropertySet(kSummary), 4608),
       " Daten - MS Excel-Tabelle Daten - Microsaft-Anwendung",
       " Data - MS Excel-Tabelle Data - Microsaft-Anwendung"},
      // The first property set is another one.
      {"CompoundOtherPropertySet",
       CompoundDocument("Kavelin Sheet", PropertySet(kSummary, kDocSummaryInformation)),
       " Daten - Kavelin Sheet Daten - Microsaft-Anwendung",
       " Data - Kavelin Sheet Data - Microsaft-Anwendung"},
      {"CompoundWithoutStreams", CompoundDocument("", ""), " Daten - Microsaft-Anwendung",
       " Data - Microsaft-Anwendung"},
      // A title longer than a shortstring is cut at 255 bytes.
      {"CompoundLongTitle",
       CompoundDocument("", PropertySet({StringProperty(2, "T" + std::string(300, ' ') + "x")})),
       " - \"T\""},
      // Damaged: more properties than the section holds; the walk ends at
      // the first pair that lies beyond the end of the file.
      {"CompoundPropertyCountTooLarge",
       CompoundDocument("", PropertySet(kSummary, kSummaryInformation, 0xFFFFFFFF)),
       " - \"Kavelin Report\" - \"Jane Roe\" ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " - \"Kavelin Report\" - \"Jane Roe\" ---DOS-Error: (Nr.100) "},
      // Damaged: a section far beyond the end of the file.
      {"CompoundSectionBeyondTheEnd",
       CompoundDocument("", PropertySet(kSummary, kSummaryInformation, -1, 0x7FFFFFF0)),
       " ---DOS-Fehler: Lesefehler von Diskette/Platte ", " ---DOS-Error: (Nr.100) "},
      // Damaged: a property value beyond the end of the file ends the walk.
      {"CompoundValueBeyondTheEnd",
       CompoundDocument("", PropertySet({{2, 0x1E, ""}})).replace(1024 + 0x30 + 12, 4, "\xF0\xFF\xFF\x7F"sv),
       " ---DOS-Fehler: Lesefehler von Diskette/Platte ", " ---DOS-Error: (Nr.100) "},
      // Damaged: a title whose length runs past the end of the file. The
      // read error is pending when the title would be written, so it is not.
      {"CompoundTitleLengthTooLarge",
       CompoundDocument("", PropertySet({{2, 0x1E, Bytes().Le32(0xFFFFFFFF).Text("Kav").data}}))
           .substr(0, 1024 + 0x30 + 16 + 11),
       " ---DOS-Fehler: Lesefehler von Diskette/Platte ", " ---DOS-Error: (Nr.100) "},

      // dBase tables: 10 records of 100 bytes behind a 161-byte header.
      {"DbaseIII", DbaseTable(0x03, 96, 7, 15, 10, 161, 100, 1162),
       " Datenbank - dBase,   10 Sätze á 100 Byte, vom 15.7.96",
       " Database - dBase,   10 Sätze á 100 Byte, vom 15.7.96"},
      {"DbaseII", DbaseTable(0x02, 88, 1, 1, 3, 521, 20, 581),
       " Datenbank - dBase,    3 Sätze á 20 Byte, vom 1.1.88",
       " Database - dBase,    3 Sätze á 20 Byte, vom 1.1.88"},
      {"DbaseMemo", DbaseTable(0x83, 101, 12, 31, 0, 65, 12, 65),
       " Datenbank - dBase,    0 Sätze á 12 Byte, vom 31.12.101",
       " Database - dBase,    0 Sätze á 12 Byte, vom 31.12.101"},
      {"DbaseIvMemo", DbaseTable(0x8B, 99, 2, 28, 999999, 0, 0, 64),
       " Datenbank - dBase,999999 Sätze á 0 Byte, vom 28.2.99",
       " Database - dBase,999999 Sätze á 0 Byte, vom 28.2.99"},
      {"FoxPro", DbaseTable(0xF5, 97, 6, 5, 2, 100, 30, 160 + 130),
       " Datenbank - dBase,    2 Sätze á 30 Byte, vom 5.6.97",
       " Database - dBase,    2 Sätze á 30 Byte, vom 5.6.97"},
      // A file shorter than its records by up to 130 bytes still counts.
      {"DbaseShortByAtMost130", DbaseTable(0x03, 96, 7, 15, 10, 161, 100, 1161 - 130),
       " Datenbank - dBase,   10 Sätze á 100 Byte, vom 15.7.96",
       " Database - dBase,   10 Sätze á 100 Byte, vom 15.7.96"},
  };
}

const std::string kUnknownDbase = " -- Unbek.Dateiart: \"";

// Headers that are no dBase table: the table goes on, and these end as
// unknown files.
std::vector<DocCase> DbaseRejectedCases() {
  return {
      {"Dbase131TooMany", DbaseTable(0x03, 96, 7, 15, 10, 161, 100, 1292),
       " -- Unbek.Dateiart: \"03 60 07 0F 0A 00 00 00 A1  Länge:1292\"",
       " -- Unknown filetype: \"03 60 07 0F 0A 00 00 00 A1  Len:1292\""},
      {"Dbase131TooFew", DbaseTable(0x03, 96, 7, 15, 10, 161, 100, 1161 - 131),
       " -- Unbek.Dateiart: \"03 60 07 0F 0A 00 00 00 A1  Länge:1030\"",
       " -- Unknown filetype: \"03 60 07 0F 0A 00 00 00 A1  Len:1030\""},
      {"DbaseMonth13", DbaseTable(0x03, 96, 13, 15, 10, 161, 100, 1162),
       " -- Unbek.Dateiart: \"03 60 0D 0F 0A 00 00 00 A1  Länge:1162\"",
       " -- Unknown filetype: \"03 60 0D 0F 0A 00 00 00 A1  Len:1162\""},
      {"DbaseDay32", DbaseTable(0x03, 96, 7, 32, 10, 161, 100, 1162),
       " -- Unbek.Dateiart: \"03 60 07 20 0A 00 00 00 A1  Länge:1162\"",
       " -- Unknown filetype: \"03 60 07 20 0A 00 00 00 A1  Len:1162\""},
      {"DbaseNegativeCount", DbaseTable(0x03, 96, 7, 15, 0xFFFFFFFF, 161, 100, 61),
       " -- Unbek.Dateiart: \"03 60 07 0F FF FF FF FF A1  Länge:61\"",
       " -- Unknown filetype: \"03 60 07 0F FF FF FF FF A1  Len:61\""},
      {"DbaseMillionRecords", DbaseTable(0x03, 96, 7, 15, 1000000, 0, 0, 64),
       " -- Unbek.Dateiart: \"03 60 07 0F 40 42 0F 00 00  Länge:64\"",
       " -- Unknown filetype: \"03 60 07 0F 40 42 0F 00 00  Len:64\""},
      {"DbaseRecordLength10000", DbaseTable(0x03, 96, 7, 15, 0, 100, 10000, 100),
       " -- Unbek.Dateiart: \"03 60 07 0F 00 00 00 00 64  Länge:100\"",
       " -- Unknown filetype: \"03 60 07 0F 00 00 00 00 64  Len:100\""},
      // 524288 records of 8192 bytes are 2 to the 32nd bytes: the size test
      // must not wrap around to a header of 161 bytes.
      {"DbaseRecordsBeyond32Bits", DbaseTable(0x03, 96, 7, 15, 524288, 161, 8192, 200),
       " -- Unbek.Dateiart: \"03 60 07 0F 00 00 08 00 A1  Länge:200\"",
       " -- Unknown filetype: \"03 60 07 0F 00 00 08 00 A1  Len:200\""},
  };
}

std::vector<DocCase> FontClipboardExcelCases() {
  return {
      // TrueType: the 8-bit full name and version, run together.
      {"TrueType", TrueTypeFont({"cmap", "head", "name", "post"}, NameTable(kNames)),
       " Zeichensatz - TrueType \"Kavelin SansVer.1.0\"",
       " Font - TrueType \"Kavelin SansVer.1.0\""},
      {"TrueTypeIsoPlatform", TrueTypeFont({"name"}, NameTable({{2, 4, "Kavelin Iso"}})),
       " Zeichensatz - TrueType \"Kavelin Iso\"", " Font - TrueType \"Kavelin Iso\""},
      {"TrueTypeWindowsNamesOnly", TrueTypeFont({"name"}, NameTable({{3, 4, kUtf16Name}})),
       " Zeichensatz - TrueType", " Font - TrueType"},
      {"TrueTypeWithoutNameTable", TrueTypeFont({"cmap", "head"}, NameTable(kNames)),
       " -- Unbek.Dateiart: \"00 01 00 00 00 02 00 00 00  Länge:" +
           std::to_string(TrueTypeFont({"cmap", "head"}, NameTable(kNames)).size()) + "\"",
       " -- Unknown filetype: \"00 01 00 00 00 02 00 00 00  Len:" +
           std::to_string(TrueTypeFont({"cmap", "head"}, NameTable(kNames)).size()) + "\""},
      {"TrueType500Tables", TrueTypeFont({"name"}, NameTable(kNames), 500),
       " -- Unbek.Dateiart: \"00 01 00 00 01 F4 00 00 00  Länge:" +
           std::to_string(TrueTypeFont({"name"}, NameTable(kNames)).size()) + "\"",
       " -- Unknown filetype: \"00 01 00 00 01 F4 00 00 00  Len:" +
           std::to_string(TrueTypeFont({"name"}, NameTable(kNames)).size()) + "\""},
      {"TrueType499Tables", TrueTypeFont({"name"}, NameTable(kNames), 499),
       " Zeichensatz - TrueType \"Kavelin SansVer.1.0\"",
       " Font - TrueType \"Kavelin SansVer.1.0\""},
      // Damaged: more name records than the file holds. The walk reads the
      // strings as records and ends at the end of the file.
      {"TrueTypeRecordCountTooLarge",
       TrueTypeFont({"name"}, NameTable({{1, 4, "Kavelin Sans"}, {1, 5, "Version 2"}}, 5000)),
       " Zeichensatz - TrueType \"Kavelin SansVer.2\"", " Font - TrueType \"Kavelin SansVer.2\""},
      // Damaged: the strings lie beyond the end of the file.
      {"TrueTypeStringsBeyondTheEnd",
       TrueTypeFont({"name"}, NameTable({{1, 4, "Kavelin Sans"}})).substr(0, 12 + 16 + 6 + 12),
       " Zeichensatz - TrueType ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " Font - TrueType ---DOS-Error: (Nr.100) "},
      // A real font: DejaVu Sans Mono, cut down to a few glyphs.
      {"TrueTypeDejaVu", FixtureBytes("docs/dejavu-mono-subset.ttf"),
       " Zeichensatz - TrueType \"DejaVu Sans MonoVer.2.37\"",
       " Font - TrueType \"DejaVu Sans MonoVer.2.37\""},

      // Clipboard files.
      {"Clipboard", Clipboard(2, {ClipboardEntry(1, 12, "Text"), ClipboardEntry(2, 2048, "Bitmap")}),
       " Daten - Clipboard (CLP) \"Text(12) Bitmap(2048) \"",
       " Data - Clipboard (CLP) \"Text(12) Bitmap(2048) \""},
      {"ClipboardWithoutFormats", Clipboard(0, {}), " Daten - Clipboard (CLP)",
       " Data - Clipboard (CLP)"},
      // Damaged: more formats than entries; the list ends at the end of the
      // file (no entry repeats).
      {"ClipboardCountTooLarge", Clipboard(60000, {ClipboardEntry(1, 5, "Text")}, 0),
       " Daten - Clipboard (CLP) \"Text(5) \" ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " Data - Clipboard (CLP) \"Text(5) \" ---DOS-Error: (Nr.100) "},
      // Many formats fill the quoted text; it stops at 255 characters.
      {"ClipboardManyFormats",
       Clipboard(100, std::vector<std::string>(100, ClipboardEntry(1, 7, "Kav"))),
       " Daten - Clipboard (CLP) \"" + [] {
         std::string text;
         for (int i = 0; i < 37; ++i) text += "Kav(7) ";
         return text.substr(0, 255);
       }() + "\"",
       " Data - Clipboard (CLP) \"" + [] {
         std::string text;
         for (int i = 0; i < 37; ++i) text += "Kav(7) ";
         return text.substr(0, 255);
       }() + "\""},

      // Excel sheets of BIFF 2 to 4.
      {"Excel2Sheet", ExcelBof(0x0009, 0x10), " Daten - Excel 2 oder älter - Tabelle",
       " Data - Excel 2 oder älter - Tabelle"},
      {"Excel3Sheet", ExcelBof(0x0209, 0x10), " Daten - Excel 3 - Tabelle",
       " Data - Excel 3 - Tabelle"},
      {"Excel4Chart", ExcelBof(0x0409, 0x20), " Daten - Excel 4 -  Grafik",
       " Data - Excel 4 -  Graphics"},
      {"Excel4Macro", ExcelBof(0x0409, 0x40), " Daten - Excel 4 - Makro",
       " Data - Excel 4 - Makro"},
      {"Excel4Workbook", ExcelBof(0x0409, 0x100), " Daten - Excel 4 - Arbeitsmappe",
       " Data - Excel 4 - Arbeitsmappe"},
      {"Excel4OtherDocument", ExcelBof(0x0409, 0x80), " Daten - Excel 4", " Data - Excel 4"},
      {"ExcelTwoBytes", std::string("\x09\x00", 2), " Daten - Excel 2 oder älter",
       " Data - Excel 2 oder älter"},
      // BIFF5 and later are not these.
      {"Excel5IsNotOne", ExcelBof(0x0809, 0x10),
       " -- Unbek.Dateiart: \"09 08 04 00 00 00 10 00 00  Länge:64\"",
       " -- Unknown filetype: \"09 08 04 00 00 00 10 00 00  Len:64\""},
  };
}

class DocumentFile : public ::testing::TestWithParam<DocCase> {};

TEST_P(DocumentFile, GivesItsReportInBothEditions) { ExpectReportInBothEditions(GetParam()); }

std::string CaseName(const ::testing::TestParamInfo<DocCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Documents, DocumentFile, ::testing::ValuesIn(DocumentCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(DbaseRejected, DocumentFile, ::testing::ValuesIn(DbaseRejectedCases()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(FontsClipboardsSheets, DocumentFile,
                         ::testing::ValuesIn(FontClipboardExcelCases()), CaseName);

std::vector<DocCase> AllCases() {
  std::vector<DocCase> all = DocumentCases();
  for (const auto& more : {DbaseRejectedCases(), FontClipboardExcelCases()}) {
    all.insert(all.end(), more.begin(), more.end());
  }
  return all;
}

TEST(DocumentFile, CutFilesEndCleanly) { ExpectCutCasesEndCleanly(AllCases()); }

KAVELIN_FUZZ_SEEDS(DocumentSeeds) {
  for (const DocCase& docCase : AllCases()) {
    WriteFuzzSeed("docs-" + docCase.name, kFuzzListStructure, docCase.bytes);
  }
}

}  // namespace
}  // namespace kavelin::e2e
