// Fixtures of the end-to-end tests as seeds of the fuzzer: with
// KAVELIN_SEED_DIR set, every file a test writes with TempTree::Write goes
// there too. Tables of cases are written with chosen options by seed
// writers (KAVELIN_FUZZ_SEEDS), which are no tests: the test program runs
// them, and nothing else, when started with --write-fuzz-seeds=DIR
// (fuzz/make-corpus does). A seed is the file with the harness's two option
// bytes in front (fuzz/examine_fuzz.cpp, fuzz/README.md).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "../../fuzz/option_bits.h"

namespace kavelin::e2e {

// The seed directory, or nullptr when no seeds are wanted.
inline const char* FuzzSeedDirectory() { return std::getenv("KAVELIN_SEED_DIR"); }

// Option bits of the harness, the first byte low.
using namespace fuzz;

inline void WriteFuzzSeed(const std::string& name, std::uint16_t options, std::string_view bytes) {
  const std::filesystem::path path = std::filesystem::path(FuzzSeedDirectory()) / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(options & 0xFF));
  out.put(static_cast<char>(options >> 8));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The seed writers of the test program, in the order they were linked.
using SeedWriter = void (*)();
inline std::vector<SeedWriter>& SeedWriters() {
  static std::vector<SeedWriter> writers;
  return writers;
}

struct SeedWriterEntry {
  explicit SeedWriterEntry(SeedWriter writer) { SeedWriters().push_back(writer); }
};

}  // namespace kavelin::e2e

// Defines a seed writer: KAVELIN_FUZZ_SEEDS(TextSeeds) { WriteFuzzSeed(...); }
#define KAVELIN_FUZZ_SEEDS(name)                                                  \
  void name();                                                                    \
  const ::kavelin::e2e::SeedWriterEntry name##Entry{&name};                       \
  void name()
