// Today's programming and markup languages, named by strong evidence only:
// a modeline, or constructs that only one language has, at least two of
// them (never a single word). Asked before the older kind tests; a text
// without such evidence is left to them.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/text.h"

namespace kavelin::text {

enum class Language : std::uint8_t {
  Python, Perl, Ruby, Php, JavaScript, TypeScript, Java, CSharp, Go, Rust, Lua, Tcl, Shell,
  Makefile, CMake, Yaml, Toml, Markdown, Rst, Tex, Sql, Diff,
  // Not named here, but their constructs speak against the others: C and
  // C++ (the preprocessor), and HTML (its elements).
  C, Html,
  Count,
  None = Count
};

// What the blocks of a text have shown so far: for each language the
// distinct constructs seen (one bit each) and whether one of them decides
// alone (a modeline, "<?php", "cmake_minimum_required", ...).
struct LanguageEvidence {
  std::uint32_t constructs[static_cast<int>(Language::Count)] = {};
  bool decisive[static_cast<int>(Language::Count)] = {};
  // Where the last block ended, for a block that goes on from there: in a
  // comment of C, in a docstring (its quote character), in a fenced block,
  // in a literal block (its indentation).
  bool openComment = false;
  char openDocstring = 0;
  bool openFence = false;
  int openLiteral = -1;
};

// Where a block begins: at the start of the file (a modeline may stand in
// its first lines), where the block before stopped (at the start of a
// line, in the state that block left), or anywhere (its first line is cut).
enum class BlockStart : std::uint8_t { File, Continued, Anywhere };

// Adds what the n bytes of a block show; fileEnd: the block ends with the
// file (its last line is whole). Returns where the lines looked at end:
// the start of the last line, cut off by the block's end, or n.
int GatherLanguageEvidence(const unsigned char* block, int n, BlockStart start, bool fileEnd,
                           LanguageEvidence& evidence);

// The language the evidence names unambiguously, or None.
Language EvidentLanguage(const LanguageEvidence& evidence);

// The text shows itself to be C or C++ (or HTML): no later block can make
// it one of today's languages, and none needs to be looked at for them.
bool EvidenceSettled(const LanguageEvidence& evidence);

// The kind text of a language ("Python (PY)").
support::Text LanguageKind(Language language);

// The language a modeline or an interpreter name stands for ("python3",
// "perl", "sh", "make"), or None.
Language LanguageOfName(std::string_view name);

}  // namespace kavelin::text
