// JSON strings of the --json records: any bytes in, valid JSON on one line
// out, as a UTF-8 terminal shows the text.
#include <gtest/gtest.h>

#include "print/json_record.h"

namespace kavelin::print {
namespace {

TEST(JsonString, AnyBytesGiveOneValidString) {
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"plain name.txt", "\"plain name.txt\""},
      {"quote\" back\\slash /", "\"quote\\\" back\\\\slash /\""},
      {"line\nbreak\rtab\tbs\bff\f", "\"line\\nbreak\\rtab\\tbs\\bff\\f\""},
      {std::string("nul\0esc\x1B" "del\x7F", 12), "\"nul\\u0000esc\\u001bdel\\u007f\""},
      // UTF-8 stays; every other byte is code page 850.
      {"\xC3\xBC" "ber", "\"\xC3\xBC" "ber\""},
      {"Gr\x94\xE1" "e", "\"Gr\xC3\xB6\xC3\x9F" "e\""},
      {"\xE2\x82\xAC", "\"\xE2\x82\xAC\""},
      // A sequence cut short, a C1 control, an overlong form and a surrogate
      // are no text: byte by byte.
      {"\xE2\x82", "\"\xC3\x94\xC3\xA9\""},
      {"\xC2\x85", "\"\xE2\x94\xAC\xC3\xA0\""},
      {"\xC0\xAF", "\"\xE2\x94\x94\xC2\xBB\""},
      {"\xED\xA0\x80", "\"\xC3\x9D\xC3\xA1\xC3\x87\""},
      // Mixed in one run of high bytes.
      {"\xC3\xBC\x81", "\"\xC3\xBC\xC3\xBC\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonString(c.bytes), c.json) << c.bytes;
  }
}

}  // namespace
}  // namespace kavelin::print
