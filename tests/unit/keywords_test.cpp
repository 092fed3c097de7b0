// The keyword search: the sifted searches (16 and 32 places at once, where
// the processor can) and the plain one find the same keywords in every
// block, and a keyword counts only when it ends within the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>

#include "text/keywords.h"

namespace kavelin::text {
namespace {

using Block = std::array<unsigned char, kKeywordBlockSize + kKeywordSlack>;

Block BlockOf(std::string_view bytes) {
  Block block{};
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kKeywordBlockSize), block.begin());
  return block;
}

const KeywordSet kSets[] = {KeywordSet::Kind, KeywordSet::Language};

std::span<const std::string_view> Words(KeywordSet set) {
  if (set == KeywordSet::Kind) return kKindKeywords;
  return kLanguageKeywords;
}

// Each keyword the plain way: wholly inside the block.
std::uint64_t Expected(KeywordSet set, const Block& block) {
  std::uint64_t found = 0;
  const std::string_view text(reinterpret_cast<const char*>(block.data()), kKeywordBlockSize);
  const auto words = Words(set);
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (text.find(words[k]) != std::string_view::npos) found |= std::uint64_t{1} << k;
  }
  return found;
}

TEST(Keywords, AtEveryPlaceOfTheBlock) {
  for (KeywordSet set : kSets) {
    for (std::string_view word : Words(set)) {
      for (int at = 0; at + static_cast<int>(word.size()) <= kKeywordBlockSize + 3; ++at) {
        std::string bytes(kKeywordBlockSize + 16, 'x');
        bytes.replace(static_cast<std::size_t>(at), word.size(), word);
        bytes.resize(kKeywordBlockSize);  // a keyword cut at the end is no keyword
        const Block block = BlockOf(bytes);
        const std::uint64_t expected = Expected(set, block);
        ASSERT_EQ(FindKeywords(set, block.data()), expected) << word << " at " << at;
        ASSERT_EQ(FindKeywordsPlain(set, block.data()), expected) << word << " at " << at;
        ASSERT_EQ(FindKeywordsSifted(set, block.data(), 16), expected) << word << " at " << at;
        ASSERT_EQ(FindKeywordsSifted(set, block.data(), 32), expected) << word << " at " << at;
      }
    }
  }
}

// Blocks of the fixture files, and random blocks of keyword pieces, bytes
// close to the keywords' bytes and blanks.
TEST(Keywords, SiftedAndPlainAgree) {
  std::vector<Block> blocks;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KAVELIN_FIXTURES)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = 0; at < bytes.size(); at += 211) blocks.push_back(BlockOf(bytes.substr(at)));
  }
  std::mt19937 random(4711);
  const std::string pieces[] = {" ", "  ", "e", "c", "ho", "%1", "/", "*", ":", "$", "(", "<",
                                "\x1B", "[", "the", "und", "use", "NAME", "\n", "t", "a",
                                "\x20\x65", "\x60", "\x25", "\x0F", "\xF0", "\xFF"};
  for (int n = 0; n < 3000; ++n) {
    std::string bytes;
    while (bytes.size() < kKeywordBlockSize) {
      if (random() % 4 == 0) {
        const auto words = Words(kSets[random() % 2]);
        bytes += words[random() % words.size()];
      } else {
        bytes += pieces[random() % std::size(pieces)];
      }
    }
    blocks.push_back(BlockOf(bytes));
  }
  ASSERT_GT(blocks.size(), 3000u);
  for (const Block& block : blocks) {
    for (KeywordSet set : kSets) {
      const std::uint64_t expected = Expected(set, block);
      ASSERT_EQ(FindKeywordsPlain(set, block.data()), expected);
      ASSERT_EQ(FindKeywordsSifted(set, block.data(), 16), expected);
      ASSERT_EQ(FindKeywordsSifted(set, block.data(), 32), expected);
      ASSERT_EQ(FindKeywords(set, block.data()), expected);
    }
  }
}

}  // namespace
}  // namespace kavelin::text
