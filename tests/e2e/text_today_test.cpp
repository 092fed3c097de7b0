// Today's texts end to end: UTF-16 and UTF-32 in both byte orders, with
// and without their byte order mark; UTF-8 texts with their characters and
// scripts; today's languages, a short and a long text of each, and texts
// of those languages without such evidence, which keep the kind that the
// older tests give them. Every case runs through both programs with
// --utf8, where the lines are UTF-8, and compares the result fields of its
// line; a few also in code page 850 and in the --json record.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/json_lines.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

const std::string kNameColumn = "a       .txt";

// The bytes behind the name column on the line of a.txt, without the line
// end (LF under --utf8, CR LF in code page 850).
std::string ResultFields(const std::string& out) {
  const std::size_t name = out.find("\n" + kNameColumn);
  if (name == std::string::npos) return "<no line>";
  const std::size_t begin = name + 1 + kNameColumn.size();
  std::size_t end = out.find('\n', begin);
  if (end == std::string::npos) end = out.size();
  if (end > begin && out[end - 1] == '\r') --end;
  return out.substr(begin, end - begin);
}

struct TodayTextCase {
  TodayTextCase(std::string caseName, std::string fixture, std::string germanFields,
                std::string englishFields = {})
      : name(std::move(caseName)), bytes(std::move(fixture)), german(std::move(germanFields)),
        english(std::move(englishFields)) {}
  std::string name;
  std::string bytes;
  std::string german;   // result fields as --utf8 shows them
  std::string english;  // empty: the same as the German ones
};

std::ostream& operator<<(std::ostream& out, const TodayTextCase& textCase) {
  return out << textCase.name;
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Twelve comment lines (720 bytes), as the licence that heads many files;
// today's language shows only after the first block.
std::string Licence(int times, const std::string& marker = "#") {
  std::string lines;
  for (int i = 0; i < 12; ++i) {
    lines += marker + " Kavelin tells the kind of a file by its contents, line " +
             (i < 10 ? "0" : "") + std::to_string(i) + ".\n";
  }
  return Repeated(lines, times);
}

// The text in UTF-16 or UTF-32 (the characters here are all in the basic
// plane), with the byte order mark in front when asked.
enum class Wide { Utf16Le, Utf16Be, Utf32Le, Utf32Be };
std::string Encoded(const std::u16string& text, Wide wide, bool mark) {
  std::string bytes;
  const bool four = wide == Wide::Utf32Le || wide == Wide::Utf32Be;
  const bool little = wide == Wide::Utf16Le || wide == Wide::Utf32Le;
  auto unit = [&](char16_t c) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>(c >> 8);
    if (little) {
      bytes += low;
      bytes += high;
      if (four) bytes += std::string(2, '\0');
    } else {
      if (four) bytes += std::string(2, '\0');
      bytes += high;
      bytes += low;
    }
  };
  if (mark) unit(u'\uFEFF');
  for (char16_t c : text) unit(c);
  return bytes;
}

