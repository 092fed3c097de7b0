// Kinds of today's texts: scripts with "#!", XML and SVG, JSON and PEM
// blocks. Asked only for a text that the older kind tests left without a
// kind.
#pragma once

#include <cstdint>

#include "model/file_context.h"
#include "support/text.h"

namespace kavelin::text {

struct TextKind {
  model::Category category = model::Category::Text;
  support::Text kind;  // empty: none of these kinds
};

// The kind of the text whose first bytes are block[0 .. length).
TextKind TodayTextKind(const unsigned char* block, int length);

}  // namespace kavelin::text
