// Finding all keywords of a text block in one pass.
//
// A keyword can begin only where its first two bytes stand. A table over
// all 65,536 byte pairs names the group of keywords that begin with each
// pair; at such a place the keywords of the group are compared, eight bytes
// at once. Most places begin no keyword: on x86 processors with SSSE3 they
// are sifted out 16 at a time first, by the nibbles of their first three
// bytes. Each keyword's first three bytes (two for the keywords of two)
// belong to one of eight buckets; a place passes when each of its three
// bytes has a low and a high nibble that some keyword of one bucket has
// there. The sieve lets through every place where a keyword begins, and
// some more; the places it lets through get the same test as in the plain
// search, so both give the same answer. With AVX2, 32 places are sifted at
// once.
#include "text/keywords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kavelin::text {

namespace {

// 2 and 8 bytes from p as one number each, in the machine's byte order:
// they are compared only with numbers loaded the same way.
unsigned Load16(const unsigned char* p) {
  std::uint16_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// A keyword's first (up to) 8 bytes as Load64 sees them, with the mask of
// the bytes that belong to it.
struct KeywordHead {
  std::uint64_t bytes = 0;
  std::uint64_t mask = 0;
};

constexpr int kBuckets = 8;

// How often a byte stands in ordinary text, roughly: blanks most, then
// lower-case letters, upper-case letters, digits and line ends, other
// punctuation; anything else hardly ever.
double Frequency(unsigned char byte) {
  if (byte == ' ') return 0.15;
  if (byte >= 'a' && byte <= 'z') return 0.65 / 26;
  if (byte >= 'A' && byte <= 'Z') return 0.06 / 26;
  if (byte >= '0' && byte <= '9') return 0.03 / 10;
  if (byte == '\n' || byte == '\r' || byte == '\t') return 0.03;
  if (byte > ' ' && byte < 0x7F) return 0.06 / 32;
  return 0.001;
}

// The nibbles a bucket has at each of the first three bytes of its
// keywords: bit n of low[b] / high[b] for nibble n of byte b.
struct Bucket {
  std::uint16_t low[3] = {};
  std::uint16_t high[3] = {};

  // How often a place of ordinary text passes this bucket, roughly.
  double Passing() const {
    double passing = 1;
    for (int b = 0; b < 3; ++b) {
      double share = 0;
      for (unsigned highs = high[b]; highs != 0; highs &= highs - 1) {
        for (unsigned lows = low[b]; lows != 0; lows &= lows - 1) {
          share += Frequency(static_cast<unsigned char>(std::countr_zero(highs) << 4 |
                                                        std::countr_zero(lows)));
        }
      }
      passing *= share;
    }
    return passing;
  }
};

// A keyword's first three bytes as a bucket would hold them; a keyword of
// two bytes lets any third byte pass.
Bucket HeadOf(std::string_view word) {
  Bucket head;
  for (int b = 0; b < 3; ++b) {
    if (static_cast<std::size_t>(b) < word.size()) {
      const auto byte = static_cast<unsigned char>(word[static_cast<std::size_t>(b)]);
      head.low[b] = static_cast<std::uint16_t>(1u << (byte & 15));
      head.high[b] = static_cast<std::uint16_t>(1u << (byte >> 4));
    } else {
      head.low[b] = head.high[b] = 0xFFFF;
    }
  }
  return head;
}

Bucket Joined(const Bucket& a, const Bucket& b) {
  Bucket joined;
  for (int i = 0; i < 3; ++i) {
    joined.low[i] = a.low[i] | b.low[i];
    joined.high[i] = a.high[i] | b.high[i];
  }
  return joined;
}

struct KeywordStarts {
  // For each pair (as Load16 reads it) that begins a keyword its group
  // (0: none), and for each group the keywords that begin with its pair.
  std::array<std::uint8_t, 1 << 16> group{};
  std::vector<std::uint64_t> groupKeywords;
  std::span<const std::string_view> keywords;
  std::array<KeywordHead, 64> heads{};
  // The sieve: for the low and the high nibble of each of the first three
  // bytes, the buckets that let that nibble pass there.
  alignas(16) std::array<std::array<std::uint8_t, 16>, 3> low{}, high{};

  explicit KeywordStarts(std::span<const std::string_view> words) : keywords(words) {
    groupKeywords.push_back(0);  // group 0: no keyword
    for (std::size_t k = 0; k < keywords.size(); ++k) {
      const std::string_view word = keywords[k];
      const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
      const unsigned pair = Load16(bytes);
      if (group[pair] == 0) {
        group[pair] = static_cast<std::uint8_t>(groupKeywords.size());
        groupKeywords.push_back(0);
      }
      groupKeywords[group[pair]] |= std::uint64_t{1} << k;
      unsigned char head[8] = {};
      unsigned char mask[8] = {};
      for (std::size_t i = 0; i < 8 && i < word.size(); ++i) {
        head[i] = bytes[i];
        mask[i] = 0xFF;
      }
      heads[k] = {Load64(head), Load64(mask)};
    }
    FillSieve();
  }

  // Each keyword goes to the bucket where it lets the fewest more places of
  // ordinary text through; the keywords that pass most often by themselves
  // choose first.
  void FillSieve() {
    const int count = static_cast<int>(keywords.size());
    std::vector<int> order(keywords.size());
    std::vector<double> alone(keywords.size());
    for (int k = 0; k < count; ++k) {
      order[static_cast<std::size_t>(k)] = k;
      alone[static_cast<std::size_t>(k)] = HeadOf(keywords[static_cast<std::size_t>(k)]).Passing();
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return alone[static_cast<std::size_t>(a)] > alone[static_cast<std::size_t>(b)];
    });
    std::array<Bucket, kBuckets> buckets{};
    std::array<bool, kBuckets> used{};
    for (int k : order) {
      const Bucket head = HeadOf(keywords[static_cast<std::size_t>(k)]);
      int best = -1;
      double bestGrowth = 0;
      for (int b = 0; b < kBuckets; ++b) {
        const double growth = used[b] ? Joined(buckets[b], head).Passing() - buckets[b].Passing()
                                      : head.Passing();
        if (best < 0 || growth < bestGrowth) {
          best = b;
          bestGrowth = growth;
        }
      }
      buckets[best] = used[best] ? Joined(buckets[best], head) : head;
      used[best] = true;
    }
    for (int b = 0; b < kBuckets; ++b) {
      if (!used[b]) continue;
      for (int i = 0; i < 3; ++i) {
        for (int n = 0; n < 16; ++n) {
          if (buckets[b].low[i] >> n & 1) low[i][n] |= static_cast<std::uint8_t>(1u << b);
          if (buckets[b].high[i] >> n & 1) high[i][n] |= static_cast<std::uint8_t>(1u << b);
        }
      }
    }
  }
};

const KeywordStarts& Starts(KeywordSet set) {
  static const KeywordStarts kinds(kKindKeywords);
  static const KeywordStarts languages(kLanguageKeywords);
  return set == KeywordSet::Kind ? kinds : languages;
}

// The keywords that begin at place i and end within the block, of those not
// found yet.
std::uint64_t KeywordsAt(const KeywordStarts& starts, const unsigned char* b, int i,
                         std::uint64_t found) {
  const unsigned group = starts.group[Load16(b + i)];
  if (group == 0) return 0;
  std::uint64_t candidates = starts.groupKeywords[group] & ~found;
  if (candidates == 0) return 0;
  const std::uint64_t here = Load64(b + i);
  std::uint64_t hits = 0;
  while (candidates != 0) {
    const int k = std::countr_zero(candidates);
    candidates &= candidates - 1;
    const KeywordHead& head = starts.heads[static_cast<std::size_t>(k)];
    if ((here & head.mask) != head.bytes) continue;
    const std::string_view word = starts.keywords[static_cast<std::size_t>(k)];
    if (i + static_cast<int>(word.size()) <= kKeywordBlockSize &&
        (word.size() <= 8 || std::memcmp(b + i + 8, word.data() + 8, word.size() - 8) == 0)) {
      hits |= std::uint64_t{1} << k;
    }
  }
  return hits;
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) std::uint64_t FindKeywordsSifted16(const KeywordStarts& starts,
                                                                    const unsigned char* b) {
  __m128i low[3], high[3];
  for (int i = 0; i < 3; ++i) {
    low[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(starts.low[i].data()));
    high[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(starts.high[i].data()));
  }
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  // Places 0 .. kKeywordBlockSize - 2 can begin a keyword of two bytes or more.
  constexpr int kLastPlace = kKeywordBlockSize - 2;
  std::uint64_t found = 0;
  for (int i = 0; i <= kLastPlace; i += 16) {
    __m128i buckets = _mm_set1_epi8(-1);
    for (int k = 0; k < 3; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + k));
      buckets = _mm_and_si128(buckets, _mm_shuffle_epi8(low[k], _mm_and_si128(bytes, nibble)));
      buckets = _mm_and_si128(
          buckets, _mm_shuffle_epi8(high[k], _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble)));
    }
    unsigned places = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(buckets, zero))) & 0xFFFFu;
    if (i + 15 > kLastPlace) places &= (1u << (kLastPlace - i + 1)) - 1;
    while (places != 0) {
      const int place = i + std::countr_zero(places);
      places &= places - 1;
      found |= KeywordsAt(starts, b, place, found);
    }
  }
  return found;
}

