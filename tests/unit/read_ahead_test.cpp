// The read-ahead window never changes a result: every reader, every file
// search and the whole per-file flow give the same answers, the same file
// positions and the same pending errors whether the file is read through the
// window or with one system call per read. Run over the fixture corpus and
// over files built for the edges: window and block boundaries, the end of
// the file, a file smaller than its directory entry says, a file that
// shrinks while it is open, and reads that fail half-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "captured_output.h"
#include "ident/examine_file.h"
#include "print/text_line.h"
#include "notice/file_search.h"
#include "notice/notice_search.h"
#include "notice/tidy_text.h"
#include "platform/batch_io.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "run/run_state.h"
#include "support/file_access.h"
#include "support/io_error.h"

namespace kavelin::support {
namespace {

namespace fs = std::filesystem;
using Trace = std::vector<std::string>;

// Every regular file of the fixture corpus.
std::vector<fs::path> FixtureFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(KAVELIN_FIXTURES)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Files for the edges, each size around a boundary of the window (4096),
// of the text blocks (600), of the notice blocks (5000) or of the header
// (120); texts, zero bytes, line breaks and notice words mixed in.
std::string EdgeBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const std::string pieces[] = {"Copyright (C) 1995 Example Corp.", "\r\n", std::string(3, '\0'),
                                "PROGRAM.EXE", "opyright", "abc:def", "  text  with  blanks ",
                                "\x1A", "\x05" "short", "[section]"};
  std::string bytes;
  while (bytes.size() < size) {
    if (random() % 3 == 0) {
      bytes += pieces[random() % std::size(pieces)];
    } else {
      bytes += static_cast<char>(random() % 256);
    }
  }
  bytes.resize(size);
  return bytes;
}

const std::size_t kEdgeSizes[] = {1,    2,    3,    90,   119,  120,  121,  511,   512,
                                  513,  599,  600,  601,  4095, 4096, 4097, 4999,  5000,
                                  5001, 8191, 8192, 8193, 9980, 12000, 70000, 310000};

class ReadAhead : public CapturedOutput {
 protected:
  void SetUp() override {
    CapturedOutput::SetUp();
    dir = fs::temp_directory_path() / ("kavelin_read_ahead_" + std::to_string(getpid()));
    fs::create_directories(dir);
    savedOptions = run::runOptions;
  }
  void TearDown() override {
    platform::SetReadAhead(true);
    run::runOptions = savedOptions;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    CapturedOutput::TearDown();
  }

  fs::path Write(const std::string& name, const std::string& bytes) {
    fs::path path = dir / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }

  std::vector<fs::path> EdgeFiles() {
    std::vector<fs::path> files;
    unsigned seed = 1;
    for (std::size_t size : kEdgeSizes) {
      files.push_back(Write("edge" + std::to_string(size), EdgeBytes(size, seed++)));
    }
    return files;
  }

  fs::path dir;
  run::RunOptions savedOptions;
};

// A record of one step: what it gave, where the file stands, and the
// pending error (taken at every third step, only looked at otherwise, so
// that errors also stay pending for the readers that take them).
struct Recorder {
  File& file;
  Trace trace;
  int step = 0;

