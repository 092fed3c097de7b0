// The report of one examined file: what the readers found, as the printers
// render it. Readers fill it; the text printer makes the file's line of it,
// the JSON printer its record, and the walk adds its totals to the run's.
//
//   name column | pieces (heading, members, structure lines) | result fields
//   ZIPFILE .ZIP Archiv - Zip -  3 Dateien 45.2% ...          / note ---error
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/text.h"

namespace kavelin::model {

using support::Text;

// Kind of file; each has its word on the line before the description.
enum class Category : std::uint8_t {
  None,         // no word: the reader wrote its own heading, or nothing was found
  Program,      // executables, drivers, scripts, foreign binaries
  Development,  // libraries, units, object and resource files
  Sound,
  Graphics,
  Data,
  Text,
  Video,
  Font,
  Help,
  Archive,
  NoType,  // empty and unrecognised files
  Binary,  // a result with a text but no category of its own
};

// A piece of what the reader shows between the name column and the result
// fields, in the order the text printer writes them.
struct Piece {
  enum class Kind : std::uint8_t {
    Text,            // text; with width > 0 right-aligned in that many columns
    LineEnd,         // the line ends; the next piece begins a new one
    Word,            // a category word: text, or the edition's word (bare or as the line has it)
    MemberLine,      // a new line with packed and unpacked size and the name (text)
    ErrorAtLineEnd,  // a line for standard error once the current line has ended
    ErrorsTold,      // those lines are told now (a line end that a pending error dropped)
    Unpack,          // the unpacking the reader asks for happens here (text: configuration key)
  };
  Kind kind = Kind::Text;
  Text text;
  int width = 0;
  Category category = Category::None;
  bool bare = false;  // Word: the word alone, without the " -" the result line puts behind it
  std::int64_t packed = 0;
  std::int64_t unpacked = 0;
};

// A member of an archive as its directory states it; a size the lister does
// not know is absent.
struct Member {
  Text name;
  std::optional<std::int64_t> packed;
  std::optional<std::int64_t> unpacked;
};

// What the file adds to the run's totals.
struct Totals {
  bool unknown = false;  // no row recognised it
  double playTime = 0.0;  // seconds of sound and animation
  std::int64_t archives = 0;
  std::int64_t singleMemberArchives = 0;
  std::int64_t archiveMembers = 0;
  std::int64_t archivePackedBytes = 0;
  std::int64_t archiveUnpackedBytes = 0;
};

// The archive is to be unpacked with the line of this configuration key;
// the file as it was examined, so that the unpacking hands over that file
// and no other that took its name meanwhile.
struct UnpackRequest {
  Text configKey;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

struct Report {
  Category category = Category::None;
  Text quotedText;    // printed as  "text"
  Text description;   // printed after TidyText
  Text version;       // printed as  Vers.text
  Text suggestedExt;  // printed as  (.text)
  Text detail;        // printed as  - text, only with -v
  Text note;          // printed as  / text
  Text errorText;     // printed as  ---text

  std::vector<Piece> pieces;
  std::vector<Member> members;  // under -a, as the member filter lets them through
  Totals totals;
  std::optional<UnpackRequest> unpack;

  bool opened = true;  // false: the file could not be opened (no unknown file either)
  bool failed = false;  // an error was shown for it: the run ends with exit code 2
};

// What the run has counted, for its summary and its last record: the
// walk's own counts and the totals of every report added up.
struct RunCounters {
  std::int64_t dirsScanned = 0;
  std::int64_t filesConsidered = 0;
  std::int64_t bytesConsidered = 0;
  std::int64_t dirsExamined = 0;
  std::int64_t filesExamined = 0;
  std::int64_t bytesExamined = 0;
  std::int64_t unknownFiles = 0;
  double playTime = 0.0;  // seconds of sound and animation
  std::int64_t archiveCount = 0;
  std::int64_t singleFileArchives = 0;
  std::int64_t archiveMembers = 0;
  std::int64_t archivePackedBytes = 0;
  std::int64_t archiveUnpackedBytes = 0;
};

}  // namespace kavelin::model
