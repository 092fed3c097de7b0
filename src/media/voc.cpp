// Sound Blaster voice files.
//
//   header, 26 bytes
//   +0   20 "Creative Voice File" 1Ah
//   +20  2  offset of the first block     (not read; taken as 26)
//   +22  1  minor version
//   +23  1  major version
//   +24  2  check word                    (not read)
//   +26     blocks
//
//   block
//   +0   1  type
//   +1   3  length of the data (24-bit little-endian)
//   +4      data
//
//   type 0  end of the file (a block of the type byte alone)
//   type 1  sound data: +4 time constant, +5 packing, then the samples:
//           packing 0 stores one 8-bit sample per byte, 1 two 4-bit,
//           2 three 2.6-bit and 3 four 2-bit samples per byte
//   type 2  more sound data of the block before      (skipped)
//   type 3  silence: +4 length in samples minus 1 (16-bit), +6 time constant
//   type 4  marker                                   (skipped)
//   type 5  text comment, zero-terminated
//   type 6  start of a repeat: +4 count (16-bit)
//   type 7  end of a repeat                          (skipped)
//   type 8  extended information                     (skipped)
//   Types above 8 are taken as damage.
//
// Every block moves the walk forward by at least 4 bytes; the walk ends at
// a type-0 block, at the end of the file, or at a damaged block.
#include "media/voc.h"

#include <array>
#include <cstdint>

#include "support/bytes.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kHeaderRead = 26;
constexpr int kMinorVersion = 22;
constexpr int kMajorVersion = 23;
constexpr std::int64_t kFirstBlock = 26;
constexpr int kBlockHeaderSize = 4;
constexpr int kBlockType = 0;
constexpr int kBlockLength = 1;

constexpr std::uint8_t kEndBlock = 0;
constexpr std::uint8_t kSoundBlock = 1;
constexpr std::uint8_t kSilenceBlock = 3;
constexpr std::uint8_t kCommentBlock = 5;
constexpr std::uint8_t kRepeatBlock = 6;
constexpr std::uint8_t kLastKnownBlock = 8;

constexpr std::int64_t kSoundPacking = 5;
constexpr std::uint32_t kSoundHeaderSize = 2;  // time constant and packing
constexpr std::int64_t kSilenceLength = 4;

// Samples per byte of a packing; unknown packings count one per byte.
std::int64_t SamplesPerByte(std::uint8_t packing) {
  switch (packing) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 1;
  }
}

std::int64_t SoundSamples(support::File& file, std::int64_t block, std::uint32_t length) {
  if (length <= kSoundHeaderSize) return 0;
  const std::uint8_t packing = support::ReadByteAt(file, block + kSoundPacking);
  return std::int64_t{length - kSoundHeaderSize} * SamplesPerByte(packing);
}

std::int64_t SilenceSamples(support::File& file, std::int64_t block) {
  return std::int64_t{support::ReadWordAt(file, block + kSilenceLength)} + 1;
}

}  // namespace

void AnalyseVoc(model::FileContext& info) {
  support::File& file = info.file;
  std::array<unsigned char, kHeaderRead> header{};
  support::ReadAt(file, 0, header.data(), kHeaderRead);
  info.WriteBareWord(model::Category::Sound);
  info.Write(" Voice File (SB), Vers.");
  info.WriteInt(header[kMajorVersion]);
  info.Write(".");
  info.WriteInt(header[kMinorVersion]);
  info.Write(" - ");

  std::int64_t samples = 0;
  std::int64_t position = kFirstBlock;
  for (;;) {
    std::array<unsigned char, kBlockHeaderSize> block{};
    support::ReadAt(file, position, block.data(), kBlockHeaderSize);
    const std::uint8_t type = block[kBlockType];
    const std::uint32_t length = support::Le24(&block[kBlockLength]);
    if (type == kSoundBlock) samples += SoundSamples(file, position, length);
    if (type == kSilenceBlock) samples += SilenceSamples(file, position);
    if (type == kCommentBlock) info.Write(" mit Kommentar");
    if (type == kRepeatBlock) info.Write(" mit Wdh.");
    if (type > kLastKnownBlock) {
      support::TakeIoError(info.file);
      info.Write(" Fehler in Block!");
      break;
    }
    position += kBlockHeaderSize + std::int64_t{length};
    const std::uint8_t next = support::ReadByteAt(file, position);
    if (support::TakeIoError(info.file) != 0 || next == kEndBlock) break;
  }

  if (samples > 0) {
    info.Write(" ");
    info.Write(support::GroupedNumber(samples));
    info.Write(" Samp.");
  }
}

}  // namespace kavelin::media
