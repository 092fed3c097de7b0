// Fixtures of the end-to-end tests as seeds of the fuzzer: with
// KAVELIN_SEED_DIR set, a test may write its cases there, each with the
// fuzzer's first byte of options in front (fuzz/examine_fuzz.cpp).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kavelin::e2e {

// The seed directory, or nullptr when no seeds are wanted.
inline const char* FuzzSeedDirectory() { return std::getenv("KAVELIN_SEED_DIR"); }

// Option bits of the fuzzer's first byte.
constexpr unsigned char kFuzzListStructure = 0x10;  // -c

inline void WriteFuzzSeed(const std::string& name, unsigned char options, std::string_view bytes) {
  const std::filesystem::path path = std::filesystem::path(FuzzSeedDirectory()) / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(options));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kavelin::e2e
