// HEIF pictures (HEIC, AVIF): boxes of the ISO base media format
// (iso_box.h).
//
//   "ftyp"  +0 4  major brand, +4 4 minor version, +8 compatible brands,
//                 4 bytes each, to the end of the box
//   "meta"  +0 4  version and flags, then boxes:
//     "iprp" / "ipco"   the item properties, among them
//       "ispe"  +0 4  version and flags, +4 4 width, +8 4 height
//
// A picture made of tiles has an "ispe" for the tiles and one for the whole
// picture; the largest is the picture's size.
#include "media/heif.h"

#include <array>
#include <cstring>
#include <string_view>

#include "media/iso_box.h"
#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kFullBoxHeader = 4;
constexpr int kMaxBrands = 64;

enum class HeifKind { None, Heic, Avif };

HeifKind KindOfBrand(std::string_view brand) {
  for (std::string_view heic : {"heic", "heix", "heim", "heis", "hevc", "hevx"}) {
    if (brand == heic) return HeifKind::Heic;
  }
  if (brand == "avif" || brand == "avis") return HeifKind::Avif;
  return HeifKind::None;
}

// The kind that the brands of the ftyp box name: the major brand, or for
// the general HEIF brands the first compatible brand that names one.
HeifKind KindOfFile(support::File& file, const IsoBox& ftyp) {
  char brand[4] = {};
  if (!support::ReadInside(file, ftyp.end, ftyp.data, brand, 4)) return HeifKind::None;
  const std::string_view major(brand, 4);
  HeifKind kind = KindOfBrand(major);
  if (kind != HeifKind::None || (major != "mif1" && major != "msf1")) return kind;
  std::int64_t position = ftyp.data + 8;
  for (int i = 0; i < kMaxBrands && position + 4 <= ftyp.end; ++i, position += 4) {
    if (!support::ReadInside(file, ftyp.end, position, brand, 4)) break;
    kind = KindOfBrand(std::string_view(brand, 4));
    if (kind != HeifKind::None) return kind;
  }
  return HeifKind::Heic;  // a HEIF picture of another coding
}

}  // namespace

bool AnalyseHeif(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  IsoBox ftyp;
  if (!ReadIsoBox(file, 0, size, ftyp) || !ftyp.Is("ftyp")) return false;
  const HeifKind kind = KindOfFile(file, ftyp);
  if (kind == HeifKind::None) return false;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  IsoBox meta, iprp, ipco, box;
  if (FindIsoBox(file, 0, size, "meta", meta) &&
      FindIsoBox(file, meta.data + kFullBoxHeader, meta.end, "iprp", iprp) &&
      FindIsoBox(file, iprp.data, iprp.end, "ipco", ipco)) {
    std::int64_t position = ipco.data;
    for (int i = 0; i < kMaxBoxesPerLevel && position < ipco.end; ++i) {
      if (!ReadIsoBox(file, position, ipco.end, box)) break;
      std::array<unsigned char, 12> ispe{};
      if (box.Is("ispe") && support::ReadInside(file, box.end, box.data, ispe.data(), ispe.size())) {
        const std::uint32_t w = support::Be32(ispe.data() + 4);
        const std::uint32_t h = support::Be32(ispe.data() + 8);
        if (std::uint64_t{w} * h > std::uint64_t{width} * height) {
          width = w;
          height = h;
        }
      }
      position = box.end;
    }
  }

  info.WriteWord(model::Category::Graphics);
  info.Write(kind == HeifKind::Avif ? texts::TodayAvif : texts::TodayHeic);
  if (width > 0 && height > 0) WritePictureSize(info, width, height);
  return true;
}

}  // namespace kavelin::media
