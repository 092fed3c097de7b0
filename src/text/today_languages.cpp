// Today's languages, told by the constructs that stand at the start of
// their lines. Each line of a block is looked at once, by its first byte
// after the indentation; most lines of most texts are dropped at that byte.
//
// A construct is a whole shape, never a word alone:
//   Python      "def f(...):", "from m import n", "import m", "class C(...):",
//               "elif ...:", "except ...:", "if __name__ == " (decides)
//   Perl        "use strict;", "use Mod::Name;", "my $x", "sub f {",
//               "package Mod::Name;", "=head1" (POD), "__END__"
//   Ruby        "require_relative", "class C < D", "attr_reader :x",
//               "module Name", "def f" without the colon of Python,
//               "# frozen_string_literal:" (decides)
//   PHP         "<?php" (decides), "namespace A\B;", "use A\B;"
//   JavaScript  "'use strict';", "module.exports", "x = require('m')",
//               "import x from 'm'", "export default", "const x = "
//   TypeScript  "interface I {", "export type", "declare ", "x: string"
//   Java        "package a.b;", "import a.b.C;", "public class", "@Override"
//   C#          "using System;", "namespace A.B", "{ get; set; }", "#region"
//   Go          "package name", "func f(", "func (r T) f(", "import ("
//   Rust        "fn f(", "use std::", "let mut ", "impl T", "#[derive(",
//               "pub struct", "mod name;"
//   Lua         "local function", "local x = ", "--[[", "function M.f("
//   Tcl         "proc f {...} {", "package require", "namespace eval",
//               "exec tclsh" (decides)
//   shell       "fi", "done", "esac", "...; then", "...; do", "case x in"
//   Makefile    ".PHONY:" (decides), "ifeq (", "X := ", rules with TAB
//               recipes, "include $(...)"
//   CMake       "cmake_minimum_required(" (decides), "#[[", commands
//               such as "set(", "if(", "add_library(", "endif()"
//   YAML        a whole block of "key:", "key: value" and "- item" lines,
//               nested at least once; "%YAML" (decides)
//   TOML        a whole block of "[table]" and "key = value" lines with
//               typed values, a string or an array among them
//   Markdown    "```" fences, "# Heading" between empty lines, "[text](url)"
//   reST        ".. directive::", ".. _label:", title underlines
//   TeX         "\documentclass" (decides), "\usepackage", "\begin{", ...
//   SQL         statements: "CREATE TABLE", "INSERT INTO", "SELECT ... FROM"
//   diff        "--- a" then "+++ b", "@@ -1,2 +1,3 @@", "diff --git"
// The preprocessor of C and C++ and the elements of HTML count too: they
// are named by the older kind tests, but they speak against the others.
//
// A modeline in the first lines ("-*- mode: python -*-", "vim: ft=perl")
// decides alone.
//
// What code holds as text is no evidence: comments of C ("/*" to "*/"),
// Python's docstrings, the fenced blocks of Markdown and the literal blocks
// of reStructuredText (after "::") are stepped over, also where a block
// goes on from the one before. Most lines are dropped at their first byte
// (comments, punctuation, digits), and once C shows, no more is looked at.
#include "text/today_languages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "texts/texts.h"

namespace kavelin::text {

namespace {

using L = Language;

constexpr int kModelineLines = 5;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// The characters that underline a title in reStructuredText (Markdown
// takes "=" and "-").
bool IsAdornment(char c) {
  switch (c) {
    case '=': case '-': case '~': case '^': case '"': case '\'': case '`': case '#': case '*':
    case '+': case ':': case '.':
      return true;
    default:
      return false;
  }
}

// First bytes of lines that no construct begins with: comments of C and
// its kind, and the punctuation and digits of code.
bool IsQuiet(char c) {
  switch (c) {
    case '/': case '*': case '{': case '(': case ')': case ';': case ',': case '&': case '|':
    case '!': case '?': case '~': case '^': case '>': case ':':
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8':
    case '9':
      return true;
    default:
      return false;
  }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The identifier at the start of text ("" when none).
std::string_view Identifier(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && IsWordChar(text[end])) ++end;
  return text.substr(0, end);
}

// The text after prefix, when text starts with it.
bool After(std::string_view text, std::string_view prefix, std::string_view& rest) {
  if (!text.starts_with(prefix)) return false;
  rest = text.substr(prefix.size());
  return true;
}

// A line: its text without indentation and trailing blanks, and its
// indentation in columns (a tab counting as one).
struct Line {
  std::string_view text;
  int indent = 0;
  bool tabIndent = false;
};

// A name of the form "A::B::C" (Perl modules) or "a.b.c" (Java packages):
// identifiers joined by the separator, at least joined once when needJoin.
bool IsJoinedName(std::string_view text, std::string_view separator, bool needJoin) {
  int parts = 0;
  while (true) {
    const std::string_view word = Identifier(text);
    if (word.empty()) return false;
    ++parts;
    text.remove_prefix(word.size());
    if (!text.starts_with(separator)) break;
    text.remove_prefix(separator.size());
  }
  return text.empty() && (!needJoin || parts > 1);
}

// The mode names of modelines and the interpreters of "#!" lines.
struct NamedLanguage {
  std::string_view name;
  Language language;
};
constexpr NamedLanguage kLanguageNames[] = {
    {"python", L::Python}, {"python2", L::Python}, {"python3", L::Python}, {"py", L::Python},
    {"perl", L::Perl}, {"cperl", L::Perl}, {"ruby", L::Ruby}, {"php", L::Php},
    {"javascript", L::JavaScript}, {"js", L::JavaScript}, {"node", L::JavaScript},
    {"nodejs", L::JavaScript}, {"typescript", L::TypeScript}, {"ts", L::TypeScript},
    {"java", L::Java}, {"csharp", L::CSharp}, {"cs", L::CSharp}, {"go", L::Go},
    {"rust", L::Rust}, {"lua", L::Lua}, {"tcl", L::Tcl}, {"tclsh", L::Tcl}, {"wish", L::Tcl},
    {"sh", L::Shell}, {"shell-script", L::Shell}, {"bash", L::Shell}, {"zsh", L::Shell},
    {"ksh", L::Shell}, {"dash", L::Shell}, {"makefile", L::Makefile}, {"make", L::Makefile},
    {"makefile-gmake", L::Makefile}, {"cmake", L::CMake}, {"yaml", L::Yaml}, {"toml", L::Toml},
    {"markdown", L::Markdown}, {"gfm", L::Markdown}, {"rst", L::Rst}, {"tex", L::Tex},
    {"latex", L::Tex}, {"plaintex", L::Tex}, {"sql", L::Sql}, {"diff", L::Diff},
};

// The kind texts that both editions share.
constexpr std::string_view kKindTexts[] = {
    "Python (PY)", "Perl (PL)", "Ruby (RB)", "PHP (PHP)", "JavaScript (JS)",
    "TypeScript (TS)", "Java (JAVA)", "C# (CS)", "Go (GO)", "Rust (RS)", "Lua (LUA)",
    "Tcl (TCL)", "", "Makefile", "CMake", "YAML (YAML)", "TOML (TOML)", "Markdown (MD)",
    "reStructuredText (RST)", "TeX (TEX)", "SQL (SQL)", "Diff (DIFF)",
};
static_assert(std::size(kKindTexts) == static_cast<std::size_t>(L::C));

// Where the bytes stand in the text from position from on, or -1; the
// search goes by the byte at anchor, the rarest of them in most texts.
int Find(std::string_view text, std::string_view bytes, int from, std::size_t anchor = 0) {
  const char* begin = text.data();
  const char* p = begin + from + static_cast<int>(anchor);
  const char* end = begin + text.size();
  const char rare = bytes[anchor];
  while (p < end) {
    const void* found = std::memchr(p, rare, static_cast<std::size_t>(end - p));
    if (found == nullptr) return -1;
    const char* at = static_cast<const char*>(found) - anchor;
    if (at >= begin + from && at + bytes.size() <= end &&
        std::memcmp(at, bytes.data(), bytes.size()) == 0) {
      return static_cast<int>(at - begin);
    }
    p = static_cast<const char*>(found) + 1;
  }
  return -1;
}

bool Holds(std::string_view text, std::string_view bytes, std::size_t anchor = 0) {
  return Find(text, bytes, 0, anchor) >= 0;
}

// The line ends of a block, found 16 bytes at a time where the processor
// can (every x86-64 processor can).
class LineEnds {
 public:
  LineEnds(const char* p, int n) : p_(p), n_(n) {}

