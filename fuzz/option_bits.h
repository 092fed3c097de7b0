// The option bits of the per-file harness (examine_fuzz.cpp): the first two
// bytes of an input, the first byte low. The seeds that the end-to-end
// tests write (tests/e2e/fuzz_seeds.h) and the regression test that runs
// the inputs the fuzzer found read them from here.
#pragma once

#include <cstdint>

namespace kavelin::fuzz {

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

}  // namespace kavelin::fuzz
