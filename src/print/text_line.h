// The text printer: a file's report as its line (and the lines that a
// reader lists below it), byte for byte as the program shows it.
//
//   NAME    .EXT [size]  pieces of the reader ...  result fields
//   ZIPFILE .ZIP Archiv - Zip -  3 Dateien ...      / note ---error
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "model/options.h"
#include "model/report.h"

namespace kavelin::print {

// The name column: names of up to 8 characters with extensions of up to 4
// (dot included) line up in 12 columns; with -g the size follows.
void WriteNameColumn(std::string_view name, std::string_view ext, std::int64_t size,
                     const model::Options& options);

// The pieces of the report and its result fields, and the line end. Where
// the report asks for its unpacking, unpackHere is called (it may add to
// the report's note and error before the result fields are written).
void WriteReport(model::Report& report, const model::Options& options,
                 const std::function<void(model::Report&)>& unpackHere);

// The pieces alone, as WriteReport writes them.
void WritePieces(model::Report& report, const std::function<void(model::Report&)>& unpackHere);

// The result fields alone: category word, description, quoted text,
// version, extension, note, detail (-v) and error.
void WriteResultFields(const model::Report& report, const model::Options& options);

}  // namespace kavelin::print