  // The position of the first line feed at or after at, or n.
  int Next(int at) {
    while (true) {
      if (at >= chunk_ && at < chunk_ + 64) {
        const std::uint64_t here = mask_ >> (at - chunk_);
        if (here != 0) return std::min(at + std::countr_zero(here), n_);
        at = chunk_ + 64;
      }
      if (at >= n_) return n_;
      Load(at);
    }
  }

 private:
  // The line feeds of the 64 bytes from at as bits (past n: none).
  void Load(int at) {
    chunk_ = at;
    mask_ = 0;
    int i = 0;
#if defined(__x86_64__)
    for (; i + 16 <= 64 && at + i + 16 <= n_; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + at + i));
      const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
      mask_ |= static_cast<std::uint64_t>(bits) << i;
    }
#endif
    for (; i < 64 && at + i < n_; ++i) {
      if (p_[at + i] == '\n') mask_ |= std::uint64_t{1} << i;
    }
  }

  const char* p_;
  int n_;
  int chunk_ = -64;
  std::uint64_t mask_ = 0;
};

// Takes the evidence of one block, line by line.
class BlockScan {
 public:
  BlockScan(LanguageEvidence& evidence) : evidence_(evidence) {}

  int Scan(const char* p, int n, BlockStart start, bool fileEnd) {
    int at = 0;
    if (start == BlockStart::Continued) {
      if (evidence_.openDocstring != 0) {
        docQuote_ = evidence_.openDocstring == '"' ? "\"\"\"" : "'''";
      }
      inFence_ = evidence_.openFence;
      literalIndent_ = evidence_.openLiteral;
    } else if (start == BlockStart::Anywhere) {
      // The block begins somewhere in a line: that line is not whole.
      const void* lineEnd = std::memchr(p, '\n', static_cast<std::size_t>(n));
      if (lineEnd == nullptr) return n;
      at = static_cast<int>(static_cast<const char*>(lineEnd) - p) + 1;
    }
    // Rare shapes are looked for in the whole block first; lines are
    // searched for them only where the block holds them.
    const std::string_view block(p, static_cast<std::size_t>(n));
    links_ = Holds(block, "](");
    roles_ = Holds(block, ":`", 1);
    LineEnds ends(p, n);
    int modelineEnd = 0;  // the first lines, where a modeline may stand
    if (start == BlockStart::File) {
      for (int line = 0; line < kModelineLines && modelineEnd < n; ++line) {
        modelineEnd = ends.Next(modelineEnd) + 1;
      }
      modelineEnd = std::min(modelineEnd, n);
      const std::string_view first = block.substr(0, static_cast<std::size_t>(modelineEnd));
      if (!Holds(first, "-*-", 1) && !Holds(first, "vi:", 2) && !Holds(first, "vim:", 3) &&
          !Holds(first, "ex:", 2)) {
        modelineEnd = 0;
      }
    }
    if (start == BlockStart::Continued) inComment_ = evidence_.openComment;
    while (at < n) {
      if (inComment_) {
        // A comment of C and its kind holds no evidence: on to the line
        // after the one that ends it.
        const int close = Find(block, "*/", at, 1);
        if (close < 0) {
          at = n;
          break;
        }
        inComment_ = false;
        at = ends.Next(close) + 1;
        previous_ = Line{};
        previousEmpty_ = false;
        continue;
      }
      const int end = ends.Next(at);
      // The last line is whole only when the file ends with it.
      if (end >= n && !fileEnd) break;
      const Line line = ReadLine(p + at, end - at);
      if (line.text.starts_with("/*") && !Holds(line.text.substr(2), "*/", 1)) inComment_ = true;
      Take(line, at < modelineEnd);
      at = end + 1;
      // Once C or HTML shows, nothing more is needed.
      if (settled_) break;
    }
    Finish();
    evidence_.openComment = inComment_;
    evidence_.openDocstring = docQuote_.empty() ? 0 : docQuote_[0];
    evidence_.openFence = inFence_;
    evidence_.openLiteral = literalIndent_;
    return std::min(at, n);
  }

 private:
  static Line ReadLine(const char* p, int n) {
    Line line;
    int i = 0;
    while (i < n && IsBlank(p[i])) {
      if (p[i] == '\t') line.tabIndent = true;
      ++i;
    }
    line.indent = i;
    int end = n;
    while (end > i && (IsBlank(p[end - 1]) || p[end - 1] == '\r')) --end;
    line.text = std::string_view(p + i, static_cast<std::size_t>(end - i));
    return line;
  }

  void Add(L language, int construct) {
    if (language >= L::C) {
      const std::uint32_t bits =
          evidence_.constructs[static_cast<int>(language)] | std::uint32_t{1} << construct;
      settled_ = (bits & (bits - 1)) != 0;
    }
    // reStructuredText in a Python module is its docstrings'.
    if (language == L::Rst && (evidence_.constructs[static_cast<int>(L::Python)] >> 7 & 1) != 0) return;
    evidence_.constructs[static_cast<int>(language)] |= std::uint32_t{1} << construct;
  }
  void Decide(L language) {
    evidence_.decisive[static_cast<int>(language)] = true;
    Add(language, 31);
  }

  void Take(const Line& line, bool modelinePlace) {
    const std::string_view t = line.text;
    if (t.empty()) {
      EndOfParagraph();
      previous_ = line;
      previousEmpty_ = true;
      return;
    }
    indent_ = line.indent;
    if (modelinePlace) Modeline(t);
    if (inFence_) {
      // Inside a fenced block of Markdown the lines are code of any kind.
      if (t.starts_with("```")) inFence_ = false;
      previous_ = line;
      previousEmpty_ = false;
      return;
    }
    if (literalIndent_ >= 0) {
      // The literal block after a line ending in "::" (reStructuredText):
      // code of any kind, as far as it is indented further.
      if (line.indent > literalIndent_) {
        previous_ = line;
        previousEmpty_ = false;
        return;
      }
      literalIndent_ = -1;
    }
    if (!docQuote_.empty()) {
      // Inside a docstring of Python: text, often reStructuredText.
      if (t.find(docQuote_) != std::string_view::npos) docQuote_ = {};
      previous_ = line;
      previousEmpty_ = false;
      return;
    }
    const char first = t[0];
    if (!yamlBroken_ || !tomlBroken_) Structure(line);
    if (IsAdornment(first)) Underline(line);
    headingPending_ = false;
    // Lines of comments and of the punctuation of code begin no construct.
    const bool quiet = IsQuiet(first) && !(first == '*' && t.starts_with("***"));
    switch (quiet ? ' ' : first) {
      case '#': Hash(line); break;
      case '-': Dash(t); break;
      case '+': if (previousDashes_ && t.starts_with("+++ ")) Add(L::Diff, 0); break;
      case '@': At(t); break;
      case '<': Angle(line); break;
      case '.': Dot(t); break;
      case '=': Pod(t); break;
      case '%': if (t.starts_with("%YAML ") && line.indent == 0) Decide(L::Yaml); break;
      case '\\': Backslash(line); break;
      case '\'': case '"':
        if (t == "'use strict';" || t == "\"use strict\";" || t == "'use strict'" ||
            t == "\"use strict\"") {
          Add(L::JavaScript, 0);
        } else {
          Docstring(t, 0);
        }
        break;
      case '`': if (t.starts_with("```")) { inFence_ = true; Add(L::Markdown, 0); } break;
      case '[': Bracket(t); break;
      case '}': if (t.starts_with("} = require(")) Add(L::JavaScript, 2); break;
      case '*': if (t.starts_with("***************")) Add(L::Diff, 3); break;
      default:
        if (IsLower(first) || IsUpper(first) || first == '_') Word(line);
        break;
    }
    if (links_ || roles_) Links(t);
    if (t.ends_with("::")) literalIndent_ = line.indent;
    // A rule of make: "target: prerequisites", and a TAB before its recipe.
    if (line.tabIndent && line.indent == 1 && !previousEmpty_ && previous_.indent == 0 &&
        !previous_.text.empty() && IsRule(previous_.text)) {
      Add(L::Makefile, 3);
    }
    previousDashes_ = first == '-' && t.starts_with("--- ");
    previous_ = line;
    previousEmpty_ = false;
  }

