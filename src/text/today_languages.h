// Today's programming and markup languages, named by strong evidence only:
// a modeline, or constructs that only one language has, at least two of
// them (never a single word). Asked before the older kind tests; a text
// without such evidence is left to them.
#pragma once

#include <cstdint>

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
};

// Adds what the n bytes of a block show. fileStart: the block begins the
// file (its first line is whole, a modeline may stand there); fileEnd: the
// block ends with the file (its last line is whole).
void GatherLanguageEvidence(const unsigned char* block, int n, bool fileStart, bool fileEnd,
                            LanguageEvidence& evidence);

// The language the evidence names unambiguously, or None.
Language EvidentLanguage(const LanguageEvidence& evidence);

// The kind text of a language ("Python (PY)").
support::Text LanguageKind(Language language);

// The language a modeline or an interpreter name stands for ("python3",
// "perl", "sh", "make"), or None.
Language LanguageOfName(std::string_view name);

}  // namespace kavelin::text
