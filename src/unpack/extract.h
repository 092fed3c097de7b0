// Unpacking a listed archive with the unpacker named in Kavelin.cfg (-x).
//
// A line of Kavelin.cfg reads  key#program!arguments : the key of the kind
// of archive followed by "#", the unpacker, "!" and the arguments, separated
// by blanks. In the program and in every argument "%a" stands for the full
// name of the archive and "%t" for the temporary directory, "/" and the
// archive's name. The line is never handed to a shell: each argument reaches
// the unpacker as it stands, and a name with blanks or shell characters stays
// one argument.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_context.h"
#include "platform/directory.h"
#include "support/text.h"

namespace kavelin::unpack {

using support::Text;

// Archives inside archives are unpacked this many levels deep at most: an
// archive that holds itself cannot unpack without end.
constexpr int kMaxExtractDepth = 8;

// The walk over what an unpacker left: the directory, held, and the
// archive's path as shown, for the directory headers.
using TreeWalk = std::function<void(const platform::DirectoryMark& tree, std::string_view prefix)>;

// Unpacks the archive of the directory dir (its absolute path, as shown,
// ending in "/") and name into a temporary directory, as its report asks, and
// has walkTree examine what came out; notes and errors go to the report's
// result fields. Does nothing unless -x is in force and the report asks for
// it. Only the file that was examined is handed over: when the name leads
// to another file now, it is not. An unpacker that ends with an error
// status, is ended by a signal that is not one of the bounds, or leaves
// nothing at all is told on a line of its own and on standard error, and
// the run ends with exit code 2.
void UnpackArchive(model::Report& report, const Text& dir, const Text& name,
                   const model::Options& options, const TreeWalk& walkTree);

// Creates the next free "$KAVELIN.<n>" (n from 1 to 999) in the run's
// private directory, which is made in $TMP, $TEMP or /tmp at the first call.
// Returns its absolute name, or the empty text when none could be made.
Text MakeTempDir();

// The first line of the configuration file that is no comment (";" first)
// and holds the lookup key, both compared upper-cased; empty when none does
// or the file cannot be read (that is reported).
Text FindConfigLine(std::string_view lookupKey);

// Deletes the directory with every file and subdirectory in it, by
// descriptors (platform/remove_tree.h): symbolic links are removed
// themselves and never followed, another file system is not entered. What
// stays is reported, a file with "Rm:" and its name, a directory with
// "RmDir:" and its name (the directory itself with its full name).
void DeleteTree(const Text& directory);

// The end of the run: an unpacker that still runs is ended, and the run's
// private directory goes (unless -xb keeps it); what cannot be removed is
// reported.
void EndExtraction();

// Where the configuration is read: Kavelin.cfg beside the program file as
// the system tells where it lies, or the installed one when it cannot tell
// (empty when there is none), unless another file was named (an empty name
// goes back to that). Never a name relative to the current directory.
std::string ConfigFileName();
void SetConfigFileName(std::string name);

// Forgets what the run has learnt and counted for extraction: the named
// configuration, the bounds read from it and the unpackers' tally. For code
// that runs many runs in one process (the unit tests).
void ResetExtraction();

// A configuration line taken apart: the program and its arguments, with
// "%a" and "%t" filled in, and the argument text as messages show it.
struct UnpackerCommand {
  Text program;
  std::vector<Text> arguments;
  Text argumentText;
};

// Splits a line that holds a "!": the program is what stands between the
// first "#" and the first "!" (blanks around it dropped), the arguments are
// what follows the "!", split at blanks. The names are filled in only after
// the split, in one pass, so a name is never split, nor read for "%a" or
// "%t" itself.
UnpackerCommand SplitConfigLine(std::string_view line, std::string_view archiveName,
                                std::string_view tempName);

// Every "%a" and "%t" of the text replaced, in one pass.
Text FillInNames(std::string_view text, std::string_view archiveName, std::string_view tempName);

}  // namespace kavelin::unpack
