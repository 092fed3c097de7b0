// The entry of the end-to-end tests. Started with --write-fuzz-seeds=DIR it
// runs no test: it writes the seeds of the fuzzer that the tables of cases
// give (KAVELIN_FUZZ_SEEDS, fuzz_seeds.h) into DIR and ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "e2e/fuzz_seeds.h"

int main(int argc, char** argv) {
  constexpr std::string_view kSeedOption = "--write-fuzz-seeds=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with(kSeedOption)) continue;
    const std::string directory(argument.substr(kSeedOption.size()));
    std::error_code error;
    if (directory.empty() || !std::filesystem::is_directory(directory, error)) {
      std::fprintf(stderr, "%s: no directory %s\n", argv[0], directory.c_str());
      return 2;
    }
    setenv("KAVELIN_SEED_DIR", directory.c_str(), 1);
    for (kavelin::e2e::SeedWriter writer : kavelin::e2e::SeedWriters()) writer();
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
