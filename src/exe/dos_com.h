// DOS COM programs, told by their first instructions.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::exe {

// Accepts the file as a COM program when its first instructions look like
// code, or as a file with a copyright notice when one stands at its start
// or within its first 300,000 bytes. False lets the table go on.
bool AnalyseDosCom(model::FileContext& info);

// Walks at most 36 instructions from start; true (with the result set)
// when they look like a program's.
bool TraceComCode(model::FileContext& info, std::int64_t start);

}  // namespace kavelin::exe
