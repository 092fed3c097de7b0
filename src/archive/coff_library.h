// COFF object libraries and Debian packages (the ar format).
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the members of a library whose first member header is at start
// (8, behind the "!<arch>" line). Libraries are not unpacked.
void ListCoffLibrary(model::FileContext& info, std::int64_t start);

// A Debian package: an ar archive whose first member is debian-binary with
// the format version in it; false (nothing written) for any other archive.
// Packages are not unpacked.
bool ListDebianPackage(model::FileContext& info);

}  // namespace kavelin::archive
