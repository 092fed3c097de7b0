// The heads of the RIFF, icon, PIF and help reports: the category word is a
// piece of its own, which the --json record takes its category from, and
// the line reads as it always did.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "media/help_file.h"
#include "media/icon_pif.h"
#include "media/riff.h"
#include "platform/files.h"
#include "support/cp850.h"
#include "unit/reader_context.h"

namespace kavelin::media {
namespace {

using namespace std::string_literals;
using model::Category;

std::string Le16(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

std::string Chunk(const std::string& id, const std::string& data) {
  return id + Le32(static_cast<std::uint32_t>(data.size())) + data;
}

// The size field counts the four form bytes plus the chunks, but not the magic or the size field
// itself; with no chunks it is 4.
std::string RiffFile(const std::string& magic, const std::string& form, const std::string& chunks) {
  return magic + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + form + chunks;
}

// PCM, one channel, 8000 samples of 8 bits a second.
const std::string kWaveFormat =
    Le16(1) + Le16(1) + Le32(8000) + Le32(8000) + Le16(1) + Le16(8);

// Container header, the internal files, and the directory behind them.
std::string HelpFile(const std::vector<std::string>& names) {
  std::string file = "\x3F\x5F\x03\x00"s + Le32(0) + Le32(0xFFFFFFFF) + Le32(0);
  std::string entries;
  for (const std::string& name : names) {
    // Each directory entry is the name, a zero byte and the offset of its internal file, taken
    // before the file is appended so that it points at the file's start: the first file sits at
    // 16, just after the 16-byte header.
    entries += name + '\0' + Le32(static_cast<std::uint32_t>(file.size()));
    // The literal is split after "\x04" so that the "d" of "data" is not read as part of the hex
    // escape; each internal file is 4 + 4 + 5 = 13 bytes long.
    file += Le32(13) + Le32(4) + "\x04" "data";
  }
  // With two names the files lie at 16 and 29, so the directory starts at 42.
  const auto directory = static_cast<std::uint32_t>(file.size());
  file += Le32(0) + Le32(0) + "\x04"s + std::string(46, '\0') + entries + std::string(8, '\0');
  // The header's second word was written as 0 and only now gets the directory offset, which is
  // known once all files are appended.
  file.replace(4, 4, Le32(directory));
  return file;
}

// The title must be at most 30 characters, or the padding count wraps around; the result is 545
// bytes, filled with 0x01 and with a zero at byte 100.
std::string Pif3(const std::string& title) {
  std::string pif = "\0\x01"s + title + std::string(30 - title.size(), ' ');
  pif.resize(545, '\x01');
  pif[100] = '\0';
  return pif;
}

// The title is zero-padded to 30 bytes, so the four bytes from 0x80 start at offset 32 and the
// program name at 36; the result is 967 bytes.
std::string Pif95(const std::string& title, const std::string& program) {
  std::string pif = "\0\x01"s + title + std::string(30 - title.size(), '\0') + "\x80\0\0\0"s +
                    program + '\0';
  pif.resize(967, '\0');
  return pif;
}

class MediaHeads : public support::ReaderContext {
 protected:
  void TearDown() override {
    Close();
    ReaderContext::TearDown();
  }

  // Close runs before NewContext, since it closes the file of the context that NewContext
  // replaces; each case thus starts with no pieces left from the one before.
  void Open(const std::string& bytes) {
    Close();
    NewContext();
    path = std::filesystem::temp_directory_path() /
           ("kavelin_heads_" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(platform::OpenReadOnly(path.string(), info->file), 0);
    // The Annotations case expects its text to name a.HLP with this entry name set.
    info->entry.name = "a.ann";
    info->entry.size = static_cast<std::int64_t>(bytes.size());
  }

  void Close() {
    // An empty path means no file is open, so a second Close or a TearDown after Close does
    // nothing.
    if (path.empty()) return;
    platform::CloseFile(info->file);
    std::filesystem::remove(path);
    path.clear();
  }

  // The words of the report, in order.
  std::vector<Category> Words() const {
    std::vector<Category> words;
    for (const model::Piece& piece : info->report.pieces) {
      if (piece.kind == model::Piece::Kind::Word) words.push_back(piece.category);
    }
    return words;
  }

  std::filesystem::path path;
};

struct HeadCase {
  const char* name;
  std::string bytes;
  // A std::function holds both plain functions and the wrappers below.
  std::function<void(model::FileContext&)> analyse;
  std::string_view shown;
  std::vector<Category> words;
};

void Riff(model::FileContext& info) { AnalyseRiff(info, true); }
// RIFX files go through the same reader as RIFF, with false as its second argument.
void Rifx(model::FileContext& info) { AnalyseRiff(info, false); }
// The expectation also checks that the reader takes the file as an icon or PIF.
void IconPif(model::FileContext& info) { EXPECT_TRUE(AnalyseIconPif(info)); }

// In the Annotations case the word Hilfe appears twice in the line, yet only one Word piece is
// expected.
TEST_F(MediaHeads, WordIsAPieceAndTheLineStays) {
  const HeadCase cases[] = {
      {"Wave", RiffFile("RIFF", "WAVE", ""), Riff, CP850(" Geräusch - WAVE-Format"),
       {Category::Sound}},
      {"Midi", RiffFile("RIFF", "RMID", ""), Riff, CP850(" Geräusch - MIDI verpackt in RIFF"),
       {Category::Sound}},
      {"Avi", RiffFile("RIFF", "AVI ", ""), Riff, " Grafik - Video, (AVI)", {Category::Graphics}},
      // The form's text is held in 43 characters.
      {"MoveLibrary", RiffFile("RIFF", "actr", ""), Riff,
       " Grafik - Animation - COREL!Move-Bibliothek", {Category::Graphics}},
      {"OtherCorelDraw", RiffFile("RIFF", "CDR9", ""), Riff, " Grafik - COREL!Draw Vers.1 oder 2",
       {Category::Graphics}},
      {"UnknownForm", RiffFile("RIFF", "ABCD", ""), Riff, " RIFF - ABCD", {}},
      {"UnknownFormRifx", RiffFile("RIFX", "ABCD", ""), Rifx, " RIFX - ABCD", {}},
      {"Icon", "\0\0\x01\0\x02\0\x10\x20\x10"s + std::string(13, '\0'), IconPif,
       CP850(" Grafik - Icon - 16*32, 16 Farben , (2 Stück) "), {Category::Graphics}},
      {"Cursor", "\0\0\x02\0\x01\0\x20\x20\0"s + std::string(13, '\0'), IconPif,
       " Grafik - Cursor 32*32", {Category::Graphics}},
      {"Pif3", Pif3("EDITOR"), IconPif, " Daten - Programm-Info-File (PIF) Win 3.x \"EDITOR\"",
       {Category::Data}},
      {"Pif95", Pif95("EDITOR", "C:\\EDIT.COM"), IconPif,
       " Daten - Programm-Info-File (PIF) Win85 \"EDITOR\",\"C:\\EDIT.COM\"", {Category::Data}},
      // The book keeps its German word in both editions.
      {"ViewerBook", HelpFile({"|CATALOG", "|CONTEXT"}), AnalyseHelpFile,
       " Daten - MM-Viewer Book (MVB)", {Category::Data}},
      {"Help", HelpFile({"|CONTEXT"}), AnalyseHelpFile, " Hilfe - Windows", {Category::Help}},
      {"SearchIndex", HelpFile({"|Pete"}), AnalyseHelpFile, " Hilfe - Windows 85 - Suchindex",
       {Category::Help}},
      // The second word stands inside the description: it stays text.
      {"Annotations", HelpFile({"@LINK", "@VERSION", "1!0"}), AnalyseHelpFile,
       CP850(" Hilfe - Windows (unbek.Variante mit2 Einträgen)"
             " Hilfe - Windows mit 1 Anmerkungen zu a.HLP"),
       {Category::Help}},
  };
  for (const HeadCase& c : cases) {
    Open(c.bytes);
    c.analyse(*info);
    // The case name tells which row failed, since every row shares one test.
    EXPECT_EQ(Shown(), c.shown) << c.name;
    EXPECT_EQ(Words(), c.words) << c.name;
  }
}

TEST_F(MediaHeads, WavePlayTimeGoesToTheFilesTotals) {
  Open(RiffFile("RIFF", "WAVE",
                Chunk("fmt ", kWaveFormat) + Chunk("data", std::string(12000, '\x80'))));
  // The format chunk declares mono 8-bit audio at 8000 bytes a second, so 12000 data bytes last
  // 12000 / 8000 = 1.5 s.
  AnalyseRiff(*info, true);
  EXPECT_EQ(Shown(), CP850(" Geräusch - WAVE-Format PCM Mono Abtastr.:8000-8 Bit Dauer:1.50s"));
  EXPECT_DOUBLE_EQ(info->report.totals.playTime, 1.5);
}

}  // namespace
}  // namespace kavelin::media