std::vector<TodayTextCase> LanguageCases() {
  return {
      {"Python", "import os\nimport sys\n\ndef main():\n    return 0\n",
       " Text - Python (PY)7bit Unix \"import os import sys def main():\""},
      {"Perl", "package Kavelin::Tool;\nuse strict;\nuse warnings;\n\nsub run {\n    my ($self) = @_;\n}\n1;\n",
       " Text - Perl (PL)7bit Unix \"package Kavelin:Tool;use strict;us\""},
      {"Ruby", "require 'json'\n\nclass Tool < Base\n  attr_reader :name\n\n  def run\n  end\nend\n",
       " Text - Ruby (RB)7bit Unix \"require 'json' class Tool < Base a\""},
      {"Php", "<?php\necho 'hi';\n",
       " Text - PHP (PHP)7bit Unix \"php echo 'hi';\""},
      {"JavaScript", "'use strict';\nconst fs = require('fs');\nmodule.exports = {};\n",
       " Text - JavaScript (JS)7bit Unix \"use strict';const fs = requi\""},
      {"TypeScript", "import { x } from './x';\nexport interface Tool {\n  name: string;\n}\n",
       " Text - TypeScript (TS)7bit Unix \"import { x } from './x';expo\""},
      {"Java", "package org.kavelin;\n\nimport java.util.List;\n\npublic class Tool extends Base {\n}\n",
       " Text - Java (JAVA)7bit Unix \"package org.kavelin;import java.\""},
      {"CSharp", "using System;\nusing System.IO;\n\nnamespace Kavelin.Tools\n{\n    public class Tool { public string Name { get; set; } }\n}\n",
       " Text - C# (CS)7bit Unix \"using System;using System.IO;namespa\""},
      {"Go", "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Println(\"hi\")\n}\n",
       " Text - Go (GO)7bit Tab.Unix \"package main import \"fmt\" func \""},
      {"Rust", "use std::io;\n\nfn main() {\n    let mut x = 1;\n}\n",
       " Text - Rust (RS)7bit Unix \"use std:io;fn main(){ let mut x = \""},
      {"Lua", "local M = {}\n\nlocal function helper(x)\n  return x\nend\n\nfunction M.run(x)\n  return helper(x)\nend\n\nreturn M\n",
       " Text - Lua (LUA)7bit Unix \"local M = {} local function helper\""},
      {"Tcl", "package require Tk\n\nproc greet {name} {\n    puts \"Hello $name\"\n}\n",
       " Text - Tcl (TCL)7bit Unix \"package require Tk proc greet {nam\""},
      {"Shell", "if [ -n \"$1\" ]; then\n  echo hi\nfi\nfor f in *; do\n  echo $f\ndone\n",
       " Text - Shell-Skript (SH)7bit Unix \"if [-n \"$1\" ];then echo hi\"",
       " Text - Shell script (SH)7bit Unix \"if [-n \"$1\" ];then echo hi\""},
      {"Makefile", ".PHONY: all\nall: kav\n\tcc -o kav kav.c\n",
       " Text - Makefile 7bit Tab.Unix \"PHONY: all all: kav cc-o kav k\""},
      {"CMake", "cmake_minimum_required(VERSION 3.16)\nproject(Kavelin)\n",
       " Text - CMake 7bit Unix \"cmake_minimum_required(VERSION 3.16)pr\""},
      {"Yaml", "name: kavelin\nbuild:\n  steps:\n    - make\n    - test\n",
       " Text - YAML (YAML)7bit Unix \"name: kavelin build: steps:-make\""},
      {"Toml", "[package]\nname = \"kavelin\"\nversion = \"1.0\"\n",
       " Text - TOML (TOML)7bit Unix \"package] name = \"kavelin\" versio\""},
      {"Markdown", "# Kavelin\n\nTells the kind of a file. See [the manual](https://example.org/manual).\n\n```\nkavelin -s /\n```\n",
       " Text - Markdown (MD)engl.7bit Unix \"Kavelin Tells the kind of\""},
      {"ReStructuredText", "Kavelin\n=======\n\n.. note::\n\n   Tells the kind of a file.\n",
       " Text - reStructuredText (RST)engl.7bit Unix \"Kavelin = .note:\""},
      {"Tex", "\\documentclass{article}\n\\begin{document}\nHallo\n\\end{document}\n",
       " Text - TeX (TEX)7bit Unix \"documentclass{article} \\begin{docu\""},
      {"Sql", "CREATE TABLE files (id INTEGER PRIMARY KEY);\nINSERT INTO files VALUES (1);\n",
       " Text - SQL (SQL)7bit Unix \"CREATE TABLE files (id INTEGER PRI\""},
      {"Diff", "--- a/kav.c\n+++ b/kav.c\n@@ -1,2 +1,2 @@\n-int x;\n+int y;\n",
       " Text - Diff (DIFF)7bit Unix \"a/kav.c + b/kav.c @-1,2 +1,2 @-i\""},
      {"EmacsModeline", "# -*- mode: python -*-\nx = 1\n",
       " Text - Python (PY)7bit Unix \"mode: python-*-x = 1\""},
      {"VimModeline", "print 1;\n# vim: set ft=perl:\n",
       " Text - Perl (PL)7bit Unix \"print 1;# vim: set ft=perl:\""},
  };
}

