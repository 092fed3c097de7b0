// What a reader is handed: the options of the run, the open file, the
// directory entry it came from, and the report it fills.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/options.h"
#include "model/report.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::model {

// A directory entry as the walk delivers it.
struct DirEntry {
  std::uint8_t attr = 0;
  std::uint32_t time = 0;
  std::int64_t size = 0;
  Text name;
  // The path that the records of --json give, where it is not the walk's
  // directory and name: a file unpacked from an archive, under the
  // archive's own path.
  Text shownPath;
  // The file, when the walk opened it already to learn its size (-1: not
  // open): the examination reads through it instead of opening it by its
  // name, and closes it.
  int fd = -1;
  // The directory that holds it, held open by the walk: the name is opened
  // relative to it (kWorkingDirectory: to the process's own directory).
  int dirFd = platform::kWorkingDirectory;
  // The walk found a regular file itself (no link) of this size: it is
  // opened without asking the system about it again.
  bool regularFile = false;
  // A symbolic link in a tree that an archive left: never opened; its line
  // tells the link and what it holds.
  bool symbolicLink = false;
  Text linkTarget;
};

constexpr int kHeaderSize = 120;
// Bytes past the end of a file shorter than the header read as this.
constexpr std::uint8_t kHeaderFill = 0xFE;

// The first bytes of the file, as the signature table sees them.
struct HeaderBuffer {
  std::array<unsigned char, kHeaderSize> bytes;
  int length = 0;  // bytes read: kHeaderSize, or the file size when smaller
};

class FileContext {
 public:
  explicit FileContext(const Options& runOptions) : options(runOptions) {}
  FileContext(const FileContext&) = delete;
  FileContext& operator=(const FileContext&) = delete;

  const Options& options;
  support::File file;
  DirEntry entry;
  Text dir;  // directory part of the path as the walk gives it, ending in "/"
  Report report;

  // What the reader shows behind the name column, kept in the report as
  // pieces. While the file's read error is pending nothing is kept: a line
  // begun before a failure must not appear half-way.
  void Write(std::string_view text);
  // The text right-aligned in a field of width characters (never cut).
  void WriteWidth(std::string_view text, int width);
  void WriteInt(std::int64_t value, int width = 0);
  // Writes the text and ends the line.
  void WriteLine(std::string_view text = {});
  // The category word: the edition's as the result line writes it, or the
  // word given (some reports keep the German word in both editions).
  void WriteWord(Category category, std::string_view shown = {});
  // The edition's word alone (" Archiv", " Daten"), for a heading that
  // goes on with a text of its own.
  void WriteBareWord(Category category);
  // A member line of an archive: a new line with the sizes and the name.
  void WriteMemberLine(std::string_view name, std::int64_t packed, std::int64_t unpacked);
  // A line for standard error once the file's current line has ended.
  void ErrorAtLineEnd(std::string_view message);

  // Takes the file's pending error; when there was one, the error field
  // gets "DOS-Fehler: " + message + " " + context, and standard error its
  // line once the file's line has ended. Returns the code (0: none).
  int NoteIoError(std::string_view context);
  // The same line in a listing whose lines are begun rather than ended: the
  // open line is ended, and the error line is left open for the listing.
  int ReportIoErrorInListing(std::string_view context);

  // Asks for the archive to be unpacked (under -x) with the line of this
  // configuration key, once the reader is done; what the unpacking shows
  // stands where the reader is now.
  void RequestUnpack(std::string_view configKey);

 private:
  bool Quiet() const { return support::IoErrorPending(file); }
  void Add(Piece piece);
};

}  // namespace kavelin::model
