// Fixtures of today's formats that no packaged tool here writes (RAR, dex)
// or that are too large to keep (ISO 9660 images), built from their layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavelin::e2e {

// CRC-32 as ZIP, RAR and 7z compute it.
std::uint32_t Crc32(const std::string& bytes);

struct StoredMember {
  std::string name;
  std::string data;
};

// A RAR archive of version 1.5 to 4 with stored members (method 30h).
std::string Rar4Archive(const std::vector<StoredMember>& members);
// A RAR 5 archive with stored members.
std::string Rar5Archive(const std::vector<StoredMember>& members);
// An ISO 9660 image with the volume name and the files in its root
// directory (names in the 8.3 form with ";1" as the tools write them).
std::string IsoImage(const std::string& volume, const std::vector<StoredMember>& files);
// A dex file's header (and nothing behind it) with the version digits and
// the number of classes.
std::string DexFile(const std::string& version, std::uint32_t classes);

}  // namespace kavelin::e2e
