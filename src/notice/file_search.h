// Pattern searches over the examined file.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/file_context.h"

namespace kavelin::notice {

// Absolute position of the first occurrence of the pattern in the stretch
// start .. start + length (clipped to the file), or -1.
std::int64_t FindInFile(model::FileContext& info, std::int64_t start, std::int64_t length,
                        std::string_view pattern);
std::int64_t FindNearStart(model::FileContext& info, std::int64_t length,
                           std::string_view pattern);
// The same, reading the file sequentially in 5000-byte blocks.
std::int64_t FindInFileSeq(model::FileContext& info, std::int64_t start, std::int64_t length,
                           std::string_view pattern);

}  // namespace kavelin::notice
