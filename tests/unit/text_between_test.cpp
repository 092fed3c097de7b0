// TextBetween: the tidied bytes between two markers of a block.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/classify_text.h"

namespace kavelin::text {
namespace {

struct BetweenCase {
  std::string_view block;
  std::string_view start;
  std::string_view end;
  std::string_view expected;
};

TEST(TextBetween, TakesTheFirstStartAndTheFirstEndAfterIt) {
  const BetweenCase cases[] = {
      {"<T>Kavelin</T>", "<T>", "</T>", "Kavelin"},
      // The end marker before the start marker does not count.
      {"</T><T>Kav</T>", "<T>", "</T>", "Kav"},
      {"<T>one</T><T>two</T>", "<T>", "</T>", "one"},
      // The text is tidied: blanks trimmed, control bytes made blanks.
      {"Subject:  Kav report\r\nFrom: x\n", "Subject:", "\n", "Kav report"},
      {"<T></T>", "<T>", "</T>", ""},
      {"<T>Kavelin", "<T>", "</T>", ""},
      {"Kavelin</T>", "<T>", "</T>", ""},
      // An end marker that ends exactly at the end of the block is found.
      {"a:b\n", "a:", "\n", "b"},
  };
  for (const BetweenCase& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.block.data());
    EXPECT_EQ(TextBetween(bytes, static_cast<int>(c.block.size()), c.start, c.end), c.expected)
        << c.block;
  }
}

TEST(TextBetween, KeepsAtMost255Bytes) {
  const std::string block = "<T>" + std::string(300, 'k') + std::string(1, ' ') + "x</T>";
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  // Runs of one letter shrink to two once tidied; the cut comes first.
  EXPECT_EQ(TextBetween(bytes, static_cast<int>(block.size()), "<T>", "</T>"), "kk");
  const std::string words = "<T>" + std::string(254, ' ') + "ab</T>";
  const auto* wordBytes = reinterpret_cast<const unsigned char*>(words.data());
  EXPECT_EQ(TextBetween(wordBytes, static_cast<int>(words.size()), "<T>", "</T>"), "a");
}

}  // namespace
}  // namespace kavelin::text
