// Data files of a Linux system that no classic row knows: terminal
// descriptions, OpenPGP keys, glibc locales, Java key stores. Each reader
// is called by the signature table once the fixed bytes of its format
// stand in the header; it checks the structure behind them and declines
// (false, nothing written) when that does not hold, so the table goes on.
// Each writes the category word as a piece of its own, the format's name,
// then the details.
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// Compiled terminfo entries, with 16-bit (magic 011Ah) or 32-bit (021Eh)
// numbers: the terminal's names.
bool AnalyseTerminfo(model::FileContext& info);

// OpenPGP keys and keyrings of version-4 packets (as gpg exports them):
// the number of keys, the algorithm and user ID of the first.
bool AnalyseOpenPgpKeys(model::FileContext& info);

// glibc's compiled locale categories (LC_CTYPE, LC_COLLATE, ...) and the
// locale archive that holds many locales. The magic of a category file,
// read in either byte order, is one of thirteen numbers.
bool IsGlibcLocaleMagic(const unsigned char* bytes);
bool AnalyseGlibcLocale(model::FileContext& info);
bool AnalyseLocaleArchive(model::FileContext& info);

// Java key stores (JKS and JCEKS): type and number of entries.
bool AnalyseJavaKeystore(model::FileContext& info);

}  // namespace kavelin::docs
