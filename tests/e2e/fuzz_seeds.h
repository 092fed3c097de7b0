// Fixtures of the end-to-end tests as seeds of the fuzzer: with
// KAVELIN_SEED_DIR set, every file a test writes with TempTree::Write goes
// there too, and a test may write its cases there with chosen options. A
// seed is the file with the harness's two option bytes in front
// (fuzz/examine_fuzz.cpp, fuzz/README.md).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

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

}  // namespace kavelin::e2e
