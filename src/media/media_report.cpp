/*
 * Appends shared pieces of a media report to the file's text: a picture size, a sound format and a
 * play time. Only WritePlayTime changes other state: it adds each time it accepts to the report's
 * running play-time total, so a rejected time is neither shown nor counted.
 */
#include "media/media_report.h"

#include <cmath>

#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

void WritePictureSize(model::FileContext& info, std::uint64_t width, std::uint64_t height) {
  info.Write(" ");
  info.WriteInt(static_cast<std::int64_t>(width));
  info.Write("*");
  info.WriteInt(static_cast<std::int64_t>(height));
}

void WriteSoundFormat(model::FileContext& info, std::uint64_t sampleRate, unsigned bits, unsigned channels) {
  info.Write(texts::SampleRateLabel);
  info.WriteInt(static_cast<std::int64_t>(sampleRate));
  if (bits != 0) {
    info.Write("-");
    info.WriteInt(bits);
    info.Write(texts::TodayBits);
  }
  if (channels == 1) {
    info.Write(texts::TodayMono);
  } else if (channels == 2) {
    info.Write(texts::TodayStereo);
  } else if (channels != 0) {
    info.Write(texts::TodayChannels);
    info.WriteInt(channels);
  }
}

void WritePlayTime(model::FileContext& info, double seconds) {
  // The range check comes before the total is touched, so a NaN or a damaged huge value can't
  // spoil the sum over all files.
  if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxPlayTime) return;
  info.report.totals.playTime += seconds;
  info.Write(texts::PlayTimeLabel);
  info.Write(support::RealText(seconds, 0, 2));
  info.Write("s");
}

}  // namespace kavelin::media