// Long texts: the evidence after a licence, beyond the first block.
std::vector<TodayTextCase> LongCases() {
  return {
      {"PythonAfterLicence", Licence(1) + "\nfrom os import path\n\nclass Tool(object):\n    pass\n" + Repeated("x = 1\n", 300),
       " Text - Python (PY)engl.7bit Unix \"Kavelin tells the kind of a\""},
      {"PerlAfterLicence", Licence(1) + "\npackage Kavelin::Tool;\nuse strict;\n" + Repeated("# more\n", 300),
       " Text - Perl (PL)engl.7bit Unix \"Kavelin tells the kind of a f\""},
      {"JavaScriptAfterComment", "/*\n" + Licence(1, " *") + " */\n'use strict';\nconst fs = require('fs');\n" + Repeated("x();\n", 400),
       " Text - JavaScript (JS)engl.7bit Unix \"Kavelin tells the kind \""},
      {"ShellInALaterBlock", Licence(3) + "if [ -z \"$x\" ]; then\n  exit 1\nfi\n" + Repeated("true\n", 300),
       " Text - Shell-Skript (SH)engl.7bit Unix \"Kavelin tells the kin\"",
       " Text - Shell script (SH)engl.7bit Unix \"Kavelin tells the kin\""},
      {"CjkLong", Repeated("你好世界", 40) + "\n",
       " Text - CJK UTF-8 Unix \"你好世界你好世界你好世界你好世界你好世\""},
  };
}

// Texts of today's languages without their evidence (one construct or
// none): the older kind tests name them as before.
std::vector<TodayTextCase> DescribedKindCases() {
  return {
      {"PythonAssembler", "print('it ends here')\n",
       " Text - Assembler 7bit Unix \"print('it ends here')\""},
      {"PerlPascal", "print \"{$x}\\n\";\n",
       " Text - Pascal(Turbo)7bit Unix \"print \"{$x}\\n\";\""},
      {"RubyC", "puts \"hello\"  # void\n",
       " Text - C 7bit Unix \"puts \"hello\" # void\""},
      {"JavaScriptC", "/* x */\nalert(1);\n",
       " Text - C 7bit Unix \"x */ alert(1);\""},
      {"ShellBatch", "echo hello\n",
       " Text - Batch 7bit Unix \"echo hello\""},
      {"MakeRuleMakefile", "all:\n\t$(CC) kav.c\n",
       " Text - makefile 7bit Tab.Unix \"all: $(CC)kav.c\""},
      {"SqlC", "/* q */\nSELECT 1;\n",
       " Text - C 7bit Unix \"q */ SELECT 1;\""},
      {"YamlOneKey", "key: value\n",
       " Text - 7bit Unix \"key: value\""},
      {"IniStaysInit", "[core]\nbare = false\n",
       " Text - Init. \"[core] bare = false\""},
      {"MarkdownHeadingAlone", "# Title\n",
       " Text - 7bit Unix \"Title\""},
      {"TclPascal", "set x {$y}\n",
       " Text - Pascal(Turbo)7bit Unix \"set x {$y}\""},
      {"CStaysC", "#include <stdio.h>\n#define X 1\nint main(void) { return 0; }\n",
       " Text - C 7bit Unix \"include <stdio.h> #define X 1 int main(voi\""},
  };
}

