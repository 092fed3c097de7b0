// ZIP archives, plain or behind a DOS self-extractor.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the ZIP archive whose first local header lies at baseOffset: 0 for
// a ZIP file, the position of "PK" 03 04 inside the program for a
// self-extracting DOS program (then the kind text says " SFX -").
//
// The lister always decides: it writes " Archiv - Zip -" and, unless -b is
// in force, walks the local headers (or the central directory, where they
// cannot be read right) and prints the totals. An archive whose structure
// breaks, with a member that would run past the end of the file, is listed
// up to there and reported on the result line as damaged (" Fehlerhaftes
// ZIP-File/Error in ZIP"); it is neither totalled nor unpacked. A caller
// that cannot find a local header at all says so itself; it does not call
// this. An empty archive, the end record alone, lists no members.
void ListZip(model::FileContext& info, std::int64_t baseOffset);

}  // namespace kavelin::archive