  void operator()(const std::string& what, const std::string& result) {
    std::string line = what + " = [" + result + "] at " + std::to_string(file.position);
    if (++step % 3 == 0) {
      line += " error " + std::to_string(TakeIoError(file));
    } else {
      line += IoErrorPending(file) ? " pending" : "";
    }
    trace.push_back(line);
  }
};

std::string Number(std::int64_t value) { return std::to_string(value); }

// The offsets a file is read at: its start, the boundaries of the window
// and of the blocks, around its end, just past it, and some spread over it.
std::vector<std::int64_t> Offsets(std::int64_t size) {
  std::set<std::int64_t> offsets = {0, 1, 2, 3, 89, 90, 119, 120, 121, 511, 512, 513,
                                    599, 600, 4090, 4095, 4096, 4097, 4999, 5000, 8191, 8192};
  for (std::int64_t back : {300, 256, 255, 101, 100, 5, 4, 3, 2, 1, 0}) offsets.insert(size - back);
  for (std::int64_t past : {1, 2, 100, 5000}) offsets.insert(size + past);
  for (std::int64_t k = 1; k < 8; ++k) offsets.insert(size * k / 8);
  std::vector<std::int64_t> result;
  for (std::int64_t offset : offsets) {
    if (offset >= 0 && offset <= size + 5000) result.push_back(offset);
  }
  return result;
}

// Every reader at one offset, the results written down.
void ReadEverythingAt(File& file, std::int64_t at, Recorder& record) {
  const std::string where = std::string("@") + Number(at) + " ";
  for (std::uint16_t count : {1, 4, 120, 600, 4096, 5000}) {
    std::string buffer(count, '\x55');
    int got = ReadAt(file, at, buffer.data(), count);
    record(where + "ReadAt " + Number(count), Number(got) + ":" + buffer);
  }
  record(where + "ReadByteAt", Number(ReadByteAt(file, at)));
  record(where + "ReadCharAt", Number(ReadCharAt(file, at)));
  record(where + "ReadWordAt", Number(ReadWordAt(file, at)));
  record(where + "ReadLongAt", Number(ReadLongAt(file, at)));
  for (int n : {0, 7, 255, 300}) record(where + "ReadStringAt " + Number(n), ReadStringAt(file, at, n));
  record(where + "ReadShortStringAt", ReadShortStringAt(file, at));
  record(where + "ReadWordLenStringAt", ReadWordLenStringAt(file, at));
  record(where + "ReadZStringAt", ReadZStringAt(file, at));
  Text text = "old";
  FetchZString(file, at, text);
  record(where + "FetchZString", text);
  std::int64_t next = ReadZStringNext(file, at, text);
  record(where + "ReadZStringNext", Number(next) + ":" + text);
  std::int64_t skipped = at;
  SkipZString(file, skipped);
  record(where + "SkipZString", Number(skipped));
  record(where + "ReadLineAt", ReadLineAt(file, at));
  record(where + "ReadUntilChar :", ReadUntilChar(file, at, ':'));
  record(where + "ReadUntilChar LF", ReadUntilChar(file, at, '\n'));
  for (bool breaks : {false, true}) {
    for (bool wide : {false, true}) {
      for (std::int64_t scanLimit : {std::int64_t{5}, std::int64_t{600}}) {
        for (int maxLength : {0, 80, 255}) {
          record(where + "ReadTextAt " + Number(scanLimit) + " " + Number(maxLength) + " " +
                     Number(breaks) + Number(wide),
                 ReadTextAt(file, at, scanLimit, maxLength, breaks, wide));
        }
      }
    }
  }
  for (std::uint16_t count : {100, 5000}) {
    SetIoError(file, platform::SeekFile(file, at));
    std::string buffer(count, '\x55');
    int done = -1;
    ReadBlock(file, buffer.data(), count, done);
    record(where + "ReadBlock " + Number(count), Number(done) + ":" + buffer.substr(0, static_cast<std::size_t>(std::max(done, 0))));
  }
}

// The searches over the whole file, with the size the directory gave.
void SearchEverything(model::FileContext& info, Recorder& record) {
  for (std::string_view pattern : {"opyright", "PROGRAM", "\r\n", "PK\x03\x04", "zzzz"}) {
    for (std::int64_t start : {std::int64_t{0}, std::int64_t{1}, std::int64_t{4090}, std::int64_t{9000}}) {
      for (std::int64_t length : {std::int64_t{10}, std::int64_t{5000}, std::int64_t{1} << 40}) {
        const std::string what = std::string(pattern) + " " + Number(start) + " " + Number(length);
        record("FindInFile " + what, Number(notice::FindInFile(info, start, length, pattern)));
        record("FindInFileSeq " + what, Number(notice::FindInFileSeq(info, start, length, pattern)));
      }
    }
  }
  info.report.quotedText.clear();
  bool found = notice::NoticeSearch(info);
  record("NoticeSearch", Number(found) + ":" + info.report.quotedText);
  info.report.quotedText.clear();
  found = notice::HeaderNotice(info);
  record("HeaderNotice", Number(found) + ":" + info.report.quotedText);
}

// Opens the file with or without the window and runs every reader and every
// search over it. entrySize is the size the directory gave (-1: the real one).
// With adopted, the file is the descriptor the walk opened when it listed
// the file (its first bytes perhaps read ahead), as the examination takes it.
Trace ReaderTrace(const fs::path& path, bool readAhead, std::int64_t entrySize = -1,
                  int adopted = -1) {
  platform::SetReadAhead(readAhead);
  model::FileContext info(run::runOptions);
  info.entry.size = entrySize >= 0 ? entrySize : static_cast<std::int64_t>(fs::file_size(path));
  Recorder record{info.file, {}};
  if (adopted >= 0) {
    platform::AdoptFile(info.file, adopted, info.entry.size);
  } else {
    SetIoError(info.file, platform::OpenReadOnly(path.string(), info.file));
  }
  record("open", Number(info.file.fd >= 0));
  for (std::int64_t at : Offsets(info.entry.size)) ReadEverythingAt(info.file, at, record);
  SetIoError(info.file, platform::SeekFile(info.file, -1));
  record("SeekFile -1", "");
  std::string buffer(10, '\x55');
  record("ReadAt after a failed seek", Number(ReadAt(info.file, -5, buffer.data(), 10)) + ":" + buffer);
  SearchEverything(info, record);
  SetIoError(info.file, platform::CloseFile(info.file));
  record("close", "");
  TakeIoError(info.file);
  return record.trace;
}

// The first line where the traces differ, or "" when they are the same.
std::string FirstDifference(const Trace& fast, const Trace& plain) {
  for (std::size_t i = 0; i < std::min(fast.size(), plain.size()); ++i) {
    if (fast[i] != plain[i]) return std::string("step ") + std::to_string(i) + ":\n  window: " + fast[i] + "\n  plain:  " + plain[i];
  }
  if (fast.size() != plain.size()) return "traces of different lengths";
  return "";
}

TEST_F(ReadAhead, EveryReaderGivesTheSameOverTheCorpus) {
  std::vector<fs::path> files = FixtureFiles();
  ASSERT_GT(files.size(), 20u);
  for (const fs::path& path : EdgeFiles()) files.push_back(path);
  for (const fs::path& path : files) {
    EXPECT_EQ(FirstDifference(ReaderTrace(path, true), ReaderTrace(path, false)), "") << path;
  }
}

// Files whose first bytes were read ahead, many at once, when the walk
// listed them: every reader gives what it gives reading the file itself,
// also where the entry says more than the file holds.
TEST_F(ReadAhead, FirstBytesReadAheadGiveTheSame) {
  if (!platform::BatchingOn()) GTEST_SKIP() << "no io_uring here: first bytes are not read ahead";
  std::vector<fs::path> files = FixtureFiles();
  const std::size_t firstEdge = files.size();
  for (const fs::path& path : EdgeFiles()) files.push_back(path);
  for (std::size_t start = 0; start < files.size(); start += 8) {
    const std::size_t end = std::min(files.size(), start + 8);
    for (std::int64_t extra : {std::int64_t{0}, std::int64_t{3000}}) {
      if (extra > 0 && end <= firstEdge) continue;  // the edges are enough for that
      std::vector<int> fds;
      std::vector<std::int64_t> sizes;
      for (std::size_t i = start; i < end; ++i) {
        fds.push_back(open(files[i].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_GE(fds.back(), 0) << files[i];
        sizes.push_back(static_cast<std::int64_t>(fs::file_size(files[i])) + extra);
      }
      ASSERT_EQ(platform::ReadHeadsAhead(fds.data(), sizes.data(), fds.size()), fds.size());
      for (std::size_t i = start; i < end; ++i) {
        EXPECT_TRUE(platform::HeadReadAhead(fds[i - start]));
        EXPECT_EQ(FirstDifference(ReaderTrace(files[i], true, sizes[i - start], fds[i - start]),
                                  ReaderTrace(files[i], false, sizes[i - start])),
                  "")
            << files[i] << ", entry size " << sizes[i - start];
      }
      platform::CloseWaiting();
    }
  }
}

// The directory said more than the file holds when it was opened: no
// reader may take the entry's size for the file's.
TEST_F(ReadAhead, AFileSmallerThanItsEntrySays) {
  for (std::size_t size : {std::size_t{50}, std::size_t{4000}, std::size_t{4096}, std::size_t{6000}}) {
    fs::path path = Write("shrunk", EdgeBytes(size, 7));
    for (std::int64_t said : {std::int64_t(size) + 1, std::int64_t(size) + 5000, std::int64_t{400000}}) {
      EXPECT_EQ(FirstDifference(ReaderTrace(path, true, said), ReaderTrace(path, false, said)), "")
          << size << " bytes, entry " << said;
    }
  }
}

// The file shrinks while it is open, after the window was filled: every
// read that reaches beyond the bytes the window holds sees the new end.
TEST_F(ReadAhead, AFileThatShrinksWhileOpen) {
  const std::string bytes = EdgeBytes(20000, 11);
  auto trace = [&](bool readAhead) {
    fs::path path = Write(readAhead ? "shrinking-window" : "shrinking-plain", bytes);
    platform::SetReadAhead(readAhead);
    model::FileContext info(run::runOptions);
    info.entry.size = static_cast<std::int64_t>(bytes.size());
    Recorder record{info.file, {}};
    SetIoError(info.file, platform::OpenReadOnly(path.string(), info.file));
    std::string header(120, '\0');
    record("header", Number(ReadAt(info.file, 0, header.data(), 120)) + header);
    for (std::uintmax_t size : {std::uintmax_t{9000}, std::uintmax_t{4096}, std::uintmax_t{0}}) {
      fs::resize_file(path, size);
      record(std::string("shrunk to ") + Number(static_cast<std::int64_t>(size)), "");
      for (std::int64_t at : {4096, 5000, 8990, 8999, 9000, 12000}) ReadEverythingAt(info.file, at, record);
      SearchEverything(info, record);
    }
    platform::CloseFile(info.file);
    TakeIoError(info.file);
    return record.trace;
  };
  EXPECT_EQ(FirstDifference(trace(true), trace(false)), "");
}

// Reads that fail half-way: the process's own memory read through
// /proc/self/mem, with an unmapped page between two mapped ones. A read that
// runs into the hole gets the bytes before it and then the system's error.
TEST_F(ReadAhead, ReadsThatFailHalfWay) {
  const long page = sysconf(_SC_PAGESIZE);
  auto* region = static_cast<unsigned char*>(
      mmap(nullptr, static_cast<std::size_t>(3 * page), PROT_READ | PROT_WRITE,
           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(region, MAP_FAILED);
  const std::string bytes = EdgeBytes(static_cast<std::size_t>(3 * page), 13);
  std::copy(bytes.begin(), bytes.end(), region);
  ASSERT_EQ(munmap(region + page, static_cast<std::size_t>(page)), 0);
  const auto base = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(region));

  auto trace = [&](bool readAhead) {
    platform::SetReadAhead(readAhead);
    File file;
    Recorder record{file, {}};
    int code = platform::OpenReadOnly("/proc/self/mem", file);
    record("open", Number(code));
    if (code != 0) return record.trace;
    for (std::int64_t at : {std::int64_t{0}, page - 600, page - 120, page - 5, page - 1, page,
                            page + 1, 2 * page - 1, 2 * page, 2 * page + 100, 3 * page - 4}) {
      ReadEverythingAt(file, base + at, record);
    }
    platform::CloseFile(file);
    TakeIoError(file);
    return record.trace;
  };
  Trace fast = trace(true);
  if (fast.size() == 1) {
    munmap(region, static_cast<std::size_t>(3 * page));
    GTEST_SKIP() << "/proc/self/mem cannot be read here";
  }
  Trace plain = trace(false);
  munmap(region, static_cast<std::size_t>(page));
  munmap(region + 2 * page, static_cast<std::size_t>(page));
  // The hole must have been met: some read failed with the system's error.
  EXPECT_TRUE(std::any_of(fast.begin(), fast.end(), [](const std::string& line) {
    return line.find(" error ") != std::string::npos && line.find(" error 0") == std::string::npos &&
           line.find(" error 100") == std::string::npos;
  }));
  EXPECT_EQ(FirstDifference(fast, plain), "");
}

// The notice search as written down: block after block of 5000 bytes, each
// read where it stands, zeros behind a short one.
bool PlainNoticeSearch(model::FileContext& info) {
  constexpr int kBlock = 5000;
  constexpr int kWhole = notice::kMaxTidyLength;
  const std::int64_t limit = std::min<std::int64_t>(info.entry.size, 300000);
  std::vector<unsigned char> block(kBlock + 401, 0);
  Text quoted;
  bool found = false;
  std::int64_t position = 0;
  while (position < limit) {
    SetIoError(info.file, platform::SeekFile(info.file, position));
    int got = 0;
    ReadBlock(info.file, block.data(), kBlock, got);
    TakeIoError(info.file);
    if (got <= 0) break;
    std::fill(block.begin() + got, block.begin() + kBlock, 0);
    const int hit = FindInBuffer(block.data(), got, "opyright");
    if (hit >= 0) {
      int p = hit;
      notice::BackToDelimiter(block.data(), p, hit);
      found = p >= 0;
      if (found) {
        const int count = std::min(200, kBlock - hit - 1);
        int q = p - 1;
        notice::BackToDelimiter(block.data(), q, q);
        if (q >= 0) {
          ++q;
          AppendText(quoted, notice::TidyText(BufferText(block.data() + q, count), kWhole));
          AppendText(quoted, "  ");
        }
        if (q != p) AppendText(quoted, notice::TidyText(BufferText(block.data() + p + 1, count), kWhole));
      }
      break;
    }
    position += got;
    if (got == kBlock) position -= 20;
  }
  if (!quoted.empty()) info.report.quotedText = notice::TidyText(quoted, kWhole);
  return found;
}

// Files with the notice word at the edges of the search's blocks, of its
// large reads and of its limit, with and without a string before it.
std::vector<std::string> NoticeFiles() {
  std::vector<std::string> files;
  const std::string notice = std::string(1, '\0') + "DEMO.EXE" + '\0' + "Copyright (C) 1995 Example Corp." + '\0';
  for (std::size_t at : {0, 1, 4975, 4980, 4990, 4995, 5000, 9955, 9960, 65530, 65536, 69700,
                         131072, 295000, 299990, 300000, 304000}) {
    for (std::size_t size : {at + notice.size(), at + notice.size() + 3, at + 7000, std::size_t{310000}}) {
      if (size < at + 8) continue;
      std::string bytes = EdgeBytes(size, static_cast<unsigned>(at + size));
      for (char& c : bytes) {
        if (c == 'o') c = 'x';  // no notice word but the one placed
      }
      bytes.replace(at, std::min(notice.size(), size - at), notice.substr(0, size - at));
      files.push_back(bytes);
    }
  }
  return files;
}

TEST_F(ReadAhead, NoticeSearchReadsAsBlockByBlock) {
  std::vector<fs::path> paths = FixtureFiles();
  int n = 0;
  for (const std::string& bytes : NoticeFiles()) paths.push_back(Write("notice" + std::to_string(n++), bytes));
  for (const fs::path& path : paths) {
    const auto size = static_cast<std::int64_t>(fs::file_size(path));
    for (std::int64_t said : {size, size + 7000}) {  // also a file that shrank
      std::string results[2];
      for (int plain = 0; plain < 2; ++plain) {
        model::FileContext info(run::runOptions);
        info.entry.size = said;
        ASSERT_EQ(platform::OpenReadOnly(path.string(), info.file), 0);
        SetIoError(info.file, kReadError);  // an error left pending before the search
        const bool found = plain ? PlainNoticeSearch(info) : notice::NoticeSearch(info);
        results[plain] = std::to_string(found) + " [" + info.report.quotedText + "] at " +
                         std::to_string(info.file.position) + " error " + std::to_string(TakeIoError(info.file));
        platform::CloseFile(info.file);
      }
      EXPECT_EQ(results[0], results[1]) << path << " entry " << said;
    }
  }
}

// The whole flow over the corpus: every line of every file, with the
// options that make the analysers read more, is the same both ways.
TEST_F(ReadAhead, EveryResultLineIsTheSame) {
  std::vector<fs::path> files = FixtureFiles();
  for (const fs::path& path : EdgeFiles()) files.push_back(path);
  const fs::path start = fs::current_path();

  struct OptionSet {
    const char* name;
    std::function<void(run::RunOptions&)> set;
  };
  const OptionSet optionSets[] = {
      {"plain", [](run::RunOptions&) {}},
      {"-r -v", [](run::RunOptions& o) { o.searchNotices = true; o.verbose = true; }},
      {"-a -c -m", [](run::RunOptions& o) { o.listMembers = true; o.listStructure = true; o.showModules = true; }},
      {"-b -l", [](run::RunOptions& o) { o.fullInfo = false; o.lineWidth = 132; }},
  };
  auto examine = [&](const fs::path& path, std::int64_t size, bool readAhead) {
    platform::SetReadAhead(readAhead);
    captured.clear();
    capturedErrors.clear();
    fs::current_path(path.parent_path());
    model::DirEntry entry;
    entry.name = path.filename().string();
    entry.size = size;
    model::Report report = ident::Examine(entry, path.parent_path().string() + "/", run::runOptions);
    fs::current_path(start);
    print::WriteReport(report, run::runOptions, {});
    const model::Totals& totals = report.totals;
    return captured + "|" + capturedErrors + " unknown " + Number(totals.unknown) + " archives " +
           Number(totals.archives) + " members " + Number(totals.archiveMembers) + " packed " +
           Number(totals.archivePackedBytes) + " unpacked " + Number(totals.archiveUnpackedBytes) +
           " play " + std::to_string(totals.playTime);
  };
  for (const OptionSet& options : optionSets) {
    run::runOptions = savedOptions;
    options.set(run::runOptions);
    for (const fs::path& path : files) {
      const auto size = static_cast<std::int64_t>(fs::file_size(path));
      for (std::int64_t said : {size, size + 3000}) {
        EXPECT_EQ(examine(path, said, true), examine(path, said, false))
            << path << " with " << options.name << ", entry size " << said;
      }
    }
  }
}

}  // namespace
}  // namespace kavelin::support