std::vector<TodayTextCase> StructuredCases() {
  return {
      {"JsonArrayNotInit", "[\n  {\"name\": \"kavelin\"},\n  {\"name\": \"file\"}\n]\n",
       " Text - JSON-Daten (JSON)7bit Unix \"name\": \"kavelin\"},{\"name\":\"",
       " Text - JSON data (JSON)7bit Unix \"name\": \"kavelin\"},{\"name\": \""},
      {"JsonNumbers", "[1, 2, 3]\n",
       " Text - JSON-Daten (JSON)7bit Unix \"[1,2,3]\"",
       " Text - JSON data (JSON)7bit Unix \"[1,2,3]\""},
      {"XmlWithTitleNotHtml", "<?xml version=\"1.0\"?>\n<book><title>Kavelin</title></book>\n",
       " Text - XML-Dokument (XML)7bit Unix \"xml version=\"1.0\"?> <book\"",
       " Text - XML document (XML)7bit Unix \"xml version=\"1.0\"?> <book\""},
      {"XhtmlStaysHtml", "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<html><head><title>Kav</title></head></html>\n",
       " Text - HTML 7bit Unix \"Kav\""},
      {"XmlUtf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>Grüßé café été à ñoño</a>\n",
       " Text - XML-Dokument (XML)dt.UTF-8 Unix \"xml version=\"1.0\" en\"",
       " Text - XML document (XML)dt.UTF-8 Unix \"xml version=\"1.0\" en\""},
      // XML in Latin-1 is no HTML and no Wordstar.
      {"XmlLatin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>caf\xE9 \xE9t\xE9 d\xE9j\xE0 vu bient\xF4t fran\xE7" "ais</a>\n",
       " Text - XML-Dokument (XML)Unix \"xml version=\"1.0\" encoding=\"IS\"",
       " Text - XML document (XML)Unix \"xml version=\"1.0\" encoding=\"IS\""},
  };
}

std::vector<TodayTextCase> Utf8Cases() {
  return {
      {"German", "Grüße aus Köln und der Welt\n",
       " Text - dt.UTF-8 Unix \"Grüße aus Köln und der Welt\""},
      {"UmlautsOnly", "Äpfel, Öl, Übung\n",
       " Text - dt.UTF-8 Unix \"Äpfel,Öl,Übung\""},
      {"Cyrillic", "Привет, мир! Это текст.\n",
       " Text - kyrillisch UTF-8 Unix \"Привет,мир! Это текст.\"",
       " Text - Cyrillic UTF-8 Unix \"Привет,мир! Это текст.\""},
      {"Greek", "Καλημέρα κόσμε\n",
       " Text - griechisch UTF-8 Unix \"Καλημέρα κόσμε\"",
       " Text - Greek UTF-8 Unix \"Καλημέρα κόσμε\""},
      {"Arabic", "مرحبا بالعالم\n",
       " Text - arabisch UTF-8 Unix \"مرحبا بالعالم\"",
       " Text - Arabic UTF-8 Unix \"مرحبا بالعالم\""},
      {"Hebrew", "שלום עולם\n",
       " Text - hebräisch UTF-8 Unix \"שלום עולם\"",
       " Text - Hebrew UTF-8 Unix \"שלום עולם\""},
      {"Chinese", "你好，世界。这是一个文本。\n",
       " Text - CJK UTF-8 Unix \"你好，世界。这是一个文本。\""},
      {"Japanese", "こんにちは世界\n",
       " Text - CJK UTF-8 Unix \"こんにちは世界\""},
      {"Korean", "안녕하세요 세계\n",
       " Text - Hangul UTF-8 Unix \"안녕하세요 세계\""},
      {"EnglishInABox", "┌────┐\n│ the box │\n└────┘\n",
       " Text - engl.UTF-8 Unix \"the box │ └──┘\""},
      {"BulgarianInABox", "╔══╗ Здравей, свят! ║\n",
       " Text - kyrillisch UTF-8 Unix \"Здравей,свят! ║\"",
       " Text - Cyrillic UTF-8 Unix \"Здравей,свят! ║\""},
      {"ByteOrderMark", "\xEF\xBB\xBF" "The text and its mark\n",
       " Text - engl.UTF-8 Unix \"The text and its mark\""},
      // Words that end in a letter of two bytes, as Wordstar's do: UTF-8
      // all the same.
      {"Utf8NotWordstar",
       "a b c d e f g h i j k café a b c d e f g h i j été a b c d e f g h déjà \n",
       " Text - UTF-8 Unix \"a b c d e f g h i j k café a b c d e f g h\""},
      // A letter cut off by the end of the first block of a longer file (the
      // preview shortens runs, as every preview does).
      {"Utf8CutAtTheBlockEnd", "ü" + std::string(597, 'a') + "ü and more\n",
       " Text - UTF-8 einzige Zeile \"üaa\"", " Text - UTF-8 one line only \"üaa\""},
      // A text in code page 850 is no UTF-8: the described rules stay.
      {"Cp850StaysEightBit", "Gr\x81\xE1" "e aus K\x94ln\n", " Text - dt.7bit Unix \"Grüße aus Köln\""},
  };
}