  // A docstring of Python: three quotes begin the line; the lines up to the
  // three that close it are skipped.
  void Docstring(std::string_view t, std::size_t prefix) {
    const std::string_view quotes = t.substr(prefix, 3);
    if (quotes != "\"\"\"" && quotes != "'''") return;
    // A module's docstring stands at the left margin: the blocks after it
    // hold more of it, whose reStructuredText speaks for Python.
    Add(L::Python, indent_ == 0 ? 7 : 6);
    if (t.find(quotes, prefix + 3) == std::string_view::npos) docQuote_ = quotes;
  }

  // An empty line: a heading that stood between empty lines counts.
  void EndOfParagraph() {
    if (headingPending_) Add(L::Markdown, 1);
    headingPending_ = false;
  }

  void Finish() {
    // YAML and TOML are judged by the whole block.
    if (!yamlBroken_ && yamlEntries_ >= 3 && yamlNested_) {
      Add(L::Yaml, 0);
      Add(L::Yaml, 1);
    }
    if (!tomlBroken_ && tomlTyped_ && tomlTables_ >= 1 && tomlKeys_ >= 1) {
      Add(L::Toml, 0);
      Add(L::Toml, 1);
    }
  }

  // "-*- mode: python -*-", "-*- perl -*-", "vim: set ft=sh:", "vi: filetype=tcl".
  void Modeline(std::string_view t) {
    const std::size_t emacs = t.find("-*-");
    if (emacs != std::string_view::npos) {
      std::string_view inner = t.substr(emacs + 3);
      const std::size_t close = inner.find("-*-");
      if (close == std::string_view::npos) return;
      inner = inner.substr(0, close);
      std::size_t mode = inner.find("mode:");
      if (mode == std::string_view::npos) mode = inner.find("Mode:");
      std::string_view name;
      if (mode != std::string_view::npos) {
        name = inner.substr(mode + 5);
      } else if (inner.find(':') == std::string_view::npos) {
        name = inner;  // "-*- perl -*-": the mode alone
      }
      while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
      std::size_t end = 0;
      while (end < name.size() && (IsWordChar(name[end]) || name[end] == '-')) ++end;
      ModeName(name.substr(0, end));
      return;
    }
    static constexpr std::string_view kModelineMarkers[] = {"vim:", "vi:", "ex:"};
    for (std::string_view marker : kModelineMarkers) {
      const std::size_t at = t.find(marker);
      if (at == std::string_view::npos || (at > 0 && !IsBlank(t[at - 1]))) continue;
      const std::string_view settings = t.substr(at + marker.size());
      static constexpr std::string_view kModelineKeys[] = {"ft=", "filetype=", "syntax="};
      for (std::string_view key : kModelineKeys) {
        std::size_t k = settings.find(key);
        if (k == std::string_view::npos) continue;
        if (k > 0 && IsWordChar(settings[k - 1])) continue;
        std::string_view name = settings.substr(k + key.size());
        ModeName(Identifier(name));
        return;
      }
    }
  }

  void ModeName(std::string_view name) {
    const L language = LanguageOfName(name);
    if (language != L::None) Decide(language);
  }

  // YAML and TOML: whether every line of the block has their shape.
  void Structure(const Line& line) {
    const std::string_view t = line.text;
    if (t[0] == '#') return;  // comments of both
    // Inside a block scalar ("key: |") or a flow that goes on, any line
    // indented further belongs to it.
    if (yamlFreeIndent_ >= 0) {
      if (line.indent > yamlFreeIndent_) return;
      yamlFreeIndent_ = -1;
    }
    if (!yamlBroken_) YamlLine(line);
    if (!tomlBroken_) TomlLine(t);
  }

  void YamlLine(const Line& line) {
    std::string_view t = line.text;
    if (line.tabIndent) {
      yamlBroken_ = true;
      return;
    }
    if (t == "---" || t == "..." || t.starts_with("--- ")) return;
    int indent = line.indent;
    if (yamlOpenKey_ >= 0) {
      // The line after "key:" with no value: nested when indented further
      // (or a sequence at the same place).
      if (indent > yamlOpenKey_ || (indent == yamlOpenKey_ && (t == "-" || t.starts_with("- ")))) {
        yamlNested_ = true;
      }
      yamlOpenKey_ = -1;
    }
    while (t == "-" || t.starts_with("- ")) {
      ++yamlEntries_;
      if (t == "-") return;
      t.remove_prefix(2);
      indent += 2;
      while (!t.empty() && t[0] == ' ') {
        t.remove_prefix(1);
        ++indent;
      }
      if (t.empty()) return;
    }
    // A key: a plain word (letters, digits, "_-./$@") or a quoted one.
    std::size_t end = 0;
    if (t[0] == '"' || t[0] == '\'') {
      end = t.find(t[0], 1);
      if (end == std::string_view::npos) {
        yamlBroken_ = true;
        return;
      }
      ++end;
    } else {
      while (end < t.size() && (IsWordChar(t[end]) || t[end] == '-' || t[end] == '.' ||
                                t[end] == '/' || t[end] == '$' || t[end] == '@')) {
        ++end;
      }
    }
    if (end == 0 || end >= t.size() || t[end] != ':' ||
        (end + 1 < t.size() && t[end + 1] != ' ')) {
      // A sequence item may hold a plain value instead.
      if (indent != line.indent) return;
      yamlBroken_ = true;
      return;
    }
    ++yamlEntries_;
    std::string_view value = t.substr(end + 1);
    while (!value.empty() && value[0] == ' ') value.remove_prefix(1);
    if (value.empty()) {
      yamlOpenKey_ = indent;
      return;
    }
    if (value[0] == '|' || value[0] == '>') {
      yamlFreeIndent_ = indent;
      return;
    }
    // A flow or a quoted string that goes on in the next lines.
    const char open = value[0];
    const char close = open == '[' ? ']' : open == '{' ? '}' : open;
    if ((open == '[' || open == '{' || open == '"' || open == '\'') &&
        (value.size() == 1 || value.back() != close)) {
      yamlFreeIndent_ = indent;
    }
  }

