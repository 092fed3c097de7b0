// Reports that the readers write behind the name column themselves, headed
// by their category word: the word is a piece of its own that carries the
// category (the --json record takes the category from it), the line shows
// the same bytes as ever, and a word later on the line stays text.
#include <gtest/gtest.h>

#include "print/category_word.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>

#include "ident/signature_table.h"
#include "model/file_context.h"
#include "platform/files.h"
#include "unit/reader_context.h"

namespace kavelin::ident {
namespace {

using namespace std::string_literals;

std::string Le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

const std::string kCompoundHeader = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(56, '\0');
const std::string kCompObj = "\x01\x00\xFE\xFF\x03\x00\x00\x00\xFF\xFF\xFF\xFF"s +
                             std::string(16, '\0') + Le32(13) + "Notes-Objekt\0"s;
// Word for DOS and Windows Write: 31 BE, pages of the file at 60h, text at 80h.
std::string WordHeader(std::uint16_t pages, const std::string& text) {
  return "\x31\xBE\x00\x00\x00\xAB"s + std::string(0x60 - 6, '\0') + Le16(pages) +
         std::string(0x80 - 0x62, '\0') + text;
}

struct HeadingCase {
  const char* name;
  std::string bytes;
  model::Category category;
  std::string word;   // the word as the line shows it
  std::string shown;  // the whole report behind the name column
};

void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

const HeadingCase kCases[] = {
    {"Gif", "GIF89a"s + Le16(320) + Le16(200) + "\xF7\x00\x00"s + std::string(8, '\0'),
     model::Category::Graphics, " Grafik",
     " Grafik - Grafic Interchange Format 89a (GIF) 320*200, 8 bit/pix"},
    {"PostScript", "%!PS-Adobe-3.0\n%%Title: Nice Picture\n%%EndComments\n", model::Category::Data,
     " Daten", " Daten - Postscript/EPS  \"Nice Picture\""},
    {"Rtf", "{\\rtf1\\ansi {\\info{\\title Annual Report}}}", model::Category::Text, " Text -",
     " Text - Rich Text Format (RTF) - Ver.1,ANSI  \"Annual Report}}}\""},
    {"Pdf", "%PDF-1.4\n<< /Title (Annual Report) >>\n%%EOF\n", model::Category::Text, " Text -",
     " Text - Acrobat (PDF) \"Annual Report) >> \""},
    {"WindowsWrite", WordHeader(1, "Dear Sir, a letter."), model::Category::Text, " Text -",
     " Text - Windows Write \"Dear Sir,a letter.\""},
    {"WordForDos", WordHeader(0, "Some Word text"), model::Category::Text, " Text -",
     " Text - Word f\x81r DOS"},
    {"Dbase", "\x03\x5F\x07\x0E"s + Le32(3) + Le16(33) + Le16(20) + std::string(21, '\0') +
                  std::string(60, ' ') + "\x1A",
     model::Category::Data, " Datenbank", " Datenbank - dBase,    3 S\x84tze \xA0 20 Byte, vom 14.7.95"},
    // The chart's word stands in the middle of the line: text.
    {"ExcelChart", Le16(0x0209) + Le16(6) + Le16(0) + Le16(0x20) + std::string(8, '\0'),
     model::Category::Data, " Daten", " Daten - Excel 3 -  Grafik"},
    {"CompoundDocument", kCompoundHeader, model::Category::Data, " Daten",
     " Daten - Microsaft-Anwendung"},
    // The user type heads the line; the other application's word is text.
    {"CompoundDocumentWithUserType", kCompoundHeader + kCompObj, model::Category::Data, " Daten",
     " Daten - Notes-Objekt Daten - Microsaft-Anwendung"},
};

class HeadingWord : public support::ReaderContext,
                    public ::testing::WithParamInterface<HeadingCase> {
 protected:
  void TearDown() override {
    platform::CloseFile(info->file);
    if (!path.empty()) std::filesystem::remove(path);
    ReaderContext::TearDown();
  }

  void Examine(const std::string& bytes) {
    path = std::filesystem::temp_directory_path() /
           ("kavelin_heading_" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(platform::OpenReadOnly(path.string(), info->file), 0);
    info->entry.size = static_cast<std::int64_t>(bytes.size());
    HeaderBuffer header;
    header.bytes.fill(kHeaderFill);
    header.length = static_cast<int>(std::min<std::size_t>(bytes.size(), kHeaderSize));
    std::copy_n(bytes.begin(), header.length, header.bytes.begin());
    RunSignatureTable(*info, header);
  }

  std::filesystem::path path;
};

TEST_P(HeadingWord, IsThePieceOfItsCategory) {
  const HeadingCase& c = GetParam();
  Examine(c.bytes);
  const std::vector<model::Piece>& pieces = info->report.pieces;
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front().kind, model::Piece::Kind::Word);
  EXPECT_EQ(pieces.front().category, c.category);
  EXPECT_EQ(print::WordPieceText(pieces.front()), c.word);
  EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(),
                          [](const model::Piece& p) { return p.kind == model::Piece::Kind::Word; }),
            1);
  EXPECT_EQ(info->report.category, model::Category::None);
  EXPECT_EQ(Shown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Reports, HeadingWord, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeadingCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kavelin::ident
