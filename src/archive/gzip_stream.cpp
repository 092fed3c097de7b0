// The one door to zlib. The library reads the examined file only through
// the input block below, filled with the file layer's reads (so every read
// polls the keyboard, and a read error stays pending for the result line).
//
// zlib reads one GZip member at a time (header, deflate data, trailer with
// CRC-32 and size, which it checks). When a member ends and the next bytes
// start another member (1F 8B), the stream goes on with it; anything else
// behind a member (nothing, or the zero padding of a tape) ends the stream,
// as `gzip -d` ends it.
#include "archive/gzip_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kavelin::archive {

namespace {

constexpr int kInputBlock = 32768;
// Two reads of the most a tar walk asks for at once.
constexpr std::int64_t kWindow = 2 * kTarReadLimit;
// zlib's window of 32 KiB, with its gzip wrapper (and no other).
constexpr int kGzipWindowBits = 15 + 16;
constexpr unsigned char kMagic0 = 0x1F;
constexpr unsigned char kMagic1 = 0x8B;

}  // namespace

struct GzipStream::Inflater {
  z_stream z{};
  bool ready = false;
  unsigned char input[kInputBlock];
};

GzipStream::GzipStream(support::File& file, std::int64_t start, std::int64_t length)
    : file_(file),
      inputPosition_(start),
      inputEnd_(length > 0 ? start + length : start),
      // Nothing of either needs clearing: only what zlib wrote is read.
      inflater_(std::make_unique_for_overwrite<Inflater>()),
      window_(std::make_unique_for_overwrite<unsigned char[]>(kWindow)) {
  inflater_->ready = inflateInit2(&inflater_->z, kGzipWindowBits) == Z_OK;
  if (!inflater_->ready) state_ = State::Damaged;
}

GzipStream::~GzipStream() {
  if (inflater_->ready) inflateEnd(&inflater_->z);
}

// Moves what zlib has not taken yet to the front of the block and reads
// more behind it; false when nothing more arrived.
bool GzipStream::FillInput() {
  z_stream& z = inflater_->z;
  const int left = static_cast<int>(z.avail_in);
  if (left > 0 && z.next_in != inflater_->input) std::memmove(inflater_->input, z.next_in, left);
  z.next_in = inflater_->input;
  const std::int64_t remaining = inputEnd_ - inputPosition_;
  const int room = kInputBlock - left;
  if (remaining <= 0 || room <= 0) return false;
  const auto count = static_cast<std::uint16_t>(std::min<std::int64_t>(room, remaining));
  const int got = support::ReadAt(file_, inputPosition_, inflater_->input + left, count);
  if (got <= 0) return false;  // a read error stays pending for the line
  inputPosition_ += got;
  z.avail_in = static_cast<uInt>(left + got);
  return true;
}

// One call of inflate into the free part of the window.
void GzipStream::InflateSome() {
  z_stream& z = inflater_->z;
  if (z.avail_in == 0 && !FillInput()) {
    state_ = State::Damaged;  // the member breaks off
    return;
  }
  const std::int64_t held = windowEnd_ - windowStart_;
  const auto room = static_cast<uInt>(kWindow - held);
  z.next_out = window_.get() + held;
  z.avail_out = room;
  const int status = inflate(&z, Z_NO_FLUSH);
  windowEnd_ += room - z.avail_out;
  if (status == Z_STREAM_END) {
    completeBytes_ = windowEnd_;
    while (z.avail_in < 2 && FillInput()) {
    }
    const bool another = z.avail_in >= 2 && z.next_in[0] == kMagic0 && z.next_in[1] == kMagic1;
    if (!another) {
      state_ = State::Complete;
      return;
    }
    if (inflateReset(&z) != Z_OK) state_ = State::Damaged;
  } else if (status == Z_BUF_ERROR) {
    // No progress: zlib wants input that is not there.
    if (z.avail_in > 0 || !FillInput()) state_ = State::Damaged;
  } else if (status != Z_OK) {
    state_ = State::Damaged;
  }
  if (state_ == State::Going && windowEnd_ > kMaxUnpackedPassed) state_ = State::TooLarge;
}

void GzipStream::Advance(std::int64_t keepFrom, std::int64_t target) {
  while (state_ == State::Going && windowEnd_ < target) {
    const std::int64_t dropTo = std::min(keepFrom, windowEnd_);
    if (dropTo > windowStart_) {
      const std::int64_t kept = windowEnd_ - dropTo;
      std::memmove(window_.get(), window_.get() + (dropTo - windowStart_),
                   static_cast<std::size_t>(kept));
      windowStart_ = dropTo;
    }
    // A caller that asks for more than the window holds gets what it holds.
    if (windowEnd_ - windowStart_ >= kWindow) return;
    InflateSome();
  }
}

int GzipStream::Read(std::int64_t position, unsigned char* buffer, int count) {
  count = std::min(count, kTarReadLimit);
  if (count <= 0 || position < windowStart_) return 0;
  Advance(position, position > std::numeric_limits<std::int64_t>::max() - count
                        ? std::numeric_limits<std::int64_t>::max()
                        : position + count);
  if (position < windowStart_ || position >= windowEnd_) return 0;
  const auto got = static_cast<int>(std::min<std::int64_t>(count, windowEnd_ - position));
  std::memcpy(buffer, window_.get() + (position - windowStart_), static_cast<std::size_t>(got));
  return got;
}

bool GzipStream::Reaches(std::int64_t end) {
  Advance(end, end);
  return windowEnd_ >= end;
}

GzipStream::State GzipStream::Finish() {
  Advance(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max());
  return state_;
}

}  // namespace kavelin::archive