// The same sieve over 32 places at once.
__attribute__((target("avx2"))) std::uint64_t FindKeywordsSifted32(const KeywordStarts& starts,
                                                                  const unsigned char* b) {
  __m256i low[3], high[3];
  for (int i = 0; i < 3; ++i) {
    low[i] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(starts.low[i].data())));
    high[i] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(starts.high[i].data())));
  }
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i zero = _mm256_setzero_si256();
  constexpr int kLastPlace = kKeywordBlockSize - 2;
  std::uint64_t found = 0;
  int i = 0;
  for (; i + 31 <= kLastPlace; i += 32) {
    __m256i buckets = _mm256_set1_epi8(-1);
    for (int k = 0; k < 3; ++k) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i + k));
      buckets = _mm256_and_si256(buckets, _mm256_shuffle_epi8(low[k], _mm256_and_si256(bytes, nibble)));
      buckets = _mm256_and_si256(
          buckets, _mm256_shuffle_epi8(high[k], _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble)));
    }
    auto places = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, zero)));
    while (places != 0) {
      const int place = i + std::countr_zero(places);
      places &= places - 1;
      found |= KeywordsAt(starts, b, place, found);
    }
  }
  // The few places left, one by one.
  for (; i <= kLastPlace; ++i) found |= KeywordsAt(starts, b, i, found);
  return found;
}
#endif

}  // namespace

std::uint64_t FindKeywordsPlain(KeywordSet set, const unsigned char* block) {
  const KeywordStarts& starts = Starts(set);
  std::uint64_t found = 0;
  for (int i = 0; i + 1 < kKeywordBlockSize; ++i) found |= KeywordsAt(starts, block, i, found);
  return found;
}

std::uint64_t FindKeywordsSifted(KeywordSet set, const unsigned char* block, int placesAtOnce) {
#if defined(__x86_64__)
  static const bool sift32 = __builtin_cpu_supports("avx2");
  static const bool sift16 = __builtin_cpu_supports("ssse3");
  if (placesAtOnce >= 32 && sift32) return FindKeywordsSifted32(Starts(set), block);
  if (placesAtOnce >= 16 && sift16) return FindKeywordsSifted16(Starts(set), block);
#endif
  return FindKeywordsPlain(set, block);
}

std::uint64_t FindKeywords(KeywordSet set, const unsigned char* block) {
  return FindKeywordsSifted(set, block, 32);
}

}  // namespace kavelin::text
