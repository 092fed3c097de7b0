// OpenType fonts with CFF outlines, TrueType collections and web fonts.
#pragma once

#include "ident/file_context.h"

namespace kavelin::docs {

// "OTTO" with a table directory that fits: the font's full name. Declines
// a directory that does not fit the file.
bool AnalyseOpenType(ident::FileContext& info);

// "ttcf", version 1 or 2: the number of fonts and the first one's name.
bool AnalyseFontCollection(ident::FileContext& info);

// "wOFF" and "wOF2" whose length field is the file's size: the outlines
// and the number of tables.
bool AnalyseWebFont(ident::FileContext& info);

}  // namespace kavelin::docs
