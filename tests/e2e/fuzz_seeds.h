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

namespace kavelin::e2e {

// The seed directory, or nullptr when no seeds are wanted.
inline const char* FuzzSeedDirectory() { return std::getenv("KAVELIN_SEED_DIR"); }

// Option bits of the harness, the first byte low.
constexpr std::uint16_t kFuzzNotices = 0x0001;        // -r
constexpr std::uint16_t kFuzzBrief = 0x0002;          // -b
constexpr std::uint16_t kFuzzVerbose = 0x0004;        // -v
constexpr std::uint16_t kFuzzListMembers = 0x0008;    // -a
constexpr std::uint16_t kFuzzListStructure = 0x0010;  // -c
constexpr std::uint16_t kFuzzWideLines = 0x0020;      // -l
constexpr std::uint16_t kFuzzShowSize = 0x0040;       // -g
constexpr std::uint16_t kFuzzModules = 0x0080;        // -m
constexpr std::uint16_t kFuzzDumpOnly = 0x0100;       // -o
constexpr std::uint16_t kFuzzHelpCopies = 0x0200;     // -d to a temporary prefix
constexpr std::uint16_t kFuzzMemberFilter = 0x0400;   // -aA
constexpr std::uint16_t kFuzzLargeFile = 0x0800;      // the file grows by a hole to 3 MiB

inline void WriteFuzzSeed(const std::string& name, std::uint16_t options, std::string_view bytes) {
  const std::filesystem::path path = std::filesystem::path(FuzzSeedDirectory()) / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(options & 0xFF));
  out.put(static_cast<char>(options >> 8));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kavelin::e2e
