#include "media/media_report.h"

#include <cmath>

#include "run/run_state.h"
#include "support/output.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

using support::Write;

void WritePictureSize(std::uint64_t width, std::uint64_t height) {
  Write(" ");
  support::WriteInt(static_cast<std::int64_t>(width));
  Write("*");
  support::WriteInt(static_cast<std::int64_t>(height));
}

void WriteSoundFormat(std::uint64_t sampleRate, unsigned bits, unsigned channels) {
  Write(texts::SampleRateLabel);
  support::WriteInt(static_cast<std::int64_t>(sampleRate));
  if (bits != 0) {
    Write("-");
    support::WriteInt(bits);
    Write(texts::TodayBits);
  }
  if (channels == 1) {
    Write(texts::TodayMono);
  } else if (channels == 2) {
    Write(texts::TodayStereo);
  } else if (channels != 0) {
    Write(texts::TodayChannels);
    support::WriteInt(channels);
  }
}

void WritePlayTime(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxPlayTime) return;
  run::counters.playTime += seconds;
  Write(texts::PlayTimeLabel);
  Write(support::RealText(seconds, 0, 2));
  Write("s");
}

}  // namespace kavelin::media
