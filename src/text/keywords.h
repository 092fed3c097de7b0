// The keywords that the text classification looks for in a block, and the
// search that finds them all in one pass.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace kavelin::text {

// The keywords of the kind tests, searched for in every block examined,
// and those of the language test, searched for in the last one only.
inline constexpr std::string_view kKindKeywords[] = {
    "/*", "void", "::", "echo ", "ECHO ", "%1 ", " %1", "findfont ", "subclass:", "{$",
    "Unit ", "UNIT ", "package", "use", "function", " ptr", " equ", " ends", " DIVISION",
    " PIC ", " go_7+. ", ":print", ":?", ":PRINT", "<HTML>", "</TITLE>", "</title>", "$(",
    "\x1B[", ":userdoc.", "\x1B)s", "\x1B(s", "NAME ", "DATA ", "EXPORTS ",
    "Publics by Value", "Length Name ", "Subject:", "From:", "Newsgroups:",
};
inline constexpr std::string_view kLanguageKeywords[] = {
    " der ", " und ", " von ", " the ", " and ", " by ", " et ", " une ", " het ", " op ",
    " il ", " se ", " las ",
};
static_assert(std::size(kKindKeywords) <= 64 && std::size(kLanguageKeywords) <= 64,
              "the keywords found are one 64-bit mask");

enum class KeywordSet { Kind, Language };

// Bytes of a block: kKeywordBlockSize searched, kKeywordSlack more behind
// them that must be readable (zeros), so that 16 bytes can be loaded at
// once anywhere in the block.
inline constexpr int kKeywordBlockSize = 600;
inline constexpr int kKeywordSlack = 16;

// Which keywords of the set stand wholly inside the block (as FindInBuffer
// would find them): bit k for the set's keyword k. Where the processor has
// the instructions, 16 places are sifted at once and only those that may
// begin a keyword are looked at one by one; elsewhere every place is.
std::uint64_t FindKeywords(KeywordSet set, const unsigned char* block);
// The same, one place after the other, and sifting at most placesAtOnce
// places at once (16 or 32, where the processor can; the tests compare
// every way).
std::uint64_t FindKeywordsPlain(KeywordSet set, const unsigned char* block);
std::uint64_t FindKeywordsSifted(KeywordSet set, const unsigned char* block, int placesAtOnce);

}  // namespace kavelin::text
