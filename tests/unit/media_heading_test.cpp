// The readers of the older picture and sound formats write their own
// heading: its first word is the category piece that the --json record
// takes the category from, and the line stays as it always was.
#include <gtest/gtest.h>

#include "print/category_word.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "media/bmp.h"
#include "media/iff.h"
#include "media/pcx.h"
#include "media/tga.h"
#include "media/voc.h"
#include "model/file_context.h"
#include "platform/files.h"
#include "unit/reader_context.h"

namespace kavelin::media {
namespace {

using namespace std::string_literals;
using model::Category;

std::string Le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Be16(std::uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string Be32(std::uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }

std::string Form(const std::string& type, const std::string& chunks) {
  return "FORM" + Be32(static_cast<std::uint32_t>(4 + chunks.size())) + type + chunks;
}

// A mono 8-bit AIFF of 8000 frames at 8000 Hz: the rate as an 80-bit
// extended number, exponent 16383 + 12 and 8000 in the top of the mantissa.
std::string Aiff() {
  const std::string rate = Be16(16383 + 12) + Be32(8000u << 19) + Be32(0);
  const std::string common = Be16(1) + Be32(8000) + Be16(8) + rate;
  return Form("AIFF", "COMM" + Be32(18) + common + "SSND" + Be32(8) + std::string(8, '\0'));
}

// Version 1.10, one sound block of 4 unpacked samples, the end block.
std::string Voc() {
  return "Creative Voice File\x1A"s + Le16(26) + "\x0A\x01"s + Le16(0x111F) + "\x01"s +
         Le16(6) + "\0"s + "\x9C\0"s + std::string(4, '\x80') + "\0"s;
}

// 3 by 2 pixels of 24 bits, not compressed.
std::string Bmp() {
  return "BM"s + Le32(58) + Le32(0) + Le32(54) + Le32(40) + Le32(3) + Le32(2) + Le16(1) + Le16(24) +
         Le32(0) + Le32(4) + std::string(20, '\0');
}

// 5 by 3 pixels of 8 bits with a colour map of 24-bit entries.
std::string Tga() {
  return "\0\x01\x01"s + Le16(0) + Le16(2) + "\x18"s + Le32(0) + Le16(5) + Le16(3) + "\x08\0"s +
         std::string(21, '\0');
}

// Version 5, run-length, three planes of 8 bits, 640 by 480 pixels.
std::string Pcx() {
  std::string header = "\x0A\x05\x01\x08"s + Le16(0) + Le16(0) + Le16(639) + Le16(479);
  header += std::string(65 - header.size(), '\0') + "\x03"s + Le16(640);
  return header + std::string(128 - header.size(), '\0');
}

struct HeadingCase {
  const char* name;
  std::string bytes;
  void (*read)(model::FileContext&);
  Category category;
  std::string_view word;
  std::string shown;
};

class MediaHeading : public support::ReaderContext {
 protected:
  void TearDown() override {
    Close();
    ReaderContext::TearDown();
  }

  void Open(const std::string& bytes) {
    path = std::filesystem::temp_directory_path() /
           ("kavelin_heading_" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(platform::OpenReadOnly(path.string(), info->file), 0);
    info->entry.size = static_cast<std::int64_t>(bytes.size());
  }

  void Close() {
    platform::CloseFile(info->file);
    if (!path.empty()) std::filesystem::remove(path);
    path.clear();
  }

  std::filesystem::path path;
};

TEST_F(MediaHeading, FirstWordIsTheCategoryPiece) {
  const HeadingCase cases[] = {
      {"ILBM", Form("ILBM", "BMHD" + Be32(4) + "abcd"), AnalyseIff, Category::Graphics, " Grafik",
       " Grafik - IFF"},
      {"PBM", Form("PBM ", "BMHD" + Be32(4) + "abcd"), AnalyseIff, Category::Graphics, " Grafik",
       " Grafik - DeLuxePaint"},
      {"SimCity", Form("SCDH", "CNAM" + Be32(6) + "\x04Town\0"s), AnalyseIff, Category::Data, " Daten",
       " Daten - Spiel SimCity 2000-Stadt \"Town\""},
      {"other IFF", Form("XYZW", "DATA" + Be32(4) + "abcd"), AnalyseIff, Category::Data, " Daten",
       " Daten - IFF Datei - unbekannter Unter-Typ: XYZW"},
      {"AIFF", Aiff(), AnalyseIff, Category::Sound, " Ger\x84usch",
       " Ger\x84usch - Audio Interchange File Format (AIFF) Abtastr.:8000-8 Bit Mono Dauer:1.00s"},
      {"VOC", Voc(), AnalyseVoc, Category::Sound, " Ger\x84usch",
       " Ger\x84usch Voice File (SB), Vers.1.10 -  4 Samp."},
      {"BMP", Bmp(), [](model::FileContext& c) { AnalyseBmp(c, 0); }, Category::Graphics, " Grafik",
       " Grafik - Bitmap (BMP/DIB),24 Bit/pix,    3*2,  nicht kompr."},
      {"TGA", Tga(), [](model::FileContext& c) { AnalyseTga(c); }, Category::Graphics, " Grafik",
       " Grafik - Targa (TGA), 8 Bit/pix,    5*3"},
      {"PCX", Pcx(), AnalysePcx, Category::Graphics, " Grafik",
       " Grafik - Paintbrush (PCX), 8 Bit/pix,  639*479 P3 B640 Herst.:10 RLE"},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewContext();
    Open(c.bytes);
    c.read(*info);
    const auto& pieces = info->report.pieces;
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().kind, model::Piece::Kind::Word);
    EXPECT_EQ(pieces.front().category, c.category);
    EXPECT_EQ(print::WordPieceText(pieces.front()), c.word);
    EXPECT_EQ(Shown(), c.shown);
    Close();
  }
}

}  // namespace
}  // namespace kavelin::media
