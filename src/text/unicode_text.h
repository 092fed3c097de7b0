// Texts in Unicode: UTF-8 told from the older 8-bit code pages, UTF-16 and
// UTF-32 told by a byte order mark or by where their zero bytes stand and
// decoded to UTF-8, the script most letters are written in, and the
// preview of a UTF-8 text with its characters kept.
#pragma once

#include <cstdint>

#include "support/text.h"

namespace kavelin::text {

enum class Encoding : std::uint8_t { EightBit, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// Length of the well-formed UTF-8 sequence at p[0] with left bytes left
// (shortest form, no surrogate, at most U+10FFFF): 1 for an ASCII byte, 0
// when the bytes do not form one, -1 when they might but left ends first.
int Utf8SequenceLength(const unsigned char* p, int left);

// The code point of a sequence that Utf8SequenceLength accepted.
char32_t DecodeUtf8(const unsigned char* p, int length);

// True when the n bytes at p are UTF-8 with at least one multi-byte
// sequence. A sequence cut off by the end counts as whole when cutAtEnd
// (the file goes on past the block).
bool IsUtf8Text(const unsigned char* p, int n, bool cutAtEnd);

// The encoding of a text in 16 or 32-bit units whose first n bytes are at
// p, with bomLength set to the length of its byte order mark (0 when it
// has none), or EightBit when the bytes are no such text: every unit must
// decode to a character of a text (no control character other than tab,
// line ends, form feed, no lone surrogate), and without a byte order mark
// the units that hold an ASCII character must show the zero bytes of their
// byte order, with blanks or line ends among them.
Encoding WideEncoding(const unsigned char* p, int n, bool cutAtEnd, int& bomLength);

// Decodes the wide text (from behind its byte order mark) into UTF-8 at
// out, as far as whole characters fit into capacity bytes; returns the
// bytes written.
int DecodeWideText(const unsigned char* p, int n, Encoding encoding, unsigned char* out,
                   int capacity);

// The scripts that a text can be named by, with Latin, which is left to
// the language guess.
enum class Script : std::uint8_t {
  Latin, Cyrillic, Greek, Armenian, Hebrew, Arabic, Devanagari, Bengali, Tamil, Thai,
  Georgian, Hangul, Cjk, Count
};

// Letters of the UTF-8 text, by script, and the German umlauts and sharp s
// among them. Bytes that form no sequence are skipped.
struct LetterCounts {
  int letters[static_cast<int>(Script::Count)] = {};
  int umlauts = 0;
};
LetterCounts CountLetters(const unsigned char* p, int n);

// The script that more than half of the letters are written in, when it is
// not Latin; Latin otherwise.
Script MainScript(const LetterCounts& counts);

// Position of the first letter of the UTF-8 text (any script), or 0.
int FirstUtf8Letter(const unsigned char* p, int n);

// The preview of a UTF-8 text from start: at most maxCharacters
// characters, as the 8-bit preview reads and tidies them (line breaks and
// tabs become blanks and runs of them one, the text ends at any other
// control character; the notice words and separators tidied, runs
// shortened), cut to the given number of columns, where a wide East Asian
// character takes two. Characters that must not reach a terminal (C1
// controls, the direction and zero-width marks) become blanks.
support::Text Utf8Preview(const unsigned char* p, int n, int start, int maxCharacters,
                          int columns);

// A text from a UTF-8 file between markers, tidied as Utf8Preview tidies
// (at most 255 bytes).
support::Text TidyUtf8(const unsigned char* p, int n);

}  // namespace kavelin::text