  static bool IsTomlKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
      if (!IsWordChar(c) && c != '-' && c != '.' && c != '"' && c != ' ') return false;
    }
    return key.front() != '.' && key.back() != '.';
  }

  static bool IsTomlValue(std::string_view v, bool& typed) {
    if (v.empty()) return false;
    if (v[0] == '"' || v[0] == '\'') {
      // A string ends the line (but for a comment), or begins a multi-line one.
      if (v.starts_with("\"\"\"") || v.starts_with("'''")) {
        typed = true;
        return true;
      }
      std::size_t end = 1;
      while (end < v.size() && v[end] != v[0]) end += v[0] == '"' && v[end] == '\\' ? 2 : 1;
      if (end >= v.size()) return false;
      std::string_view after = v.substr(end + 1);
      while (!after.empty() && IsBlank(after[0])) after.remove_prefix(1);
      if (!after.empty() && after[0] != '#') return false;
      typed = true;
      return true;
    }
    if (v[0] == '[' || v[0] == '{') {
      typed = true;
      return true;
    }
    if (v == "true" || v == "false" || v == "inf" || v == "nan") return true;
    // Numbers and dates: digits with "+-_.:eExobTZ" and a blank in a date.
    std::size_t i = v[0] == '+' || v[0] == '-' ? 1 : 0;
    if (i >= v.size() || !IsDigit(v[i])) return false;
    for (; i < v.size(); ++i) {
      const char c = v[i];
      if (v[i] == '#') break;
      if (!IsDigit(c) && std::string_view("+-_.:eExobTZabcdefABCDEF ").find(c) == std::string_view::npos) {
        return false;
      }
    }
    return true;
  }

  void TomlLine(std::string_view t) {
    if (tomlOpen_ > 0) {
      // Inside an array or a multi-line string: the line belongs to it.
      for (char c : t) {
        if (c == '[') ++tomlOpen_;
        if (c == ']') --tomlOpen_;
      }
      if (tomlOpen_ < 0) tomlOpen_ = 0;
      return;
    }
    if (tomlString_) {
      if (t.find("\"\"\"") != std::string_view::npos || t.find("'''") != std::string_view::npos) {
        tomlString_ = false;
      }
      return;
    }
    if (t[0] == '[') {
      const bool array = t.starts_with("[[");
      const std::size_t close = t.find(array ? "]]" : "]");
      if (close == std::string_view::npos ||
          !IsTomlKey(t.substr(array ? 2 : 1, close - (array ? 2 : 1)))) {
        tomlBroken_ = true;
        return;
      }
      ++tomlTables_;
      return;
    }
    const std::size_t equals = t.find(" = ");
    if (equals == std::string_view::npos || !IsTomlKey(t.substr(0, equals))) {
      tomlBroken_ = true;
      return;
    }
    const std::string_view value = t.substr(equals + 3);
    if (!IsTomlValue(value, tomlTyped_)) {
      tomlBroken_ = true;
      return;
    }
    ++tomlKeys_;
    if (value.starts_with("\"\"\"") || value.starts_with("'''")) {
      const std::size_t again = value.find(value.substr(0, 3), 3);
      if (again == std::string_view::npos) tomlString_ = true;
    } else if (value[0] == '[') {
      for (char c : value) {
        if (c == '[') ++tomlOpen_;
        if (c == ']') --tomlOpen_;
      }
      if (tomlOpen_ < 0) tomlOpen_ = 0;
    }
  }

  // Title underlines: "=====" under a line of text, at least as long.
  void Underline(const Line& line) {
    const std::string_view t = line.text;
    const char c = t[0];
    if (previousEmpty_ || previous_.text.empty() || t.size() < 3 || !IsAdornment(c)) return;
    if (t.find_first_not_of(c) != std::string_view::npos) return;
    if (t.size() < previous_.text.size() ||
        (!IsWordChar(previous_.text[0]) && previous_.text[0] != '`')) {
      return;
    }
    if (c == '=' || c == '-') {
      Add(L::Markdown, 2);
      Add(L::Rst, 0);
    } else {
      Add(L::Rst, 1);
    }
  }

  // "[text](url)" and "[text]: url" of Markdown; ":role:`text`" of
  // reStructuredText.
  void Links(std::string_view t) {
    const std::size_t role = roles_ ? t.find(":`") : std::string_view::npos;
    if (role != std::string_view::npos && role > 1 && IsLower(t[role - 1])) {
      std::size_t begin = role - 1;
      while (begin > 0 && (IsLower(t[begin - 1]) || t[begin - 1] == '-')) --begin;
      if (begin > 0 && t[begin - 1] == ':' && t.find('`', role + 2) != std::string_view::npos) {
        Add(L::Rst, 5);
      }
    }
    const std::size_t link = links_ ? t.find("](") : std::string_view::npos;
    if (link != std::string_view::npos && link > 0 && t.find('[') < link) {
      const std::string_view target = t.substr(link + 2);
      if (target.starts_with("http") || target.starts_with("#") || target.starts_with("./") ||
          target.starts_with("../") || target.find(".md") != std::string_view::npos) {
        Add(L::Markdown, 3);
      }
    }
  }

  void Hash(const Line& line) {
    const std::string_view t = line.text;
    std::string_view rest;
    if (t.size() < 2) return;
    switch (t[1]) {
      case '[':
        if ((t.starts_with("#[[") || t.starts_with("#[=")) && line.indent == 0) {
          Decide(L::CMake);  // a bracket comment, as only CMake has
        } else if (IsLower(t.size() > 2 ? t[2] : ' ')) {
          Add(L::Rust, 0);  // an attribute: #[derive(Debug)], #[cfg(test)]
        }
        return;
      case '!':
        if (t.starts_with("#![")) Add(L::Rust, 0);
        return;
      case 'i': case 'd': case 'e': case 'p': case 'u':
        if (After(t, "#include", rest) && (rest.starts_with(" <") || rest.starts_with(" \"") ||
                                           rest.starts_with("<") || rest.starts_with("\""))) {
          Add(L::C, 0);
        } else if (t.starts_with("#define ")) {
          Add(L::C, 1);
        } else if (t.starts_with("#ifndef ") || t.starts_with("#ifdef ") || t == "#endif" ||
                   t.starts_with("#endif ") || t.starts_with("#if defined")) {
          Add(L::C, 2);
        } else if (t.starts_with("#pragma ") || t.starts_with("#undef ")) {
          Add(L::C, 3);
        }
        return;
      case 'r':
        if (t == "#region" || t.starts_with("#region ")) Add(L::CSharp, 0);
        return;
      case ' ':
        if (t.starts_with("# frozen_string_literal:") && line.indent == 0) Decide(L::Ruby);
        break;
      default: break;
    }
    // "# Heading" of Markdown, alone between empty lines (a comment of a
    // script stands among other comments or code).
    std::size_t level = 0;
    while (level < t.size() && t[level] == '#') ++level;
    if (level <= 6 && level < t.size() && t[level] == ' ' && line.indent == 0 &&
        (previousEmpty_ || previous_.text.empty()) && level + 1 < t.size() &&
        !IsBlank(t[level + 1])) {
      headingPending_ = true;
    }
  }

  void Dash(std::string_view t) {
    if (t.starts_with("--[[") || t.starts_with("--[=")) {
      Add(L::Lua, 0);
    }
  }

  void At(std::string_view t) {
    std::string_view rest;
    if (After(t, "@@ -", rest) && !rest.empty() && IsDigit(rest[0]) &&
        rest.find(" +") != std::string_view::npos && rest.find(" @@") != std::string_view::npos) {
      Add(L::Diff, 1);
    } else if (t == "@Override" || t.starts_with("@Override ")) {
      Add(L::Java, 0);
    }
  }

  void Angle(const Line& line) {
    const std::string_view t = line.text;
    if (t.starts_with("<?php") && line.indent == 0) {
      Decide(L::Php);
      return;
    }
    if (t.find("<?php") != std::string_view::npos) {
      Add(L::Php, 2);
      return;
    }
    int construct = 0;
    static constexpr std::string_view kHtmlElements[] = {
        "<!DOCTYPE", "<!doctype", "<html", "<HTML", "<head", "<body", "<div", "<table", "<script",
        "<p>", "<a href",
    };
    for (std::string_view element : kHtmlElements) {
      if (t.starts_with(element)) {
        Add(L::Html, construct);
        return;
      }
      ++construct;
    }
  }

  void Dot(std::string_view t) {
    if (t.starts_with(".PHONY:") || t.starts_with(".PHONY :") || t.starts_with(".SUFFIXES:")) {
      Decide(L::Makefile);
      return;
    }
    std::string_view rest;
    if (!After(t, ".. ", rest) || rest.empty()) return;
    if (rest[0] == '_' && rest.find(':') != std::string_view::npos) {
      Add(L::Rst, 2);  // a label
    } else if (rest[0] == '|') {
      Add(L::Rst, 3);  // a substitution
    } else {
      const std::string_view name = Identifier(rest);
      std::string_view after = rest.substr(name.size());
      while (!after.empty() && (after[0] == '-' || after[0] == ':' || IsWordChar(after[0])) &&
             !after.starts_with("::")) {
        after.remove_prefix(1);
      }
      if (!name.empty() && after.starts_with("::")) Add(L::Rst, 4);
    }
  }

  void Pod(std::string_view t) {
    static constexpr std::string_view kPodCommands[] = {
        "=head1", "=head2", "=pod", "=cut", "=over", "=item ", "=begin ", "=encoding ",
    };
    for (std::string_view command : kPodCommands) {
      if (t.starts_with(command)) {
        Add(L::Perl, 0);
        return;
      }
    }
  }

  void Backslash(const Line& line) {
    const std::string_view t = line.text;
    struct Command {
      std::string_view name;
      int construct;  // -1: decides
    };
    static constexpr Command kCommands[] = {
        {"\\documentclass", -1}, {"\\NeedsTeXFormat", -1}, {"\\ProvidesPackage", -1},
        {"\\ProvidesFile", -1}, {"\\ProvidesClass", -1}, {"\\usepackage", 0},
        {"\\begin{", 1}, {"\\end{", 2}, {"\\section", 3}, {"\\subsection", 4},
        {"\\chapter", 5}, {"\\newcommand", 6}, {"\\renewcommand", 7}, {"\\def\\", 8},
        {"\\input", 9}, {"\\item", 10}, {"\\label{", 11}, {"\\title{", 12},
        {"\\author{", 13}, {"\\maketitle", 14}, {"\\makeatletter", 15}, {"\\let\\", 16},
        {"\\RequirePackage", 17}, {"\\DeclareOption", 18}, {"\\endinput", 19},
        {"\\catcode", 20}, {"\\expandafter", 21}, {"\\bibliography", 22},
    };
    for (const Command& command : kCommands) {
      if (!t.starts_with(command.name)) continue;
      if (command.construct < 0 && line.indent == 0) {
        Decide(L::Tex);
      } else {
        Add(L::Tex, command.construct);
      }
      return;
    }
  }

  void Bracket(std::string_view t) {
    // "[text]: http://..." of Markdown.
    const std::size_t close = t.find("]: ");
    if (close != std::string_view::npos && t.find("](") == std::string_view::npos) {
      const std::string_view target = t.substr(close + 3);
      if (target.starts_with("http://") || target.starts_with("https://")) Add(L::Markdown, 4);
    }
  }

  // Lines that begin with a word: most constructs of the programming
  // languages.
  void Word(const Line& line) {
    const std::string_view t = line.text;
    if ((t[0] == 'r' || t[0] == 'u' || t[0] == 'b') && t.size() > 3 && (t[1] == '"' || t[1] == '\'')) {
      Docstring(t, 1);
      return;
    }
    const std::string_view word = Identifier(t);
    const std::string_view rest = t.substr(word.size());
    const bool colonEnd = t.back() == ':';
    std::string_view r;
    switch (word.size() > 0 ? word[0] : ' ') {
      case 'a':
        if (word == "async" && After(rest, " def ", r) && colonEnd) Add(L::Python, 0);
        else if (word == "async" && rest.starts_with(" function") && t.back() == '{') Add(L::JavaScript, 7);
        else if (word == "async" && After(rest, " fn ", r)) Add(L::Rust, 1);
        else if ((word == "attr_reader" || word == "attr_accessor" || word == "attr_writer") &&
                 rest.starts_with(" :")) Add(L::Ruby, 0);
        break;
      case 'c':
        if (word == "class") Class(rest, colonEnd);
        else if (word == "const") Const(rest);
        else if (word == "case" && t.ends_with(" in")) Add(L::Shell, 0);
        else CMake(word, rest, t);
        break;
      case 'd':
        if (word == "def") Def(rest, colonEnd);
        else if (word == "done" && (rest.empty() || rest[0] == ';' || rest.starts_with(" <") ||
                                    rest.starts_with(" |") || rest.starts_with(" >"))) Add(L::Shell, 1);
        else if (word == "declare" && (rest.starts_with(" module ") || rest.starts_with(" const ") ||
                                       rest.starts_with(" function ") || rest.starts_with(" class ") ||
                                       rest.starts_with(" namespace ") || rest.starts_with(" global"))) {
          Add(L::TypeScript, 0);
        } else if (word == "diff" && (rest.starts_with(" --git ") || rest.starts_with(" -u") ||
                                      rest.starts_with(" -r") || rest.starts_with(" -N"))) {
          Add(L::Diff, 2);
        }
        break;
      case 'e':
        if (word == "elif" && colonEnd) Add(L::Python, 1);
        else if (word == "except" && colonEnd) Add(L::Python, 1);
        else if (word == "esac" && (rest.empty() || rest[0] == ';')) Add(L::Shell, 2);
        else if (word == "export") Export(rest);
        else if (word == "exports" && rest.starts_with(".")) Add(L::JavaScript, 1);
        else if (word == "exec" && line.indent == 0 &&
                 (rest.starts_with(" tclsh") || rest.starts_with(" wish"))) Decide(L::Tcl);
        else if (word == "endif" && rest.empty()) Add(L::Makefile, 0);
        else CMake(word, rest, t);
        break;
      case 'f':
        if (word == "from" && rest.find(" import ") != std::string_view::npos &&
            IsModuleName(rest.substr(1, rest.find(" import ") - 1)) &&
            rest.find(';') == std::string_view::npos &&
            rest.find('\'') == std::string_view::npos && rest.find('"') == std::string_view::npos) {
          Add(L::Python, 2);
        } else if (word == "fi" && (rest.empty() || rest[0] == ';')) {
          Add(L::Shell, 3);
        } else if (word == "fn") {
          if (rest.starts_with(" ") && !Identifier(rest.substr(1)).empty()) Add(L::Rust, 1);
        } else if (word == "func") {
          Func(rest);
        } else if (word == "function") {
          Function(rest, t);
        } else if (word == "for" && t.ends_with("; do")) {
          Add(L::Shell, 4);
        } else if (word == "foreach" && t.back() == '{') {
          Add(L::Tcl, 0);
        } else {
          CMake(word, rest, t);
        }
        break;
      case 'i':
        if (word == "import") Import(rest);
        else if (word == "if" && rest.starts_with(" __name__ ==") && line.indent == 0) Decide(L::Python);
        else if (word == "if" && t.ends_with("; then")) Add(L::Shell, 5);
        else if (word == "if" && rest.starts_with(" {") && t.back() == '{') Add(L::Tcl, 5);
        else if ((word == "ifeq" || word == "ifneq") && rest.starts_with(" (")) Add(L::Makefile, 1);
        else if ((word == "ifdef" || word == "ifndef") && rest.starts_with(" ") &&
                 IsUpper(rest.size() > 1 ? rest[1] : ' ')) Add(L::Makefile, 1);
        else if (word == "include" && (rest.starts_with(" $(") || rest.starts_with(" ../"))) {
          Add(L::Makefile, 2);
        }
        else if (word == "interface" && rest.starts_with(" ") && t.back() == '{' &&
                 IsUpper(rest.size() > 1 ? rest[1] : ' ')) Add(L::TypeScript, 1);
        else if (word == "impl" && (rest.starts_with("<") || rest.starts_with(" ")) && t.back() == '{') {
          Add(L::Rust, 2);
        }
        else CMake(word, rest, t);
        break;
      case 'l':
        if (word == "local") Local(rest);
        else if (word == "let" && rest.starts_with(" mut ")) Add(L::Rust, 3);
        else CMake(word, rest, t);
        break;
      case 'm':
        if (word == "my" && rest.size() > 1 && rest[0] == ' ' &&
            (rest[1] == '$' || rest[1] == '@' || rest[1] == '%' || rest[1] == '(')) Add(L::Perl, 1);
        else if (word == "module" && rest.starts_with(".exports")) Add(L::JavaScript, 1);
        else if (word == "module" && rest.size() > 1 && rest[0] == ' ' && IsUpper(rest[1]) &&
                 IsJoinedName(rest.substr(1), "::", false)) Add(L::Ruby, 1);
        else if (word == "mod" && rest.starts_with(" ") && rest.back() == ';' &&
                 IsLower(rest.size() > 1 ? rest[1] : ' ')) Add(L::Rust, 4);
        else CMake(word, rest, t);
        break;
      case 'n':
        if (word == "namespace") Namespace(rest);
        break;
      case 'p':
        if (word == "package") Package(rest);
        else if (word == "proc" && t.back() == '{' && rest.find(" {") != std::string_view::npos) {
          Add(L::Tcl, 1);
        }
        else if (word == "pub") Pub(rest);
        else if (word == "public") Public(rest, t);
        else if (word == "private" && rest.starts_with(" static final ")) Add(L::Java, 1);
        else CMake(word, rest, t);
        break;
      case 'r':
        if (word == "require_relative") Add(L::Ruby, 2);
        else if (word == "require") Require(rest);
        else CMake(word, rest, t);
        break;
      case 's':
        if (word == "sub" && rest.size() > 1 && rest[0] == ' ' &&
            (t.back() == '{' || Identifier(rest.substr(1)).size() + 1 == rest.size())) Add(L::Perl, 2);
        else if (word == "set" && rest.starts_with(" -") && line.indent == 0) Add(L::Shell, 6);
        else if (word == "set" && rest.size() > 2 && rest[0] == ' ' && IsLower(rest[1]) &&
                 rest.find('=') == std::string_view::npos &&
                 rest.find(' ', 1) != std::string_view::npos) Add(L::Tcl, 4);
        else CMake(word, rest, t);
        break;
      case 't':
        if (word == "then" && rest.empty()) Add(L::Shell, 5);
        else if (word == "type" && rest.starts_with(" ") && IsUpper(rest.size() > 1 ? rest[1] : ' ') &&
                 rest.find(" = ") != std::string_view::npos) Add(L::TypeScript, 2);
        else if (word == "try" && rest == ":") Add(L::Python, 1);
        else CMake(word, rest, t);
        break;
      case 'u':
        if (word == "use") Use(rest);
        else if (word == "using" && rest.size() > 2 && rest[0] == ' ' && IsUpper(rest[1]) &&
                 rest.back() == ';' && IsJoinedName(rest.substr(1, rest.size() - 2), ".", false)) {
          Add(L::CSharp, 3);  // "using System.IO;" (C++ writes "using namespace std;")
        }
        else CMake(word, rest, t);
        break;
      case 'v':
        if (word == "var" && rest.find(" = require(") != std::string_view::npos) Add(L::JavaScript, 2);
        break;
      case 'w':
        if (word == "while" && t.ends_with("; do")) Add(L::Shell, 4);
        else CMake(word, rest, t);
        break;
      default:
        if (word == "System" && rest.starts_with(".out.print")) Add(L::Java, 2);
        else if (word == "__END__" && rest.empty()) Add(L::Perl, 3);
        else if (word == "__DATA__" && rest.empty()) Add(L::Perl, 3);
        else if (IsUpper(word.empty() ? ' ' : word[0]) && line.indent == 0) MakeVariable(rest);
        if (IsUpper(word.empty() ? ' ' : word[0])) CMake(word, rest, t);
        break;
    }
    if (IsSqlWord(word)) Sql(t);
    if (t.ends_with(") => {")) Add(L::JavaScript, 8);
  }

  // A module of a Python import: "a.b.c", or relative: ".", "..b".
  static bool IsModuleName(std::string_view name) {
    while (name.starts_with(".")) name.remove_prefix(1);
    return name.empty() || IsJoinedName(name, ".", false);
  }

  static bool IsRule(std::string_view t) {
    const std::size_t colon = t.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (colon + 1 < t.size() && (t[colon + 1] == '=' || t[colon + 1] == ':')) return false;
    for (std::size_t i = 0; i < colon; ++i) {
      const char c = t[i];
      // "$(" opens a variable; no other parenthesis stands in a target.
      if (c == '(' && (i == 0 || t[i - 1] != '$')) return false;
      if (!IsWordChar(c) && c != '.' && c != '-' && c != '/' && c != '$' && c != '(' && c != ')' &&
          c != '%' && c != ' ') {
        return false;
      }
    }
    return true;
  }

  // "NAME := value", "NAME ?= value" at the start of a line.
  void MakeVariable(std::string_view rest) {
    if (rest.starts_with(" := ") || rest.starts_with(" ?= ") || rest.starts_with(" ::= ")) {
      Add(L::Makefile, 4);
    }
  }

  void Class(std::string_view rest, bool colonEnd) {
    if (rest.size() < 2 || rest[0] != ' ' || !IsUpper(rest[1])) return;
    const std::string_view name = Identifier(rest.substr(1));
    const std::string_view after = rest.substr(1 + name.size());
    if (colonEnd && (after == ":" || (after.starts_with("(") && after.ends_with("):")))) {
      Add(L::Python, 3);
    } else if (after.starts_with(" < ") && after.find('{') == std::string_view::npos) {
      Add(L::Ruby, 3);
    }
  }

  void Const(std::string_view rest) {
    // "const name = ...": one name, as JavaScript declares (C and C++ put a
    // type between).
    if (rest == " {") {
      Add(L::JavaScript, 6);  // "const {" of a destructuring over several lines
      return;
    }
    if (rest.size() < 2 || rest[0] != ' ') return;
    std::string_view name = Identifier(rest.substr(1));
    std::string_view after = rest.substr(1 + name.size());
    if (name.empty()) {
      if (rest[1] != '{') return;  // "const { a, b } = require(...)"
      const std::size_t close = rest.find('}');
      if (close == std::string_view::npos) return;
      after = rest.substr(close + 1);
    }
    if (after.find(") => ") != std::string_view::npos) Add(L::JavaScript, 8);
    if (after.starts_with(" = require(")) {
      Add(L::JavaScript, 2);
    } else if (after.starts_with(": ") && (after.find(" = ") != std::string_view::npos)) {
      Add(L::TypeScript, 3);  // "const x: number = 1"
    } else if (after.starts_with(" = ") && after.back() == ';') {
      Add(L::JavaScript, 3);
    }
  }

  void Def(std::string_view rest, bool colonEnd) {
    if (rest.size() < 2 || rest[0] != ' ') return;
    std::string_view name = rest.substr(1);
    if (name.starts_with("self.")) name.remove_prefix(5);
    const std::string_view id = Identifier(name);
    if (id.empty()) return;
    const std::string_view after = name.substr(id.size());
    if (colonEnd && after.starts_with("(")) {
      Add(L::Python, 4);
    } else if (!colonEnd && (after.empty() || (after.starts_with("(") && after.back() == ')') ||
                             after == "?" || after == "!")) {
      Add(L::Ruby, 4);
    }
  }

  void Export(std::string_view rest) {
    static constexpr std::string_view kModuleExports[] = {
        " default ", " function ", " const ", " class ", " async function ", " let ", " {",
    };
    for (std::string_view next : kModuleExports) {
      if (rest.starts_with(next)) {
        Add(L::JavaScript, 4);
        return;
      }
    }
    if (rest.starts_with(" interface ") || rest.starts_with(" type ") || rest.starts_with(" enum ") ||
        rest.starts_with(" declare ")) {
      Add(L::TypeScript, 4);
      return;
    }
    // "export NAME=value" of the shell.
    const std::string_view name = Identifier(rest.size() > 1 ? rest.substr(1) : rest);
    if (rest.size() > name.size() + 1 && rest[1 + name.size()] == '=' && !name.empty()) Add(L::Shell, 7);
  }

  void Func(std::string_view rest) {
    // "func name(" and "func (r *T) name(" with the body's brace.
    if (rest.size() < 2 || rest[0] != ' ' || rest.back() != '{') return;
    if (rest[1] == '(') {
      Add(L::Go, 0);
    } else if (!Identifier(rest.substr(1)).empty()) {
      Add(L::Go, 1);
    }
  }

  void Function(std::string_view rest, std::string_view t) {
    // Lua: "function M.name(...)" or "function name(...)" without a brace;
    // JavaScript: "function name(...) {".
    if (rest.size() < 2 || rest[0] != ' ') return;
    const std::string_view name = rest.substr(1);
    const std::size_t paren = name.find('(');
    if (paren == std::string_view::npos || paren == 0) return;
    if (t.ends_with(") {") && IsJoinedName(name.substr(0, paren), "$", false)) {
      Add(L::JavaScript, 7);
      return;
    }
    if (t.back() == ')' && (name.find('.') < paren || name.find(':') < paren)) {
      Add(L::Lua, 1);
    }
  }

  void Import(std::string_view rest) {
    if (rest.size() < 2 || rest[0] != ' ') {
      if (rest == " (" || rest == "(") Add(L::Go, 2);
      return;
    }
    const std::string_view what = rest.substr(1);
    if (what == "(") {
      Add(L::Go, 2);
      return;
    }
    if (what.starts_with("\"") && what.back() == '"') {
      Add(L::Go, 2);
      return;
    }
    if (what.find(" from '") != std::string_view::npos || what.find(" from \"") != std::string_view::npos ||
        what.starts_with("'") || what.starts_with("{") || what.starts_with("* as ")) {
      if (what.starts_with("type ")) Add(L::TypeScript, 5);
      Add(L::JavaScript, 5);
      return;
    }
    if (what.starts_with("static ") && what.back() == ';') {
      Add(L::Java, 3);
      return;
    }
    if (what.back() == ';') {
      std::string_view name = what.substr(0, what.size() - 1);
      if (name.ends_with(".*")) name.remove_suffix(2);
      if (IsJoinedName(name, ".", true) && IsLower(name[0])) Add(L::Java, 3);
      return;
    }
    // Python: "import a.b", "import a as b", "import a, b".
    std::string_view names = what;
    while (!names.empty()) {
      const std::string_view name = Identifier(names);
      if (name.empty()) return;
      names.remove_prefix(name.size());
      if (names.starts_with(".")) {
        names.remove_prefix(1);
        continue;
      }
      if (names.starts_with(" as ")) {
        names.remove_prefix(4);
        const std::string_view alias = Identifier(names);
        if (alias.empty()) return;
        names.remove_prefix(alias.size());
      }
      if (names.starts_with(", ")) {
        names.remove_prefix(2);
        continue;
      }
      if (!names.empty() && !names.starts_with("  #") && !names.starts_with(" #")) return;
      break;
    }
    Add(L::Python, 5);
  }

  void Local(std::string_view rest) {
    if (rest.starts_with(" function ")) {
      Add(L::Lua, 2);
      return;
    }
    if (rest.size() < 2 || rest[0] != ' ') return;
    const std::string_view name = Identifier(rest.substr(1));
    if (name.empty()) return;
    const std::string_view after = rest.substr(1 + name.size());
    if (after.starts_with(" = ") ||
        (after.starts_with(", ") && after.find(" = ") != std::string_view::npos)) {
      Add(L::Lua, 3);
    }
  }

  void Namespace(std::string_view rest) {
    if (rest.starts_with(" eval ")) {
      Add(L::Tcl, 2);
      return;
    }
    if (rest.size() < 2 || rest[0] != ' ') return;
    std::string_view name = rest.substr(1);
    if (name.back() == ';' && name.find('\\') != std::string_view::npos) {
      Add(L::Php, 0);
      return;
    }
    if (name.ends_with(" {")) name.remove_suffix(2);
    else if (name.back() == ';' || name.back() == '{') name.remove_suffix(1);
    if (!name.empty() && IsUpper(name[0]) && IsJoinedName(name, ".", true)) Add(L::CSharp, 1);
  }

  void Package(std::string_view rest) {
    if (rest.size() < 2 || rest[0] != ' ') return;
    const std::string_view name = rest.substr(1);
    if (name.starts_with("require ")) {
      Add(L::Tcl, 3);
      return;
    }
    if (name.back() == ';') {
      const std::string_view bare = name.substr(0, name.size() - 1);
      if (bare.empty()) return;
      if (IsUpper(bare[0]) && IsJoinedName(bare, "::", false)) {
        Add(L::Perl, 4);
      } else if (IsLower(bare[0]) && IsJoinedName(bare, ".", true)) {
        Add(L::Java, 4);
      }
      return;
    }
    if (IsLower(name[0]) && Identifier(name).size() == name.size()) Add(L::Go, 3);
  }

  void Pub(std::string_view rest) {
    if (rest.starts_with("(crate)") || rest.starts_with("(super)")) rest.remove_prefix(7);
    static constexpr std::string_view kRustItems[] = {
        " fn ", " struct ", " enum ", " trait ", " mod ", " use ", " const ", " async fn ",
        " unsafe fn ", " static ", " type ",
    };
    for (std::string_view next : kRustItems) {
      if (rest.starts_with(next)) {
        Add(L::Rust, 5);
        return;
      }
    }
  }

  void Public(std::string_view rest, std::string_view t) {
    if (rest.starts_with(" static void main(String")) {
      Add(L::Java, 5);
      Add(L::Java, 6);
    } else if ((rest.starts_with(" class ") || rest.starts_with(" final class ") ||
                rest.starts_with(" abstract class ")) &&
               (rest.find(" extends ") != std::string_view::npos ||
                rest.find(" implements ") != std::string_view::npos)) {
      Add(L::Java, 7);
    } else if (t.find("{ get; set; }") != std::string_view::npos ||
               t.find("{ get; }") != std::string_view::npos) {
      Add(L::CSharp, 2);
    }
  }

  void Require(std::string_view rest) {
    // Ruby: require 'x'; Perl: require Mod::Name;
    if (rest.size() < 3 || rest[0] != ' ') return;
    const std::string_view what = rest.substr(1);
    if ((what[0] == '\'' || what[0] == '"') && what.back() == what[0] && what.size() > 2) {
      Add(L::Ruby, 5);
    } else if (what.back() == ';' && IsUpper(what[0]) &&
               IsJoinedName(what.substr(0, what.size() - 1), "::", true)) {
      Add(L::Perl, 5);
    }
  }

  void Use(std::string_view rest) {
    if (rest.size() < 3 || rest[0] != ' ' || rest.back() != ';') return;
    std::string_view what = rest.substr(1, rest.size() - 2);
    if (what == "strict" || what.starts_with("strict ")) {
      Add(L::Perl, 6);
      return;
    }
    if (what == "warnings" || what.starts_with("warnings ")) {
      Add(L::Perl, 8);
      return;
    }
    if (what.starts_with("vars ") || what.starts_with("constant ") || what.starts_with("lib ") ||
        what.starts_with("parent ") || what.starts_with("base ") || what == "utf8" ||
        what.starts_with("5.") || what.starts_with("v5")) {
      Add(L::Perl, 9);
      return;
    }
    if (what.find('\\') != std::string_view::npos && IsUpper(what[0])) {
      Add(L::Php, 1);
      return;
    }
    static constexpr std::string_view kRustRoots[] = {
        "std::", "crate::", "super::", "self::", "core::", "alloc::",
    };
    for (std::string_view root : kRustRoots) {
      if (what.starts_with(root)) {
        Add(L::Rust, 6);
        return;
      }
    }
    const std::string_view module = what.substr(0, what.find(' '));
    if (!module.empty() && IsUpper(module[0]) && IsJoinedName(module, "::", false)) Add(L::Perl, 7);
  }

  // CMake commands: "name(" at the start of a line, in any case, the line
  // not ended as C ends its statements.
  void CMake(std::string_view word, std::string_view rest, std::string_view t) {
    if (!rest.starts_with("(") || t.back() == ';' || t.back() == '{') return;
    struct Command {
      std::string_view name;
      int construct;
    };
    static constexpr Command kCommands[] = {
        {"cmake_minimum_required", -1}, {"project", 0}, {"add_executable", 1}, {"add_library", 2},
        {"target_link_libraries", 3}, {"target_include_directories", 4}, {"find_package", 5},
        {"set", 6}, {"list", 7}, {"if", 8}, {"elseif", 8}, {"else", 8}, {"endif", 9},
        {"foreach", 10}, {"endforeach", 11}, {"function", 12}, {"endfunction", 13},
        {"macro", 14}, {"endmacro", 15}, {"message", 16}, {"include", 17}, {"option", 18},
        {"install", 19}, {"add_subdirectory", 20}, {"string", 21}, {"get_filename_component", 22},
        {"mark_as_advanced", 23}, {"include_guard", 24}, {"cmake_policy", 25}, {"unset", 26},
        {"execute_process", 27}, {"set_property", 28}, {"add_custom_command", 29},
        {"add_custom_target", 28}, {"cmake_parse_arguments", 30}, {"file", 30},
    };
    for (const Command& command : kCommands) {
      if (!EqualsNoCase(word, command.name)) continue;
      if (command.construct < 0 && indent_ == 0) {
        Decide(L::CMake);
      } else {
        Add(L::CMake, command.construct);
      }
      return;
    }
    // A call of a function or macro of one's own: arguments in capitals or
    // "${...}", apart by blanks, without the commas and quotes of calls in
    // other languages.
    if (t.back() == ')' && rest.size() > 2 && (IsUpper(rest[1]) || rest.substr(1).starts_with("${")) &&
        rest.find_first_of(",'\"=") == std::string_view::npos) {
      Add(L::CMake, 29);
    }
  }

  // The first words of the SQL statements below.
  static bool IsSqlWord(std::string_view word) {
    if (word.size() < 3 || word.size() > 7) return false;
    switch (word[0]) {
      case 'C': case 'I': case 'D': case 'A': case 'U': case 'B': case 'P': case 'G': case 'R':
      case 'S': case 'V': case 'c': case 'i': case 'd': case 'a': case 'b': case 'p': case 'g':
      case 's':
        break;
      default:
        return false;
    }
    static constexpr std::string_view kSqlWords[] = {
        "CREATE", "INSERT", "DELETE", "DROP", "ALTER", "UPDATE", "BEGIN", "COMMIT", "PRAGMA",
        "GRANT", "REVOKE", "SELECT", "COMMENT", "SET", "VALUES", "create", "insert", "delete",
        "drop", "alter", "begin", "commit", "pragma", "grant", "select",
    };
    for (std::string_view first : kSqlWords) {
      if (word == first) return true;
    }
    return false;
  }

  // SQL statements. In upper case: CREATE, DROP and ALTER of any object,
  // INSERT INTO, DELETE FROM, UPDATE ... SET, SELECT, GRANT, REVOKE,
  // COMMENT ON, SET ... = or TO, VALUES (, BEGIN; and COMMIT;. In lower
  // case only those that prose does not begin with, and a select with its
  // from.
  void Sql(std::string_view t) {
    const std::string_view word = Identifier(t);
    const std::string_view rest = t.substr(word.size());
    bool statement = false;
    if (IsUpper(word[0])) {
      const std::string_view next = Identifier(rest.size() > 1 ? rest.substr(1) : std::string_view());
      const bool upperNext = !next.empty() && IsUpper(next[0]) &&
                             std::all_of(next.begin(), next.end(), [](char c) { return !IsLower(c); });
      if (word == "CREATE" || word == "DROP" || word == "ALTER") {
        statement = upperNext;
      } else if (word == "INSERT" || word == "DELETE") {
        statement = next == "INTO" || next == "FROM";
      } else if (word == "UPDATE") {
        statement = rest.find(" SET ") != std::string_view::npos;
      } else if (word == "SELECT" || word == "GRANT" || word == "REVOKE") {
        statement = rest.empty() || rest[0] == ' ';
      } else if (word == "COMMENT") {
        statement = next == "ON";
      } else if (word == "SET") {
        statement = rest.find(" = ") != std::string_view::npos || rest.find(" TO ") != std::string_view::npos;
      } else if (word == "VALUES") {
        statement = rest.starts_with(" (") || rest.starts_with("(");
      } else {
        statement = t == "BEGIN;" || t == "COMMIT;" || t.starts_with("BEGIN TRANSACTION") ||
                    t.starts_with("PRAGMA ");
      }
    } else {
      static constexpr std::string_view kSqlStatements[] = {
          "create table ", "create index ", "create unique index ", "create view ",
          "create or replace ", "create function ", "create trigger ", "create sequence ",
          "create schema ", "create type ", "create extension ", "create database ", "create temp",
          "insert into ", "delete from ", "drop table ", "drop index ", "drop view ",
          "drop function ", "drop trigger ", "alter table ", "begin transaction", "commit;",
          "pragma ",
      };
      for (std::string_view start : kSqlStatements) {
        if (t.starts_with(start)) statement = true;
      }
      if (word == "select" && t.find(" from ") != std::string_view::npos) statement = true;
      if (word == "grant" && t.find(" on ") != std::string_view::npos) statement = true;
    }
    // Each statement counts as a construct of its own, up to a few.
    if (statement && sqlStatements_ < 4) Add(L::Sql, sqlStatements_++);
  }

  LanguageEvidence& evidence_;
  Line previous_;
  bool previousEmpty_ = true;
  bool previousDashes_ = false;
  bool headingPending_ = false;
  bool inFence_ = false;
  bool inComment_ = false;  // in a comment of C, "/*" to "*/"
  bool settled_ = false;    // C or HTML has shown: EvidenceSettled
  bool links_ = false;  // the block holds "](" somewhere
  bool roles_ = false;  // the block holds ":`" somewhere
  std::string_view docQuote_;  // the quotes that end the docstring we are in
  int literalIndent_ = -1;     // of the line that began a literal block
  int indent_ = 0;  // of the line looked at
  int sqlStatements_ = 0;
  // YAML: entries, whether one was nested, whether a line broke the shape;
  // the indentation of a key still waiting for its value, and of the key
  // whose block scalar or flow the deeper lines belong to.
  int yamlEntries_ = 0;
  bool yamlNested_ = false;
  bool yamlBroken_ = false;
  int yamlOpenKey_ = -1;
  int yamlFreeIndent_ = -1;
  // TOML: tables and keys, whether a value was a string or an array, the
  // depth of an open array, an open multi-line string.
  int tomlTables_ = 0;
  int tomlKeys_ = 0;
  bool tomlTyped_ = false;
  bool tomlBroken_ = false;
  int tomlOpen_ = 0;
  bool tomlString_ = false;
};

