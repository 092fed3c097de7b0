// The category word at the head of a result, written behind the name column.
#pragma once

#include <cstdint>

namespace kavelin::ident {

// The word of a category (ident::Category) as the result line prints it
// (" Grafik -", " Filmchen -", " --" ...); nothing for CatNone.
void WriteCategoryWord(std::uint8_t category);

}  // namespace kavelin::ident
