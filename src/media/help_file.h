// Windows help files and their relatives in the same container: multimedia
// viewer books, search indexes and annotation files.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// Walks the first entries of the internal directory, names the kind of
// file, and shows the title and whether the text is compressed. With -c it
// lists the entries, and with -d as well it copies each internal file out.
void AnalyseHelpFile(model::FileContext& info);

}  // namespace kavelin::media
