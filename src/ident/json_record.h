// JSON Lines for scripts (--json): one object for every examined file,
// written as soon as the file is done, and a last one with the run's totals.
// The records come in the order in which the text lines end: a file unpacked
// by -x is done before the archive it came from, whose line ends only after
// the "back in" text, so its record comes first and nothing is held back,
// however many files an archive brings.
//
// The per-file flow hands each finished file here, and the archive frame
// each member line; nothing else knows of the records. While they are on,
// the text output is silent: standard output carries only the records.
//
// Every string holds the bytes as a UTF-8 terminal shows them: a valid UTF-8
// sequence (a file name) stays as it is, every other byte 80h..FFh is read as
// code page 850 (the program's own texts and texts taken from files, as in
// the text output), and control bytes are escaped (\n, \u0001), so that a
// record is valid JSON for every byte sequence and stays on one line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ident/file_context.h"
#include "run/run_state.h"

namespace kavelin::ident {

// Turns the records on (and the text output off) for the whole run.
void StartJsonLines();
bool JsonLinesOn();

// A file's examination begins: the member lines until it ends are its own,
// those of the files unpacked from it meanwhile belong to them.
void JsonFileBegins();

// One member line of the file under examination; a size the lister does
// not know is empty.
void JsonMember(std::string_view name, std::optional<std::int64_t> packed,
                std::optional<std::int64_t> unpacked);

// What the per-file flow knows once the file's line is finished.
struct FileRecord {
  const FileContext* info = nullptr;
  std::string_view path;          // as the walk reached it, archives in front
  std::string_view unpackedPath;  // where an unpacked file lay; empty otherwise
  std::string_view report;        // what the format reader wrote on the line
  bool recognised = true;
};

// Writes the file's record at once.
void JsonFileEnds(const FileRecord& record);

// The last record: the run's totals and its exit code.
void JsonTotals(const run::RunCounters& counters, int exitCode, bool aborted);

// The bytes as a JSON string, quotes included (exposed for tests).
std::string JsonString(std::string_view bytes);

}  // namespace kavelin::ident
