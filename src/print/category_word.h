// The category word at the head of a result, written behind the name column:
// the one place where the words of the categories are written.
#pragma once

#include <string_view>

#include "model/report.h"
#include "support/text.h"

namespace kavelin::print {

// The word of a category as the result line prints it (" Grafik -",
// " Filmchen", " --" ...); nothing for Category::None.
void WriteCategoryWord(model::Category category);
support::Text CategoryWordText(model::Category category);

// The word alone (" Archiv", " Hilfe"), where a reader's heading goes on
// with a text of its own; as above for the categories without one.
support::Text BareCategoryWord(model::Category category);

// What a word piece shows.
support::Text WordPieceText(const model::Piece& piece);

// The fixed English name of the category in the records of --json;
// empty for Category::None.
std::string_view CategoryName(model::Category category);

}  // namespace kavelin::print
