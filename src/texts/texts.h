// The texts in which the two editions differ. Each is defined once per
// edition (texts_de.cpp, texts_en.cpp); everything else names them here.
#pragma once

#include <string_view>

namespace kavelin::texts {

#define TEXT(name, german, english) extern const std::string_view name;
#include "texts/texts.def"
#undef TEXT

}  // namespace kavelin::texts
