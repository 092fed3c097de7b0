// The walk over a TAR archive reads its source front to back only: the
// unpacked stream of a GZip file keeps a window of what it unpacked, and a
// read behind it would find nothing. A source that holds the walk to that
// rule, over archives whose headers lie at every offset that a window may
// end at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/tar.h"
#include "unit/reader_context.h"

namespace kavelin::archive {
namespace {

// An archive in memory that fails every read the rule forbids.
class ForwardOnlySource : public TarSource {
 public:
  explicit ForwardOnlySource(std::string bytes) : bytes_(std::move(bytes)) {}

  int Read(std::int64_t position, unsigned char* buffer, int count) override {
    if (position < lastRead_ || position < lastReached_) {
      ++violations;
      return 0;
    }
    lastRead_ = position;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (position >= size) return 0;
    const int got = static_cast<int>(std::min<std::int64_t>(count, size - position));
    std::memcpy(buffer, bytes_.data() + position, static_cast<std::size_t>(got));
    return got;
  }

  bool Reaches(std::int64_t end) override {
    lastReached_ = std::max(lastReached_, end);
    return end <= static_cast<std::int64_t>(bytes_.size());
  }

  int violations = 0;

 private:
  std::string bytes_;
  std::int64_t lastRead_ = 0;
  std::int64_t lastReached_ = 0;
};

std::string Octal(std::uint64_t value, std::size_t width) {
  std::string digits(width - 1, '0');
  for (std::size_t i = width - 1; i-- > 0; value /= 8) digits[i] = static_cast<char>('0' + value % 8);
  return digits + '\0';
}

std::string Header(const std::string& name, char type, std::uint64_t size) {
  std::string block(512, '\0');
  block.replace(0, name.size(), name);
  block.replace(100, 8, Octal(0644, 8));
  block.replace(124, 12, Octal(size, 12));
  block[156] = type;
  block.replace(257, 8, std::string("ustar\0" "00", 8));
  return block;
}

std::string Padded(const std::string& data) {
  return data + std::string((512 - data.size() % 512) % 512, '\0');
}

class TarWalk : public support::ReaderContext {};

TEST_F(TarWalk, ReadsForwardOnly) {
  options.listMembers = true;
  NewContext();
  // Members of every size from 0 to 1100 bytes, some behind a pax header or
  // a long name, and a sparse member with an extension block.
  std::string archive;
  int expected = 0;
  for (int size = 0; size <= 1100; size += 7) {
    char name[8];
    std::snprintf(name, sizeof name, "m%04d", size);
    if (size % 3 == 0) {
      // "13 path=m000\n": a record of 13 bytes.
      std::string record = std::string("13 path=").append(name, 4).append("\n");
      archive += Header("PaxHeader", 'x', record.size()) + Padded(record);
    } else if (size % 5 == 0) {
      archive += Header("././@LongLink", 'L', std::strlen(name) + 1) +
                 Padded(std::string(name, std::strlen(name) + 1));
    }
    archive += Header(name, '0', static_cast<std::uint64_t>(size)) + Padded(std::string(size, 'd'));
    ++expected;
  }
  std::string sparse = Header("sparse", 'S', 5);
  sparse[482] = 1;
  std::string extension(512, '\0');
  archive += sparse + extension + Padded("data!");
  ++expected;
  archive += std::string(1024, '\0');

  ForwardOnlySource source(archive);
  const archive::TarWalk walk = WalkTarMembers(*info, source, 0);
  EXPECT_EQ(source.violations, 0);
  EXPECT_EQ(walk.members, expected);
}

}  // namespace
}  // namespace kavelin::archive