const std::u16string kHello = u"Hello the world\r\n";

std::vector<TodayTextCase> WideCases() {
  return {
      {"Utf16LeWithMark", Encoded(kHello, Wide::Utf16Le, true), " Text - engl.UTF-16LE \"Hello the world\""},
      {"Utf16BeWithMark", Encoded(kHello, Wide::Utf16Be, true), " Text - engl.UTF-16BE \"Hello the world\""},
      {"Utf16Le", Encoded(kHello, Wide::Utf16Le, false), " Text - engl.UTF-16LE \"Hello the world\""},
      {"Utf16Be", Encoded(kHello, Wide::Utf16Be, false), " Text - engl.UTF-16BE \"Hello the world\""},
      {"Utf32LeWithMark", Encoded(u"Hello the world\n", Wide::Utf32Le, true),
       " Text - engl.UTF-32LE Unix \"Hello the world\""},
      {"Utf32BeWithMark", Encoded(u"Hello the world\n", Wide::Utf32Be, true),
       " Text - engl.UTF-32BE Unix \"Hello the world\""},
      {"Utf32Le", Encoded(u"Hello the world\n", Wide::Utf32Le, false),
       " Text - engl.UTF-32LE Unix \"Hello the world\""},
      {"Utf32Be", Encoded(u"Hello the world\n", Wide::Utf32Be, false),
       " Text - engl.UTF-32BE Unix \"Hello the world\""},
      {"Utf16Cyrillic", Encoded(u"Привет, мир!\r\n", Wide::Utf16Le, true),
       " Text - kyrillisch UTF-16LE \"Привет,мир!\"", " Text - Cyrillic UTF-16LE \"Привет,мир!\""},
      // FF FE 23 00: the header of an MPEG-1 Layer I frame of 72 bytes, the
      // whole file; a UTF-16 text all the same.
      {"Utf16LooksLikeMpeg", Encoded(u"#include <stdio.h>\r\n#define XY 12\r\n", Wide::Utf16Le, true),
       " Text - UTF-16LE \"include <stdio.h> #define XY 12\""},
      // A lone surrogate behind the mark: no text.
      {"Utf16LoneSurrogate", std::string("\xFF\xFE\x00\xD8\x41\x00\x00\xD8\x41\x00", 10),
       " -- Unbek.Dateiart: \"FF FE 00 D8 41 00 00 D8 41  Länge:10\"",
       " -- Unknown filetype: \"FF FE 00 D8 41 00 00 D8 41  Len:10\""},
      // Zeros at every other place, but control characters between them.
      {"ZerosBetweenControls", std::string("\x01\x00\x05\x00\x03\x00\x41\x00\x01\x00\x05\x00\x03\x00\x41\x00", 16),
       " -- Unbek.Dateiart: \"01 00 05 00 03 00 41 00 01  Länge:16\"",
       " -- Unknown filetype: \"01 00 05 00 03 00 41 00 01  Len:16\""},
  };
}

class TodayText : public ::testing::TestWithParam<TodayTextCase> {};

TEST_P(TodayText, GivesItsResultInBothEditions) {
  const TodayTextCase& textCase = GetParam();
  TempTree tree;
  tree.Write("a.txt", textCase.bytes);
  const std::vector<std::string> args = {"--utf8", "a.txt"};
  const int exitCode = textCase.german.starts_with(" -- ") ? 1 : 0;

  RunResult german = RunProgram(kGerman, args, tree.root);
  EXPECT_EQ(ResultFields(german.out), textCase.german);
  EXPECT_EQ(german.exitCode, exitCode);
  RunResult english = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(ResultFields(english.out), textCase.english.empty() ? textCase.german : textCase.english);
  EXPECT_EQ(english.exitCode, exitCode);
}

