// CRC-32 as ZIP, 7z, xz, lzip and RAR compute it (polynomial EDB88320h,
// reflected, start and final value FFFFFFFFh): the header checks of the
// formats that carry one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavelin::support {

std::uint32_t Crc32(const unsigned char* bytes, std::size_t count);

}  // namespace kavelin::support
