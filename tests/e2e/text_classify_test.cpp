// Text files end to end: each kind test and each language, the flags and
// their combinations, the blocks that long files are searched in, and the
// preview at the line widths of -l and -g. Every case runs through both
// programs and compares the exact result fields of its line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

const std::string kNameColumn = "a       .txt";

// The bytes behind the name column on the line of a.txt, without the line
// end.
std::string ResultFields(const std::string& out) {
  const std::string start = "\r\n" + kNameColumn;
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  std::size_t end = out.find("\r\n", begin);
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

struct TextCase {
  TextCase(std::string caseName, std::string fixture, std::string germanFields,
           std::string englishFields = {}, std::vector<std::string> runOptions = {})
      : name(std::move(caseName)), bytes(std::move(fixture)), german(std::move(germanFields)),
        english(std::move(englishFields)), options(std::move(runOptions)) {}
  std::string name;
  std::string bytes;
  std::string german;   // result fields in UTF-8
  std::string english;  // empty: the same as the German ones
  std::vector<std::string> options;
};

std::ostream& operator<<(std::ostream& out, const TextCase& textCase) {
  return out << textCase.name;
}

// A file of the given size: the text at offset, "Kav " elsewhere, and a
// line feed at the end of every 60 bytes.
std::string Filled(std::size_t size, std::size_t offset, const std::string& text) {
  std::string bytes;
  while (bytes.size() < size) bytes += "Kav ";
  bytes.resize(size);
  for (std::size_t i = 59; i < size; i += 60) bytes[i] = '\n';
  bytes.replace(offset, text.size(), text);
  return bytes;
}

// Words whose last letter has its top bit set, as Wordstar stores them.
std::string WordstarText() {
  return "Th\xE5 quic\xEB brow\xEE fo\xF8 jump\xF3 ove\xF2 th\xE5 laz\xF9 do\xE7\r\n";
}

const std::string kSentence =
    "Kavelin is a program that tells the kind of a file by its contents alone.\n";

std::vector<TextCase> KindCases() {
  return {
      // C and C++: "/*" or "void", and "::" for C++.
      {"CComment", "/* kavelin */\nint x;\n", " Text - C 7bit Unix \"kavelin */ int x;\""},
      {"CVoid", "void run(int n);\n", " Text - C 7bit Unix \"void run(int n);\""},
      // The description is tidied too: runs of punctuation shrink to one.
      {"CPlusPlus", "void Kav::run() {}\n", " Text - C+ 7bit Unix \"void Kav:run(){}\""},
      // "//" comments alone name no language.
      {"SlashCommentsOnly", "// kavelin\nint x;\n", " Text - 7bit Unix \"kavelin int x;\""},
      {"BatchEcho", "@echo off\r\nrem kav\r\n", " Text - Batch 7bit \"echo off rem kav\""},
      {"BatchEchoUpper", "@ECHO OFF\r\n", " Text - Batch 7bit \"ECHO OFF\""},
      {"BatchArgument", "copy %1 a:\r\n", " Text - Batch 7bit \"copy %1 a:\""},
      {"BatchArgumentAtEnd", "goto %1\r\n", " Text - Batch 7bit \"goto %1\""},
      {"PostScript", "/Helvetica findfont 12 scalefont setfont\n",
       " Text - PostScript 7bit Unix \"Helvetica findfont 12 scalefont s\""},
      {"Smalltalk", "Object subclass: #Kavelin\n", " Text - Smalltalk 7bit Unix \"Object subclass: #Kavelin\""},
      {"PascalDirective", "{$R+}\nprogram Kav;\n", " Text - Pascal(Turbo)7bit Unix \"R+} program Kav;\""},
      {"PascalUnit", "Unit Kavelin;\n", " Text - Pascal(Turbo)7bit Unix \"Unit Kavelin;\""},
      {"PascalUnitUpper", "UNIT KAV;\n", " Text - Pascal(Turbo)7bit Unix \"UNIT KAV;\""},
      {"Ada", "package Kav is\n  use Text_IO;\n  function Run return Integer;\nend Kav;\n",
       " Text - ADA 7bit Unix \"package Kav is use Text_IO;function Run \""},
      // Two of the three Ada words are not enough.
      {"AdaWithoutFunction", "package Kav is\n  use Text_IO;\nend Kav;\n",
       " Text - 7bit Unix \"package Kav is use Text_IO;end Kav;\""},
      {"AssemblerPtr", "\tmov ax, word ptr [bx]\n",
       " Text - Assembler 7bit Tab.Unix \"mov ax,word ptr [bx]\""},
      {"AssemblerEqu", "KAV equ 1\n", " Text - Assembler 7bit Unix \"KAV equ 1\""},
      {"AssemblerEnds", "code ends\n", " Text - Assembler 7bit Unix \"code ends\""},
      {"CobolDivision", "IDENTIFICATION DIVISION.\n",
       " Text - COBOL 7bit Unix \"IDENTIFICATION DIVISION.\""},
      {"CobolPicture", "01 KAV PIC 9(4).\n", " Text - COBOL 7bit Unix \"KAV PIC 9(4).\""},
      // The name of the packed file starts at offset 19 and ends at a blank.
      {"SevenPlus", " go_7+. 001 of 001 KAVELIN.ZIP 0004096 (7PLUS v2.1)\r\n",
       " Text - 7plus:KAVELIN.ZIP 7bit \"go_7+.001 of 001 KAVELIN.ZIP 00\""},
      // Without a blank after the name there is none; the name's search
      // ran into the end of the file, and that error ends the preview after
      // its first character.
      {"SevenPlusWithoutName", " go_7+. 001 of 001 KAVELIN.ZIP",
       " Text - 7plus: 7bit einzige Zeile \"g\"", " Text - 7plus: 7bit one line only \"g\""},
      {"BasicPrint", "10 a=1:print a\n", " Text - BASIC 7bit Unix \"a=1:print a\""},
      {"BasicQuestionMark", "10 a=1:? a\n", " Text - BASIC 7bit Unix \"a=1:? a\""},
      {"BasicPrintUpper", "10 A=1:PRINT A\n", " Text - BASIC 7bit Unix \"A=1:PRINT A\""},
      {"HtmlTitle", "<HTML><HEAD><TITLE>Kavelin Page</TITLE></HEAD></HTML>\n",
       " Text - HTML 7bit Unix \"Kavelin Page\""},
      {"HtmlLowerTitle", "<html><head><title>Lower Title</title></head>\n",
       " Text - HTML 7bit Unix \"Lower Title\""},
      {"HtmlCapitalisedTitle", "<HTML><Title>Capital</Title>\n", " Text - HTML 7bit Unix \"Capital\""},
      // Other mixed-case tags give no title: the preview takes its place.
      {"HtmlOddTitle", "<HTML><TiTlE>Odd</TiTlE>\n", " Text - HTML 7bit Unix \"HTML><TiTlE>Odd</TiTlE>\""},
      {"Makefile", "CFLAGS = -O2\nkav: kav.o\n\t$(CC) -o kav kav.o\n",
       " Text - makefile 7bit Tab.Unix \"CFLAGS =-O2 kav: kav.o $(CC)-o\""},
      // Escape sequences inside the text (at its start the table's ANSI row
      // takes the file).
      {"AnsiSequences", "Kavelin \x1B[1mbold\x1B[0m\r\n",
       " Text - ANSI-Grafik-Sequenzen 7bit \"Kavelin\""},
      {"Ipf", ":userdoc.\n:title.Kavelin\n", " Text - Hilfe f.OS/2 (IPF)7bit Unix \"userdoc.:title.Kavelin\""},
      {"PclFontSelection", "Kav \x1B(s1P\x1B)s0T\r\n",
       " Text - DruckDatei für HP-Drucker (PCL)7bit \"Kav\""},
      {"ModuleDefinitionNameData", "NAME KAVELIN\nDATA MULTIPLE\n",
       " Text - Modul-Definit.(DEF)7bit Unix \"NAME KAVELIN DATA MULTIP\""},
      {"ModuleDefinitionExports", "LIBRARY KAV\nEXPORTS Run\n",
       " Text - Modul-Definit.(DEF)7bit Unix \"LIBRARY KAV EXPORTS Run\""},
      // " by " is English.
      {"LinkerMapPublics", "  Address  Publics by Value\n",
       " Text - Linker Mapping (MAP)engl.7bit Unix \"Address Publics by\""},
      {"LinkerMapLength", " Start  Length Name Class\n",
       " Text - Linker Mapping (MAP)7bit Unix \"Start Length Name Class\""},
      {"Mail", "From: Jane Roe <jane@example.org>\r\nSubject: Kavelin report\r\n\r\nHello.\r\n",
       " Text - eMail (SMTP)7bit \"Kavelin report - Jane Roe <jane@example.org>\""},
      {"News",
       "From: Jane Roe <jane@example.org>\nNewsgroups: comp.os.os2.misc\nSubject: Kavelin\n\nHi.\n",
       " Text - NetNews (NNTP)7bit Unix \"Kavelin - Jane Roe <jane@example.org> - "
       "comp.os.os2.misc\""},
      // A subject alone makes no mail.
      {"SubjectOnly", "Subject: Kavelin\n\nHi.\n", " Text - 7bit Unix \"Subject: Kavelin Hi.\""},
      // The tests run in their order: a comment and an echo make C.
      {"CBeforeBatch", "/* kav */\necho x\n", " Text - C 7bit Unix \"kav */ echo x\""},
  };
}

std::vector<TextCase> LanguageCases() {
  return {
      {"German", "Das ist der Text.\n", " Text - dt.7bit Unix \"Das ist der Text.\""},
      {"GermanBeforeEnglish", "This is the Text der Welt.\n",
       " Text - dt.7bit Unix \"This is the Text der Welt.\""},
      {"English", "This is the text.\n", " Text - engl.7bit Unix \"This is the text.\""},
      {"EnglishBy", "Made by hand.\n", " Text - engl.7bit Unix \"Made by hand.\""},
      {"French", "Ceci est une page.\n", " Text - francais 7bit Unix \"Ceci est une page.\""},
      {"Dutch", "Dit is het boek.\n", " Text - nederl.7bit Unix \"Dit is het boek.\""},
      {"Italian", "Questo il libro.\n", " Text - itali.7bit Unix \"Questo il libro.\""},
      {"Spanish", "Todas las casas.\n", " Text - espan.7bit Unix \"Todas las casas.\""},
      // Umlauts of code page 850 do not count as high bytes.
      {"Umlauts", "Gr\x81\xE1" "e aus K\x94ln\n", " Text - dt.7bit Unix \"Grüße aus Köln\""},
      {"OneUmlautOnly", "K\x94ln\n", " Text - 7bit Unix \"Köln\""},
      // A kind and a language together.
      {"KindAndLanguage", "/* the kavelin */\n", " Text - C engl.7bit Unix \"the kavelin */\""},
  };
}

std::vector<TextCase> FlagCases() {
  return {
      // Nothing printable: control characters only; the preview of blanks
      // tidies to nothing.
      {"LineEndsOnly", "\r\n\r\n", " Text - Steuerz.", " Text - CtrlChar"},
      {"Tab", "Kav\tel\r\n", " Text - 7bit Tab. \"Kav el\""},
      {"CarriageReturnsOnly", "Kavelin\rline\r", " Text - 7bit \"Kavelin line\""},
      {"OneLine", "Kavelin", " Text - 7bit einzige Zeile \"Kavelin\"",
       " Text - 7bit one line only \"Kavelin\""},
      {"Bell", "Kavelin\a\n", " Text - 7bit Unix Klingel \"Kavelin\"",
       " Text - 7bit Unix Bell \"Kavelin\""},
      {"FormFeed", "Page\f\n", " Text - 7bit Unix Seitenvors. \"Page\"",
       " Text - 7bit Unix FormFeed \"Page\""},
      {"Backspace", "a\bb\r\n", " Text - 7bit Backspace \"a\""},
      // A byte from 80h up that is no umlaut: no "7bit".
      {"HighByte", "Caf\x82\n", " Text - Unix \"Caf\""},
      {"EveryFlag", "Kav\t\a\f\b", " Text - 7bit Tab.einzige Zeile Klingel Seitenvors.Backspace",
       " Text - 7bit Tab.one line only Bell FormFeed Backspace \"Kav\""},
      {"Wordstar", WordstarText(), " Text - Wordstar"},
      // Wordstar allows a few control bytes; plain text allows none.
      {"WordstarWithControlByte", WordstarText().insert(0, 1, '\x02'), " Text - Wordstar"},
      {"ZeroByteIsNoText", std::string("Kavelin\0text\n", 13),
       " -- Unbek.Dateiart: \"4B 61 76 65 6C 69 6E 00 74  Länge:13\"",
       " -- Unknown filetype: \"4B 61 76 65 6C 69 6E 00 74  Len:13\""},
  };
}

// Previews of the files made by Filled, behind descriptions of 11 and 16
// characters.
const std::string kKav11 = " \"Kav Kav Kav Kav Kav Kav Kav Kav Kav Kav Kav\"";
const std::string kKav16 = " \"Kav Kav Kav Kav Kav Kav Kav Kav Kav Ka\"";

std::vector<TextCase> BlockCases() {
  return {
      // 1800 bytes: the first block alone decides; an echo at 1300 is not
      // seen. With 1801 bytes the block at 1198 is searched too.
      {"EchoAt1300In1800Bytes", Filled(1800, 1300, "echo "), " Text - 7bit Unix" + kKav11},
      {"EchoAt1300In1801Bytes", Filled(1801, 1300, "echo "), " Text - Batch 7bit Unix" + kKav16},
      // A keyword counts only when it ends within the 600 bytes of a block.
      {"EchoEndingAtByte600", Filled(1000, 595, "echo "), " Text - Batch 7bit Unix" + kKav16},
      {"EchoAcrossByte600", Filled(1000, 596, "echo "), " Text - 7bit Unix" + kKav11},
      // Bytes 600 to 1197 are never searched.
      {"EchoAt700", Filled(5000, 700, "echo "), " Text - 7bit Unix" + kKav11},
      {"EchoAt1198", Filled(1801, 1198, "echo "), " Text - Batch 7bit Unix" + kKav16},
      // Block 5 lies at 2995 and needs a file of more than 3600 bytes.
      {"EchoAt3000In3601Bytes", Filled(3601, 3000, "echo "), " Text - Batch 7bit Unix" + kKav16},
      {"EchoAt3000In3600Bytes", Filled(3600, 3000, "echo "), " Text - 7bit Unix" + kKav11},
      // A kind found in a later block comes with that block's language.
      {"LanguageOfTheKindBlock", Filled(2000, 1300, "echo der ") .replace(10, 5, " the "),
       " Text - Batch dt.7bit Unix \"Kav Kav Ka the Kav Kav Kav Kav Kav \""},
      // Without a kind, the language is the last examined block's: the
      // English of the first block is forgotten.
      {"LanguageOfTheLastBlock", Filled(2000, 10, " the "),
       " Text - 7bit Unix \"Kav Kav Ka the Kav Kav Kav Kav Kav Kav Kav \""},
      // The first block's control bytes decide alone; a zero in a later
      // block does not matter.
      {"ZeroInALaterBlock", Filled(2000, 1300, std::string("echo \0", 6)),
       " Text - Batch 7bit Unix" + kKav16},
  };
}

std::vector<TextCase> PreviewCases() {
  return {
      {"Width80", kSentence, " Text - engl.7bit Unix \"Kavelin is a program that tells the ki\""},
      {"Width132", kSentence,
       " Text - engl.7bit Unix \"Kavelin is a program that tells the kind of a file by its contents alone.\"",
       {}, {"-l"}},
      // -g lowers the width by 5 and puts the size in front.
      {"Width80WithSize", kSentence,
       "       74 Text - engl.7bit Unix \"Kavelin is a program that tells t\"", {}, {"-g"}},
      {"Width132WithSize", kSentence,
       "       74 Text - engl.7bit Unix \"Kavelin is a program that tells the kind of a file by its contents alone.\"",
       {}, {"-l", "-g"}},
      // The preview starts at the first letter; with -b at the first byte.
      {"FromTheFirstLetter", "*** 42 Kavelin ***\n", " Text - 7bit Unix \"Kavelin *\""},
      {"FromTheFirstByteWithB", "*** 42 Kavelin ***\n", " Text - 7bit Unix \"* 42 Kavelin *\"", {}, {"-b"}},
      // It ends at a control character other than a line break.
      {"EndsAtEndOfFileMark", "Kavelin text\n\x1A" "after\n", " Text - 7bit Unix \"Kavelin text\""},
      // A long description leaves no room for a preview.
      {"NoRoomLeft", "Kav \x1B(s1P and \t\a\f\b\r\n",
       " Text - DruckDatei für HP-Drucker (PCL)engl.7bit Tab.Klingel Seitenvors.Backspace",
       " Text - DruckDatei für HP-Drucker (PCL)engl.7bit Tab.Bell FormFeed Backspace"},
  };
}

class TextFile : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFile, GivesItsResultInBothEditions) {
  const TextCase& textCase = GetParam();
  TempTree tree;
  tree.Write("a.txt", textCase.bytes);
  std::vector<std::string> args = textCase.options;
  args.push_back("a.txt");
  const int exitCode = textCase.german.starts_with(" -- ") ? 1 : 0;

  RunResult german = RunProgram(kGerman, args, tree.root);
  EXPECT_EQ(ResultFields(german.out), Cp850(textCase.german));
  EXPECT_EQ(german.exitCode, exitCode);
  RunResult english = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(ResultFields(english.out),
            Cp850(textCase.english.empty() ? textCase.german : textCase.english));
  EXPECT_EQ(english.exitCode, exitCode);
}

std::string CaseName(const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, TextFile, ::testing::ValuesIn(KindCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Languages, TextFile, ::testing::ValuesIn(LanguageCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Flags, TextFile, ::testing::ValuesIn(FlagCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Blocks, TextFile, ::testing::ValuesIn(BlockCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Previews, TextFile, ::testing::ValuesIn(PreviewCases()), CaseName);

// Every case as a seed of the fuzzer.
KAVELIN_FUZZ_SEEDS(TextSeeds) {
  for (const auto& cases : {KindCases(), LanguageCases(), FlagCases(), BlockCases(), PreviewCases()}) {
    for (const TextCase& textCase : cases) {
      WriteFuzzSeed("text-" + textCase.name, 0, textCase.bytes);
    }
  }
}

}  // namespace
}  // namespace kavelin::e2e
