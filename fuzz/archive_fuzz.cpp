// Coverage-guided fuzzing of the archive listers called directly, as the
// signature table and the DOS program analyser call them (ZIP, ARJ and LHA
// also at the offset of a self-extractor's archive). The first byte chooses
// the lister (bits 0, 1 and 6) and the options, the next two give the
// offset; the rest is the file. Build with clang:
//   CXX=clang++ cmake -S . -B build-fuzz -DKAVELIN_FUZZ=ON -DKAVELIN_SANITIZE=ON
//   cmake --build build-fuzz --target kavelin_archive_fuzz
//   build-fuzz/kavelin_archive_fuzz -max_total_time=600 fuzz/corpus-archive
// Whatever it finds goes into the tests as a regression case.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "archive/arc.h"
#include "archive/arj.h"
#include "archive/gzip.h"
#include "archive/lha.h"
#include "archive/zip.h"
#include "archive/zoo.h"
#include "model/file_context.h"
#include "platform/files.h"
#include "print/text_line.h"
#include "support/io_error.h"
#include "support/output.h"

namespace {

const std::string& InputPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/kavelin-archive-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) abort();
    return std::string(made) + "/input";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavelin;
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const std::int64_t offset = data[1] | (data[2] << 8);
  data += 3;
  size -= 3;

  int fd = open(InputPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) abort();
  close(fd);

  model::Options options;
  options.fullInfo = (flags & 0x04) == 0;
  options.verbose = (flags & 0x08) != 0;
  options.listMembers = (flags & 0x10) != 0;
  if (flags & 0x20) options.memberFilter = "A";

  model::FileContext info(options);
  info.entry.name = "input";
  info.entry.size = static_cast<std::int64_t>(size);
  if (platform::OpenReadOnly(InputPath(), info.file) != 0) abort();
  bool declined = false;
  switch ((flags & 0x03) | ((flags & 0x40) >> 4)) {
    case 0: archive::ListZip(info, 0); break;
    case 1: archive::ListZip(info, offset); break;
    case 2: declined = !archive::ListArc(info); break;
    case 3: archive::ListGzip(info, offset & 0x0F, info.entry.size); break;
    case 4: archive::ListArj(info, 0); break;
    case 5: archive::ListArj(info, offset); break;
    case 6: declined = !archive::ListLha(info, (flags & 0x80) ? offset : 0); break;
    default: declined = !archive::ListZoo(info); break;
  }
  platform::CloseFile(info.file);
  std::string out;
  support::CaptureOutput(&out);
  print::WritePieces(info.report, {});
  support::CaptureOutput(nullptr);
  // A lister that declines shows nothing and counts nothing.
  const model::Totals& c = info.report.totals;
  if (declined && (!out.empty() || c.archives != 0)) abort();
  // Counts and sums never go below zero: sizes are unsigned.
  if (c.archiveMembers < 0 || c.archivePackedBytes < 0 || c.archiveUnpackedBytes < 0) abort();
  return 0;
}
