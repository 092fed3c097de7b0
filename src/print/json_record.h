// JSON Lines for scripts (--json): one object for every examined file,
// written as soon as the file is done, and a last one with the run's totals.
// The records come in the order in which the text lines end: a file unpacked
// by -x is done before the archive it came from, whose line ends only after
// the "back in" text, so its record comes first and nothing is held back,
// however many files an archive brings.
//
// The walk hands each finished file's report here; nothing else knows of
// the records. While they are on, the text output is silent: standard
// output carries only the records.
//
// Every string holds the bytes as a UTF-8 terminal shows them: a valid UTF-8
// sequence (a file name) stays as it is, every other byte 80h..FFh is read as
// code page 850 (the program's own texts and texts taken from files, as in
// the text output), and control bytes are escaped (\n, \u0001), so that a
// record is valid JSON for every byte sequence and stays on one line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/options.h"
#include "model/report.h"

namespace kavelin::print {

// Turns the records on (and the text output off) for the whole run.
void StartJsonLines();
bool JsonLinesOn();

// Where the file lies and what the walk knows of it besides its report.
struct FileRecord {
  std::string_view path;          // as the walk reached it, archives in front
  std::string_view unpackedPath;  // where an unpacked file lay; empty otherwise
  std::int64_t size = 0;
};

// Writes the file's record at once.
void WriteFileRecord(const FileRecord& file, const model::Report& report,
                     const model::Options& options);

// The last record: the run's totals and its exit code.
void JsonTotals(const model::RunCounters& counters, int exitCode, bool aborted);

// The bytes as a JSON string, quotes included (exposed for tests).
std::string JsonString(std::string_view bytes);

}  // namespace kavelin::print
