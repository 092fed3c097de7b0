// The record of one examined file, handed to every analyser.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "support/text.h"

namespace kavelin::ident {

using support::Text;

// Category of the result; each prints its word before the description.
enum Category : std::uint8_t {
  CatNone = 0,
  CatProgram = 1,      // executables, drivers, scripts, foreign binaries
  CatDevelopment = 2,  // libraries, units, object and resource files
  CatSound = 3,
  CatGraphics = 4,
  CatData = 5,
  CatText = 6,
  CatVideo = 7,
  CatFont = 8,
  CatHelp = 9,
  CatArchive = 10,
  CatNoType = 11,      // empty and unrecognised files
  CatBinary = 12,      // a result with a text but no category of its own
};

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
  // open): ExamineFile reads through it instead of opening it by its name,
  // and closes it.
  int fd = -1;
  // The walk found a regular file itself (no link) of this size: it is
  // opened without asking the system about it again.
  bool regularFile = false;
  // A symbolic link in a tree that an archive left: never opened; its line
  // tells the link and what it holds.
  bool symbolicLink = false;
  Text linkTarget;
};

struct FileContext {
  platform::FileHandle file;
  DirEntry entry;
  Text dir;  // directory part of the path as the walk gives it, ending in "/"
  std::uint8_t category = CatNone;
  Text quotedText;    // printed as  "text"
  Text description;   // printed after TidyText
  Text version;       // printed as  Vers.text
  Text suggestedExt;  // printed as  (.text)
  Text detail;        // printed as  - text, only with -v
  Text note;          // printed as  / text
  Text errorText;     // printed as  ---text
};

}  // namespace kavelin::ident