std::string CaseName(const ::testing::TestParamInfo<TodayTextCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Languages, TodayText, ::testing::ValuesIn(LanguageCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(LongTexts, TodayText, ::testing::ValuesIn(LongCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(DescribedKinds, TodayText, ::testing::ValuesIn(DescribedKindCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Structured, TodayText, ::testing::ValuesIn(StructuredCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Utf8, TodayText, ::testing::ValuesIn(Utf8Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Wide, TodayText, ::testing::ValuesIn(WideCases()), CaseName);

// Files that iconv wrote: a subtitle in UTF-16 with its byte order mark,
// a Cyrillic text in UTF-32 without one.
TEST(TodayTextFixtures, WrittenByIconv) {
  const std::pair<std::string, std::string> cases[] = {
      {"subtitle-utf16.srt", " Text - dt.UTF-16LE \"Untertitel für den Film und die Welt\""},
      {"cyrillic-utf32be.txt", " Text - kyrillisch UTF-32BE Unix \"Привет,мир\""},
  };
  for (const auto& [name, fields] : cases) {
    TempTree tree;
    tree.Write("a.txt", ReadFixture("text/" + name));
    const RunResult run = RunProgram(kGerman, {"--utf8", "a.txt"}, tree.root);
    EXPECT_EQ(ResultFields(run.out), fields) << name;
  }
}

// In code page 850 the result's own texts are code page 850; the preview
// keeps the file's UTF-8, as names of files are kept.
TEST(TodayTextCp850, ThePreviewKeepsItsUtf8) {
  TempTree tree;
  tree.Write("a.txt", "Привет, мир!\n");
  RunResult german = RunProgram(kGerman, {"a.txt"}, tree.root);
  EXPECT_EQ(ResultFields(german.out), " Text - kyrillisch UTF-8 Unix \"Привет,мир!\"");
  tree.Write("a.txt", Encoded(u"Grüße aus Köln\r\n", Wide::Utf16Be, true));
  german = RunProgram(kGerman, {"a.txt"}, tree.root);
  EXPECT_EQ(ResultFields(german.out), Cp850(" Text - dt.UTF-16BE \"") + "Grüße aus Köln\"");
}

// The record of --json: the description as the line has it, the preview's
// characters in "text".
TEST(TodayTextJson, NamesEncodingScriptAndLanguage) {
  TempTree tree;
  tree.Write("a.txt", "Привет, мир!\n");
  tree.Write("b.txt", Encoded(u"Hello the world\r\n", Wide::Utf16Le, true));
  tree.Write("c.py", "import os\n\ndef main():\n    pass\n");
  const RunResult run = RunProgram(kEnglish, {"--json", "a.txt", "b.txt", "c.py"}, tree.root);
  const JsonLines lines = ParseJsonLines(run.out);
  ASSERT_TRUE(lines.valid) << lines.problem;
  std::map<std::string, JsonRecord> byName;
  for (const JsonRecord& record : lines.records) {
    const std::string path = Field(record, "path");
    if (Field(record, "type") == "file") byName[path.substr(path.rfind('/') + 1)] = record;
  }
  ASSERT_EQ(byName.size(), 3u);
  EXPECT_EQ(Field(byName["a.txt"], "description"), "Cyrillic UTF-8 Unix");
  EXPECT_EQ(Field(byName["a.txt"], "text"), "Привет,мир!");
  EXPECT_EQ(Field(byName["a.txt"], "category"), "text");
  EXPECT_EQ(Field(byName["b.txt"], "description"), "engl.UTF-16LE");
  EXPECT_EQ(Field(byName["b.txt"], "text"), "Hello the world");
  EXPECT_EQ(Field(byName["c.py"], "description"), "Python (PY)7bit Unix");
}

// Every case as a seed of the fuzzer.
KAVELIN_FUZZ_SEEDS(TodayTextSeeds) {
  for (const auto& cases : {LanguageCases(), LongCases(), DescribedKindCases(), StructuredCases(),
                            Utf8Cases(), WideCases()}) {
    for (const TodayTextCase& textCase : cases) {
      WriteFuzzSeed("today-text-" + textCase.name, 0, textCase.bytes);
    }
  }
}

}  // namespace
}  // namespace kavelin::e2e