int Score(const LanguageEvidence& evidence, L language) {
  // Few bits are set: counted one by one.
  int count = 0;
  for (std::uint32_t bits = evidence.constructs[static_cast<int>(language)]; bits != 0; bits &= bits - 1) {
    ++count;
  }
  return count;
}

}  // namespace

int GatherLanguageEvidence(const unsigned char* block, int n, BlockStart start, bool fileEnd,
                           LanguageEvidence& evidence) {
  if (block == nullptr || n <= 0) return 0;
  BlockScan scan(evidence);
  return scan.Scan(reinterpret_cast<const char*>(block), n, start, fileEnd);
}

Language EvidentLanguage(const LanguageEvidence& evidence) {
  // Most texts show no language at all: no construct that decides, none
  // with two constructs (JavaScript's and TypeScript's counted together).
  bool candidate = false;
  for (int l = 0; l < static_cast<int>(L::C) && !candidate; ++l) {
    const std::uint32_t bits = evidence.constructs[l];
    candidate = evidence.decisive[l] || (bits & (bits - 1)) != 0;
  }
  if (!candidate && (evidence.constructs[static_cast<int>(L::TypeScript)] == 0 ||
                     evidence.constructs[static_cast<int>(L::JavaScript)] == 0)) {
    return L::None;
  }
  // JavaScript's constructs are TypeScript's too: with one of
  // TypeScript's own the text is TypeScript.
  LanguageEvidence merged = evidence;
  const int ts = static_cast<int>(L::TypeScript);
  const int js = static_cast<int>(L::JavaScript);
  if (merged.constructs[ts] != 0) {
    merged.constructs[ts] |= merged.constructs[js] << 8;
    merged.decisive[ts] = merged.decisive[ts] || merged.decisive[js];
    merged.constructs[js] = 0;
    merged.decisive[js] = false;
  }
  // A modeline or a construct that decides: the language, when only one
  // has such.
  L decided = L::None;
  for (int l = 0; l < static_cast<int>(L::Count); ++l) {
    if (!merged.decisive[l]) continue;
    if (decided != L::None) return L::None;
    decided = static_cast<L>(l);
  }
  if (decided != L::None) return decided < L::C ? decided : L::None;
  // Else two constructs at least, and more than any other language has.
  L best = L::None;
  int bestScore = 0;
  int secondScore = 0;
  for (int l = 0; l < static_cast<int>(L::Count); ++l) {
    const int score = Score(merged, static_cast<L>(l));
    if (score > bestScore) {
      secondScore = bestScore;
      bestScore = score;
      best = static_cast<L>(l);
    } else if (score > secondScore) {
      secondScore = score;
    }
  }
  if (bestScore < 2 || bestScore == secondScore || best >= L::C) return L::None;
  return best;
}

bool EvidenceSettled(const LanguageEvidence& evidence) {
  for (L older : {L::C, L::Html}) {
    const std::uint32_t bits = evidence.constructs[static_cast<int>(older)];
    if ((bits & (bits - 1)) != 0) return true;
  }
  return false;
}

support::Text LanguageKind(Language language) {
  if (language == L::Shell) return support::Text(texts::TodayShellScript);
  if (language >= L::C) return {};
  return support::Text(kKindTexts[static_cast<int>(language)]);
}

Language LanguageOfName(std::string_view name) {
  if (name.empty() || name.size() > 24) return L::None;
  char lower[24];
  for (std::size_t i = 0; i < name.size(); ++i) lower[i] = Lower(name[i]);
  const std::string_view key(lower, name.size());
  for (const NamedLanguage& named : kLanguageNames) {
    if (named.name == key) return named.language;
  }
  return L::None;
}

}  // namespace kavelin::text
