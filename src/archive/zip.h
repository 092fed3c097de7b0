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
// in force, walks the local headers and prints the totals. An archive whose
// packed sizes add up to more than the file holds is reported on the result
// line as damaged (" Fehlerhaftes ZIP-File/Error in ZIP") and is neither
// totalled nor unpacked. A caller that cannot find a local header at all
// says so itself; it does not call this.
void ListZip(model::FileContext& info, std::int64_t baseOffset);

}  // namespace kavelin::archive
