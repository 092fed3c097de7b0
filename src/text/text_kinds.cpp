// Kinds of today's texts, told by their first bytes:
//
//   "#!" interpreter [argument]   a script; "/usr/bin/env python3" names
//                                 python3 (options of env skipped)
//   "-----BEGIN " label "-----"   a PEM block: certificate, key, request,
//                                 revocation list or another label
//   "<?xml", "<svg"               XML; SVG when an "<svg" element follows
//   "{" '"' name '"' ":", "{}"    JSON
//   "[" value "," or "]"          JSON too (the older table takes any other
//                                 "[" at the very start for an INI section)
// A byte order mark and blanks before XML and JSON are skipped.
#include "text/text_kinds.h"

#include <string_view>

#include "notice/tidy_text.h"
#include "texts/texts.h"

namespace kavelin::text {

namespace {

constexpr int kMaxWord = 48;
constexpr int kMaxLabel = 40;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kPemBegin = "-----BEGIN ";
constexpr std::string_view kPemEnd = "-----";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The word at at, up to a blank or the end of the line.
std::string_view WordAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !IsBlank(text[end]) && end - at < kMaxWord) ++end;
  return text.substr(at, end - at);
}

support::Text ScriptKind(std::string_view text) {
  std::size_t at = SkipBlanks(text.substr(0, text.find('\n')), 2);
  std::string_view line = text.substr(0, text.find('\n'));
  std::string_view path = WordAt(line, at);
  std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  if (name == "env") {
    at = SkipBlanks(line, at + path.size());
    name = WordAt(line, at);
    // "env -S python3 -u": options of env stand before the command.
    for (int i = 0; i < 4 && name.starts_with("-"); ++i) {
      at = SkipBlanks(line, at + name.size());
      name = WordAt(line, at);
    }
  }
  if (name.empty()) return {};
  support::Text kind(texts::TodayScript);
  kind += notice::TidyText(name, kMaxWord);
  return kind;
}

support::Text PemKind(std::string_view text) {
  const std::size_t begin = text.find(kPemBegin);
  if (begin == std::string_view::npos) return {};
  const std::size_t labelStart = begin + kPemBegin.size();
  const std::size_t labelEnd = text.find(kPemEnd, labelStart);
  if (labelEnd == std::string_view::npos || labelEnd - labelStart > kMaxLabel) return {};
  const std::string_view label = text.substr(labelStart, labelEnd - labelStart);
  for (char c : label) {
    if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != ' ') return {};
  }
  if (label.empty()) return {};
  if (label.ends_with("PRIVATE KEY")) return support::Text(texts::TodayPemPrivateKey);
  if (label.ends_with("PUBLIC KEY")) return support::Text(texts::TodayPemPublicKey);
  if (label.ends_with("CERTIFICATE REQUEST")) return support::Text(texts::TodayPemRequest);
  if (label.ends_with("CERTIFICATE")) return support::Text(texts::TodayPemCertificate);
  if (label.ends_with("CRL")) return support::Text(texts::TodayPemRevocations);
  support::Text kind(texts::TodayPemOther);
  kind += label;
  return kind;
}

bool IsJson(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '{') return false;
  at = SkipBlanks(text, at + 1);
  if (at < text.size() && text[at] == '}') return true;
  if (at >= text.size() || text[at] != '"') return false;
  // The first name: a string without line breaks, then a colon.
  std::size_t end = at + 1;
  while (end < text.size() && text[end] != '"' && text[end] != '\n') {
    if (text[end] == '\\') ++end;
    ++end;
  }
  if (end >= text.size() || text[end] != '"') return false;
  at = SkipBlanks(text, end + 1);
  return at < text.size() && text[at] == ':';
}

// A JSON value's first bytes at at: a string, a number, a literal, an
// object or an array; at is moved past what was looked at.
bool IsJsonValueStart(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return false;
  const char c = text[at];
  if (c == '"') {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != '"' && text[end] != '\n') {
      if (text[end] == '\\') ++end;
      ++end;
    }
    if (end >= text.size() || text[end] != '"') return false;
    at = end + 1;
    return true;
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    ++at;
    while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.' ||
                                text[at] == 'e' || text[at] == 'E' || text[at] == '+' || text[at] == '-')) {
      ++at;
    }
    return true;
  }
  for (std::string_view literal : {"true", "false", "null"}) {
    if (text.substr(at).starts_with(literal)) {
      at += literal.size();
      return true;
    }
  }
  return false;
}

bool IsJsonArrayAt(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '[') return false;
  at = SkipBlanks(text, at + 1);
  if (at >= text.size()) return false;
  if (text[at] == ']') return SkipBlanks(text, at + 1) == text.size();  // "[]" alone
  if (text[at] == '{') return IsJson(text, at);
  if (text[at] == '[') {
    const std::size_t inner = SkipBlanks(text, at + 1);
    std::size_t after = inner;
    return inner < text.size() && (text[inner] == '[' || text[inner] == '{' || text[inner] == ']' ||
                                   IsJsonValueStart(text, after));
  }
  if (!IsJsonValueStart(text, at)) return false;
  at = SkipBlanks(text, at);
  // One value alone ("[1]", "[\"a\"]") makes an array only as the whole text.
  return at < text.size() &&
         (text[at] == ',' || (text[at] == ']' && SkipBlanks(text, at + 1) == text.size()));
}

std::string_view BlockText(const unsigned char* block, int length) {
  std::string_view text(reinterpret_cast<const char*>(block), static_cast<std::size_t>(length));
  return text.substr(0, text.find('\0'));
}

}  // namespace

TextKind LeadingTextKind(const unsigned char* block, int length) {
  TextKind result;
  if (block == nullptr || length <= 0) return result;
  std::string_view text = BlockText(block, length);
  if (text.starts_with("#!")) {
    result.kind = ScriptKind(text);
    return result;
  }
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  const std::size_t at = SkipBlanks(text, 0);
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("<?xml") || rest.starts_with("<svg")) {
    // XHTML: the HTML test names it, with its title.
    for (std::string_view html : {"<!DOCTYPE html", "<!DOCTYPE HTML", "<!doctype html", "<html"}) {
      if (rest.find(html) != std::string_view::npos) return result;
    }
    return TodayTextKind(block, length);
  }
  if (IsJson(text, at) || IsJsonArrayAt(text, at)) result.kind = support::Text(texts::TodayJson);
  return result;
}

bool IsJsonArray(const unsigned char* block, int length) {
  if (block == nullptr || length <= 0) return false;
  const std::string_view text = BlockText(block, length);
  return IsJsonArrayAt(text, SkipBlanks(text, 0));
}

TextKind TodayTextKind(const unsigned char* block, int length) {
  TextKind result;
  if (block == nullptr || length <= 0) return result;
  std::string_view text(reinterpret_cast<const char*>(block), static_cast<std::size_t>(length));
  text = text.substr(0, text.find('\0'));
  if (text.starts_with("#!")) {
    result.kind = ScriptKind(text);
    if (!result.kind.empty()) return result;
  }
  result.kind = PemKind(text);
  if (!result.kind.empty()) return result;

  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  const std::size_t at = SkipBlanks(text, 0);
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("<svg") ||
      (rest.starts_with("<?xml") && rest.find("<svg") != std::string_view::npos)) {
    result.category = model::Category::Graphics;
    result.kind = support::Text(texts::TodaySvg);
    return result;
  }
  if (rest.starts_with("<?xml")) {
    result.kind = support::Text(texts::TodayXml);
    return result;
  }
  if (IsJson(text, at)) result.kind = support::Text(texts::TodayJson);
  return result;
}

}  // namespace kavelin::text
