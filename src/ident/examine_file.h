// The per-file flow: the header read, the signature table, the report.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/file_context.h"
#include "model/options.h"
#include "model/report.h"

namespace kavelin::ident {

using model::Category;
using model::DirEntry;
using model::FileContext;
using model::HeaderBuffer;
using model::kHeaderFill;
using model::kHeaderSize;

// Examines one file of the directory dir (as shown, ending in "/"; the
// file's name is opened as the entry gives it) and returns its report.
// Nothing is written: the printers render the report.
model::Report Examine(const DirEntry& entry, std::string_view dir, const model::Options& options);

// The three ways the signature table records a fixed outcome.
void SetResult(FileContext& info, Category category, std::string_view description);
void SetResultQuoted(FileContext& info, Category category, std::string_view description,
                     std::string_view quoted);
// Appends the header bytes at 1-based positions first..last (no further than
// the file size) in hexadecimal, then " Länge:" and the file size.
void DumpHeader(FileContext& info, const HeaderBuffer& header, int first, int last);

}  // namespace kavelin::ident
