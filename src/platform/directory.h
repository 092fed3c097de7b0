// Directory searches, held directories and the wildcard rules.
//
// Names are compared without regard to case; "*" matches any run, "?" one
// character, and "*.*" matches every name, with or without a dot.
// Attributes: 01h read-only (owner may not write), 02h hidden (name starts
// with "." other than "." and ".."), 10h directory (also a symbolic link to
// one). System 04h, volume label 08h and archive 20h are never set. Entries
// with the hidden or directory bit are found only when the mask holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <dirent.h>

namespace kavelin::platform {

constexpr std::uint8_t kAttrReadOnly = 0x01;
constexpr std::uint8_t kAttrHidden = 0x02;
constexpr std::uint8_t kAttrSystem = 0x04;
constexpr std::uint8_t kAttrVolume = 0x08;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kAttrArchive = 0x20;

// Search masks: the files of a directory (hidden and system ones too, no
// directories); the same with the directories.
constexpr std::uint8_t kSearchFiles = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
constexpr std::uint8_t kSearchEverything = kSearchFiles | kAttrDirectory;

// Search status: an entry was delivered, or there are no more entries.
constexpr int kFound = 0;
constexpr int kNoMoreFiles = 18;

struct FoundEntry {
  std::uint8_t attr = 0;
  bool viaLink = false;    // reached through a symbolic link
  // False while only the name is known (see ReadDirectory).
  bool described = true;
  std::uint32_t time = 0;  // DOS packed date and time of the last change
  std::int64_t size = 0;   // 0 for directories, FIFOs, sockets and devices
  std::string name;
  std::uint64_t device = 0;  // file system of the entry itself (0: it vanished)
};

// One search; it owns its directory handle and closes it when the last
// entry has been read or when FindClose is called.
struct DirSearch {
  DIR* dir = nullptr;
  std::string directory;  // the directory searched, "" meaning the current one
  std::string pattern;
  std::uint8_t mask = 0;
};

// Starts a search for "directory/pattern" (or "pattern" in the current
// directory). Returns kFound with the first entry, kNoMoreFiles, or an error.
int FindFirst(const std::string& pathPattern, std::uint8_t mask, DirSearch& search,
              FoundEntry& entry);
int FindNext(DirSearch& search, FoundEntry& entry);
void FindClose(DirSearch& search);

struct DirectoryMark;

// Reads the whole directory ("" for the current one) in one pass, in the
// order the system gives, every entry described as a search describes it
// but for time, which stays 0; "." and ".." are left out. Returns
// kNoMoreFiles when it was read to its end, otherwise the error code (the
// entries read before the failure stay). Without describeFiles, the entries
// that the directory itself marks as regular files keep only their names
// (described false), for DescribeListedMany. Without describeDirectories, those
// it marks as directories are known by that and their names alone: no
// read-only attribute, device 0.
// Without followLinks a symbolic link is described as itself: never a
// directory, its size that of the link (viaLink stays true).
int ReadDirectory(const std::string& directory, std::vector<FoundEntry>& entries,
                  bool describeFiles = true, bool describeDirectories = true,
                  bool followLinks = true);
// The same for a held directory, read through the hold (once), or opened
// anew through it when the hold cannot read it (a hold without a
// descriptor: the directory of its path).
int ReadDirectory(const DirectoryMark& current, std::vector<FoundEntry>& entries,
                  bool describeFiles, bool describeDirectories, bool followLinks = true);

// Describes entries that ReadDirectory left undescribed, of the directory
// held by listed (the current one when it holds none). The opens of the requests with open are handed
// to the kernel together (batch_io.h): such a file is described through a
// descriptor opened for reading (as OpenReadOnly opens), which stays open in
// fd when the file is a regular file that is not empty, so that it need not
// be looked up and opened again; otherwise, or when it cannot be opened, it
// is described by its name and fd is -1. present is false when the entry
// vanished.
struct ListedRequest {
  FoundEntry* entry = nullptr;
  bool open = false;
  bool present = false;
  int fd = -1;
};
void DescribeListedMany(std::vector<ListedRequest>& requests, const DirectoryMark& listed);

// Closes a descriptor that DescribeListedMany kept open (-1: nothing).
void CloseListedFile(int fd);

// True when a search with the mask finds an entry with these attributes.
bool MaskFinds(std::uint8_t mask, std::uint8_t attr);

// True when the name matches the pattern under the rules above.
bool MatchesPattern(const std::string& name, const std::string& pattern);

// Describes the entry that the path names exactly, byte for byte (a link is
// followed for its type and size). Returns kFound or the error code.
int LookUpEntry(const std::string& path, FoundEntry& entry);

// True when both paths ("" for the current directory) name one directory.
bool SameDirectory(const std::string& a, const std::string& b);

// The current directory as an absolute path; status in error (0 when fine).
std::string CurrentDirectory(int& error);

// A hold on a directory that leads to it wherever it has been moved
// meanwhile (unlike a path).
struct DirectoryMark {
  int fd = -1;
  bool readable = false;  // the directory can be read through it (once)
  std::string path;       // as messages name it
};

// Gives the hold up.
void ReleaseMark(DirectoryMark& mark);

// The walk holds each directory it lists open and reaches its files and
// subdirectories through it: the process's own directory never changes.

// Opens the directory of that path (relative to the process's directory; a
// link is followed) and holds it; shown names it in messages. Read through
// the hold when it may be read, else held for search alone. Returns the
// error code.
int OpenDirectory(const std::string& path, const std::string& shown, DirectoryMark& mark);

// Holds the subdirectory of a held directory; a symbolic link is never
// followed. Its path is the parent's and the name.
int OpenSubdirectory(const DirectoryMark& parent, const std::string& name, DirectoryMark& entered);

// Holds a directory that is no symbolic link (a link gives the code of a
// missing path), and first gives its owner read, write and search
// permission on it, so that what an unpacker left read-only can be walked
// and deleted.
int OpenOwnDirectory(const std::string& path, DirectoryMark& mark);

// The file system (device number) and the identity of a held directory.
int DirectoryDevice(const DirectoryMark& mark, std::uint64_t& device);
struct DirectoryIdentity;
bool IdentityOf(const DirectoryMark& mark, DirectoryIdentity& identity);

// The absolute path of the directory with every link resolved, as the
// system would give it once the directory were made current.
std::string PhysicalPath(const std::string& path, int& error);

// Which directory it is, by whatever name it was reached: its file system
// and its inode.
struct DirectoryIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const DirectoryIdentity&) const = default;
};

// Code of a name that is already taken.
constexpr int kAlreadyExists = 80;

// Creates a directory that only its owner may read and enter (mode 0700).
// A name that exists in any form, a dangling link included, is never used:
// it gives kAlreadyExists. Returns the error code.
int MakePrivateDirectory(const std::string& path);


// Deletes a file. A symbolic link is removed itself, whatever it points to.
int DeleteFile(const std::string& name);

// What the symbolic link of that name in the directory held open at
// directory holds (empty when it is none).
std::string LinkTargetAt(int directory, const std::string& name);

}  // namespace kavelin::platform
