// OpenType fonts with CFF outlines, TrueType collections and web fonts.
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// "OTTO" with a table directory that fits: the font's full name. Declines
// a directory that does not fit the file.
bool AnalyseOpenType(model::FileContext& info);

// "ttcf", version 1 or 2: the number of fonts and the first one's name.
bool AnalyseFontCollection(model::FileContext& info);

// "wOFF" and "wOF2" whose length field is the file's size: the outlines
// and the number of tables.
bool AnalyseWebFont(model::FileContext& info);

}  // namespace kavelin::docs
