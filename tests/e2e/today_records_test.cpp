// Details that were checked against independent tools (readelf, ImageMagick's
// identify, xcursorgen's input) in the records of --json: the category and
// the description of each file, in both editions, as a JSON parser reads
// them.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/json_lines.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

// One row of the table: the fixture whose bytes are examined, and the category and description
// that each edition must put in the first record of --json.
struct RecordCase {
  std::string fixture;  // under tests/fixtures
  // Compared with the record's category field, which is the same for both editions.
  std::string category;
  // Only the xcursor and JPEG rows give the two editions different texts; every other row expects
  // the same description from both programs.
  std::string german;  // the description, UTF-8 as the record has it
  std::string english;
};

// Lets gtest name a failing parameter by its fixture path rather than by dumping the whole struct.
std::ostream& operator<<(std::ostream& out, const RecordCase& c) { return out << c.fixture; }

std::vector<RecordCase> RecordCases() {
  return {
      {"exe/pie64", "program", "ELF (Unix) typ:executable CPU:x86-64",
       "ELF (Unix) typ:executable CPU:x86-64"},
      {"exe/runnable-library64.so", "program", "ELF (Unix) typ:dynamic lib CPU:x86-64",
       "ELF (Unix) typ:dynamic lib CPU:x86-64"},
      {"today-program/elf-mips-pie", "program", "ELF (Unix) typ:executable CPU:MIPS",
       "ELF (Unix) typ:executable CPU:MIPS"},
      {"media/topdown.bmp", "graphics", "Bitmap (BMP/DIB),24 Bit/pix,   31*17,  nicht kompr.",
       "Bitmap (BMP/DIB),24 Bit/pix,   31*17,  nicht kompr."},
      {"media/modern.ico", "graphics", "Icon - 16*16,32*32,256*256, 32 bit/pix, (3 Stück)",
       "Icon - 16*16,32*32,256*256, 32 bit/pix, (3 Stück)"},
      {"today/busy.xcur", "graphics", "X11-Mauszeiger (XCUR) Größen:8,12, 3 Bilder",
       "X11 cursor (XCUR) sizes:8,12, 3 frames"},
      {"today/exif.jpg", "graphics", "JPEG (JPG) 48*32, 3 Komponenten, Baseline",
       "JPEG (JPG) 48*32, 3 components, baseline"},
      {"today/progressive.jpg", "graphics", "JPEG (JPG) 16*8, 3 Komponenten, progressiv",
       "JPEG (JPG) 16*8, 3 components, progressive"},
      {"today/intel.tif", "graphics", "Tagged Image File Format, Intel (TIF) 16*8, 24 bit/pix",
       "Tagged Image File Format, Intel (TIF) 16*8, 24 bit/pix"},
  };
}

class TodayRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(TodayRecord, CarriesTheDetails) {
  const RecordCase& c = GetParam();
  TempTree tree;
  // Each fixture is written under the one name a.bin, so both runs examine the same file under the
  // same name.
  tree.Write("a.bin", ReadFixture(c.fixture));
  // Both programs run over the same tree in turn, and SCOPED_TRACE marks which program a failure
  // came from.
  for (const auto& [program, description] : {std::pair{kGerman, c.german}, std::pair{kEnglish, c.english}}) {
    SCOPED_TRACE(program);
    const RunResult run = RunProgram(program, {"--json", "a.bin"}, tree.root);
    EXPECT_EQ(run.exitCode, 0);
    const JsonLines lines = ParseJsonLines(run.out);
    ASSERT_TRUE(lines.valid) << lines.problem;
    // The file's own record comes first and the run's totals record last, so exactly two records
    // are expected for the one file.
    ASSERT_EQ(lines.records.size(), 2u);
    const JsonRecord& record = lines.records.front();
    EXPECT_EQ(Field(record, "category"), c.category);
    EXPECT_EQ(Field(record, "description"), description);
    // The flag is compared in its JSON spelling "true", as Field gives it back.
    EXPECT_EQ(Field(record, "recognised"), "true");
  }
}

// gtest test names allow only letters, digits and underscores, so each other character becomes an
// underscore; "today/exif.jpg" becomes "today_exif_jpg".
std::string CaseName(const ::testing::TestParamInfo<RecordCase>& info) {
  std::string name;
  for (char c : info.param.fixture) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Today, TodayRecord, ::testing::ValuesIn(RecordCases()), CaseName);

}  // namespace
}  // namespace kavelin::e2e
