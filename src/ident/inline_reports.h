// The outcomes of the signature table that take more than one line: small
// reports printed behind the name column, and results built from fields of
// the header or the file.
#pragma once

#include <cstdint>
#include <string_view>

#include "ident/examine_file.h"
#include "model/file_context.h"

namespace kavelin::ident {

// FF FF FF FF: a DOS device driver. False when the header is not a
// driver's after all (attribute bits of other headers and a name field that
// is not text); the table then goes on.
bool ReportDeviceDriver(FileContext& info, const HeaderBuffer& header);

// "%!": written inline, with the %Title of the first 1024 bytes.
void ReportPostScript(FileContext& info);

// "GIF87", "GIF89": written inline with size and bits per pixel.
void ReportGif(FileContext& info, const HeaderBuffer& header, std::string_view version);

// A Windows 95 shortcut; the target's attributes tell its kind.
void ReportShortcut(FileContext& info, const HeaderBuffer& header);

// "{\rtf": written inline with version, character set and title or author.
void ReportRtf(FileContext& info);

// "%PDF-1.": written inline with the /Title of the last 5000 bytes.
void ReportPdf(FileContext& info);

// "HSP": an OS/2 help or book file with its title.
void ReportOs2Help(FileContext& info, const HeaderBuffer& header);

// FF "WPC": a WordPerfect file named by its product and type bytes.
void ReportWordPerfect(FileContext& info, const HeaderBuffer& header);

// Colours of an Autodesk Animator picture of the given depth in bits.
std::uint32_t AnimatorColourCount(std::uint16_t depth);

// An Autodesk Animator FLI or FLC file; its play time goes to the totals.
void ReportAnimator(FileContext& info, const HeaderBuffer& header);

// DB A5: a Word for Windows 2.0 document with its title.
void ReportWordForWindows(FileContext& info);

// "[v": an AmiPro document with its description line.
void ReportAmiPro(FileContext& info);

// "SWG2": a Starwriter 2.0 document with its name.
void ReportStarwriter(FileContext& info);

// "NetWare Loadable Mod": a NetWare server module with its name.
void ReportNetWareModule(FileContext& info);

// "ie": one part of a file cut up by a file splitter.
void ReportFileSplitter(FileContext& info, const HeaderBuffer& header);

// A program of another system: its header bytes 4 to 12 in hexadecimal.
void ReportForeignBinary(FileContext& info, const HeaderBuffer& header,
                         std::string_view description);

// No row recognised the file: counted, its first bytes in hexadecimal, and
// with -r the notice search over the whole file.
void ReportUnknownFile(FileContext& info, const HeaderBuffer& header);

}  // namespace kavelin::ident
