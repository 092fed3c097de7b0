// Files examined side by side: four threads examine the whole fixture
// corpus at once, and every report is the one the file gets when it is
// examined alone. Built with ThreadSanitizer (KAVELIN_TSAN), the run also
// shows any state two examinations share.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ident/examine_file.h"
#include "model/options.h"
#include "model/report.h"
#include "platform/directory.h"

namespace kavelin::ident {
namespace {

namespace fs = std::filesystem;

// Every field of the report, in one text.
std::string Describe(const model::Report& report) {
  // The category is written as a number and every text field follows behind a "|", so text that
  // moves from one field into the next also changes the description.
  std::string out = std::to_string(static_cast<int>(report.category));
  for (const std::string* field : {&report.quotedText, &report.description, &report.version,
                                   &report.suggestedExt, &report.detail, &report.note,
                                   &report.errorText}) {
    out += "|" + *field;
  }
  // Each piece and then each member gets a line of its own, in the report's order, so a change in
  // order also shows as a difference.
  for (const model::Piece& piece : report.pieces) {
    out += "\n piece " + std::to_string(static_cast<int>(piece.kind)) + " " +
           std::to_string(static_cast<int>(piece.category)) + " " + std::to_string(piece.width) +
           " " + std::to_string(piece.packed) + "/" + std::to_string(piece.unpacked) + " " + piece.text;
  }
  for (const model::Member& member : report.members) {
    // An absent size is written as "-", so a missing size never reads the same as a size of zero.
    out += "\n member " + member.name + " " + (member.packed ? std::to_string(*member.packed) : "-") +
           "/" + (member.unpacked ? std::to_string(*member.unpacked) : "-");
  }
  const model::Totals& totals = report.totals;
  out += "\n totals " + std::to_string(totals.unknown) + " " + std::to_string(totals.playTime) + " " +
         std::to_string(totals.archives) + " " + std::to_string(totals.singleMemberArchives) + " " +
         std::to_string(totals.archiveMembers) + " " + std::to_string(totals.archivePackedBytes) +
         " " + std::to_string(totals.archiveUnpackedBytes);
  // The three flags are written as numbers run together at the end, after the totals.
  out += "\n " + std::to_string(report.opened) + std::to_string(report.failed) +
         std::to_string(report.unpack.has_value());
  return out;
}

// Collects every regular file under the fixtures directory, opening each parent directory once and
// sharing that mark among all of its files.
struct Corpus {
  std::vector<platform::DirectoryMark> directories;
  struct File {
    std::size_t directory;
    model::DirEntry entry;
  };
  std::vector<File> files;

  Corpus() {
    // Maps a directory path to its index in directories.
    std::map<std::string, std::size_t> held;
    for (const auto& item : fs::recursive_directory_iterator(KAVELIN_FIXTURES)) {
      // is_regular_file follows links, so a link to a regular file passes the first test; the
      // second test leaves it out.
      if (!item.is_regular_file() || item.is_symlink()) continue;
      const std::string dir = item.path().parent_path().string();
      auto found = held.find(dir);
      if (found == held.end()) {
        platform::DirectoryMark mark;
        // A directory that cannot be opened leaves its files out, and it is not recorded in held,
        // so the next file in it tries again.
        if (platform::OpenDirectory(dir, dir, mark) != 0) continue;
        directories.push_back(mark);
        // The mark was just pushed, so its index is size() - 1.
        found = held.emplace(dir, directories.size() - 1).first;
      }
      File file{found->second, {}};
      file.entry.name = item.path().filename().string();
      file.entry.size = static_cast<std::int64_t>(item.file_size());
      file.entry.dirFd = directories[found->second].fd;
      files.push_back(file);
    }
  }
  // Copies are deleted below, so each mark is released exactly once.
  ~Corpus() {
    for (platform::DirectoryMark& mark : directories) platform::ReleaseMark(mark);
  }
  Corpus(const Corpus&) = delete;
  Corpus& operator=(const Corpus&) = delete;

  // This is const and is called from all four threads at once; it only reads the corpus.
  std::string Examined(std::size_t i, const model::Options& options) const {
    const File& file = files[i];
    return Describe(Examine(file.entry, directories[file.directory].path + "/", options));
  }
};

TEST(SideBySide, FourThreadsGiveTheReportsOfOneAtATime) {
  Corpus corpus;
  // This fails early if the fixtures were not found, and it makes sure there are enough files for
  // the threads to overlap.
  ASSERT_GT(corpus.files.size(), 100u);
  model::Options plain;
  model::Options reading;  // the options that make the readers read more
  reading.searchNotices = true;
  reading.verbose = true;
  reading.listMembers = true;
  reading.listStructure = true;
  reading.showModules = true;
  model::Options brief;
  brief.fullInfo = false;
  brief.lineWidth = 132;
  // For each option set, the files are first examined one after another as the baseline, and then
  // the same files are shared among four threads.
  for (const model::Options* options : {&plain, &reading, &brief}) {
    std::vector<std::string> alone(corpus.files.size());
    for (std::size_t i = 0; i < corpus.files.size(); ++i) alone[i] = corpus.Examined(i, *options);

    std::vector<std::string> together(corpus.files.size());
    // next++ is an atomic fetch-and-add, so each index goes to exactly one thread, and each thread
    // writes only its own elements of together.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        for (std::size_t i = next++; i < corpus.files.size(); i = next++) {
          together[i] = corpus.Examined(i, *options);
        }
      });
    }
    // Joining ends the writes to together before they are compared.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < corpus.files.size(); ++i) {
      EXPECT_EQ(together[i], alone[i]) << corpus.directories[corpus.files[i].directory].path << "/"
                                       << corpus.files[i].entry.name;
    }
  }
}

}  // namespace
}  // namespace kavelin::ident
