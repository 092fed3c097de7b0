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

// The kinds that the first bytes decide before the older kind tests: a
// "#!" line, XML and SVG (not XHTML, which the HTML test names with its
// title), JSON objects and arrays.
TextKind LeadingTextKind(const unsigned char* block, int length);

// The text begins with a JSON array ("[" and a first value, a string, a
// number, an object, an array, true, false or null, followed by "," or
// "]"), which the older table takes for an INI section.
bool IsJsonArray(const unsigned char* block, int length);

}  // namespace kavelin::text
