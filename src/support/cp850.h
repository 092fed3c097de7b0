// Code page 850 literals written in UTF-8 source.
//
// Every text the program prints is code page 850. Writing them as escapes
// ("Ger\x84usch") is error-prone, so literals are written readably in UTF-8
// and converted when the program is compiled: CP850("Geräusch") is a
// std::string_view over the code page 850 bytes. A character outside the
// table below fails to compile.
#pragma once

#include <cstddef>
#include <string_view>

namespace kavelin::support {

struct Cp850Pair {
  char32_t code;
  unsigned char byte;
};

// The non-ASCII characters the program's own texts use.
inline constexpr Cp850Pair kCp850Letters[] = {
    {U'Ç', 0x80}, {U'ü', 0x81}, {U'é', 0x82}, {U'â', 0x83}, {U'ä', 0x84},
    {U'à', 0x85}, {U'ç', 0x87}, {U'ê', 0x88}, {U'è', 0x8A}, {U'Ä', 0x8E},
    {U'É', 0x90}, {U'ô', 0x93}, {U'ö', 0x94}, {U'û', 0x96}, {U'Ö', 0x99},
    {U'Ü', 0x9A}, {U'á', 0xA0}, {U'ß', 0xE1}, {U'µ', 0xE6}, {U'°', 0xF8}, {U'²', 0xFD},
};

template <std::size_t N>
struct Utf8Literal {
  char bytes[N];
  constexpr Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

template <std::size_t N>
struct Cp850Bytes {
  char bytes[N] = {};
  std::size_t length = 0;
};

constexpr unsigned char Cp850Of(char32_t code) {
  for (const Cp850Pair& pair : kCp850Letters) {
    if (pair.code == code) return pair.byte;
  }
  throw "character has no code page 850 form in the table";
}

template <std::size_t N>
constexpr Cp850Bytes<N> ConvertToCp850(const Utf8Literal<N>& text) {
  Cp850Bytes<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {  // the literal's final zero is not part of the text
    unsigned char lead = static_cast<unsigned char>(text.bytes[i]);
    if (lead < 0x80) {
      out.bytes[out.length++] = static_cast<char>(lead);
      ++i;
      continue;
    }
    char32_t code = 0;
    std::size_t extra = 0;
    if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      extra = 2;
    } else {
      throw "unsupported UTF-8 sequence";
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text.bytes[i + k]) & 0x3F);
    }
    out.bytes[out.length++] = static_cast<char>(Cp850Of(code));
    i += extra + 1;
  }
  return out;
}

template <Utf8Literal Text>
struct Cp850Literal {
  static constexpr Cp850Bytes converted = ConvertToCp850(Text);
  static constexpr std::string_view view{converted.bytes, converted.length};
};

}  // namespace kavelin::support

#define CP850(text) (::kavelin::support::Cp850Literal<text>::view)
