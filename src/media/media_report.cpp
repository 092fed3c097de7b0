#include "media/media_report.h"

#include <cmath>

#include "notice/tidy_text.h"
#include "run/run_state.h"
#include "support/output.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

using support::Write;

bool ReadInside(support::File& file, std::int64_t fileSize, std::int64_t offset, void* buffer,
                std::size_t count) {
  if (count == 0 || count > 0xFFFF) return false;
  const auto length = static_cast<std::int64_t>(count);
  if (offset < 0 || offset > fileSize || length > fileSize - offset) return false;
  return support::ReadAt(file, offset, buffer, static_cast<std::uint16_t>(count)) == length;
}

void WriteCategory(std::uint8_t category) {
  switch (category) {
    case ident::CatSound: Write(texts::CatSoundWord); Write(" -"); break;
    case ident::CatGraphics: Write(texts::CatGraphicsWord); Write(" -"); break;
    case ident::CatData: Write(texts::CatDataWord); Write(" -"); break;
    case ident::CatText: Write(" Text -"); break;
    case ident::CatVideo: Write(texts::CatVideoWord); break;
    case ident::CatFont: Write(texts::CatFontWord); break;
    default: break;
  }
}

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

support::Text ShownText(std::string_view raw, int maxLength) {
  return notice::TidyText(raw.substr(0, support::kMaxText), maxLength);
}

}  // namespace kavelin::media
