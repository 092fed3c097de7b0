// MPEG audio: MP3 and its layers 1 and 2.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::media {

// The fields of a 4-byte MPEG audio frame header, or valid = false.
struct MpegFrame {
  bool valid = false;
  int version = 0;  // 10 for MPEG-1, 20 for MPEG-2, 25 for MPEG-2.5
  int layer = 0;    // 1 to 3
  int bitRate = 0;  // kbit/s; 0 for a free rate
  int sampleRate = 0;
  int channels = 0;
  int samples = 0;  // per frame
  int length = 0;   // bytes of the whole frame; 0 for a free rate
};

MpegFrame DecodeMpegFrame(const unsigned char* header);

// Files that begin with an ID3v2 tag ("ID3", version, flags and a size of
// four 7-bit bytes): the tag is skipped; a FLAC stream behind it goes to
// the FLAC report, anything else is taken as MPEG audio.
bool AnalyseId3(model::FileContext& info);

// A file that begins with an MPEG audio frame whose successor follows at
// the frame's length (or the file ends there): version, layer, bit rate,
// sample rate, channels and play time. Declines anything else.
bool AnalyseMpegAudio(model::FileContext& info);

}  // namespace kavelin::media
