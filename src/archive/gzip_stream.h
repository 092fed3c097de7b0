// The unpacked bytes of a GZip file, read forward through zlib: member
// after member, as `gzip -d` joins them (a file of several members is what
// `cat a.gz b.gz` makes). Only gzip_stream.cpp knows the library.
//
// The stream is bounded: it stops after kMaxUnpackedPassed bytes, so a
// bomb holds no run, and it keeps no more than a window of its output.
#pragma once

#include <cstdint>
#include <memory>

#include "archive/tar.h"
#include "support/file_access.h"

namespace kavelin::archive {

// As far as a listing passes over unpacked data (the listings through
// libarchive stop at the same).
constexpr std::int64_t kMaxUnpackedPassed = std::int64_t{256} << 20;

class GzipStream : public TarSource {
 public:
  enum class State {
    Going,     // more may come
    Complete,  // every member ended with a trailer that holds; what follows
               // the last one (nothing, zero padding) is no member
    Damaged,   // a member breaks off or its data or trailer do not hold
    TooLarge,  // stopped at the bound
  };

  // The stream of the length bytes from start in the file.
  GzipStream(support::File& file, std::int64_t start, std::int64_t length);
  ~GzipStream() override;
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  int Read(std::int64_t position, unsigned char* buffer, int count) override;
  bool Reaches(std::int64_t end) override;
  bool StoppedAtBound() const override { return state_ == State::TooLarge; }

  // Passes over the rest of the stream; the state it ended in.
  State Finish();
  State state() const { return state_; }
  // The unpacked bytes of the members that ended cleanly.
  std::int64_t completeBytes() const { return completeBytes_; }

 private:
  struct Inflater;

  // Unpacks until the output reaches target or the stream ends; keeps the
  // output from keepFrom on.
  void Advance(std::int64_t keepFrom, std::int64_t target);
  void InflateSome();
  bool FillInput();

  support::File& file_;
  std::int64_t inputPosition_;
  std::int64_t inputEnd_;
  std::unique_ptr<Inflater> inflater_;
  State state_ = State::Going;
  std::int64_t completeBytes_ = 0;
  // The window of output held: positions windowStart_ to windowEnd_.
  std::unique_ptr<unsigned char[]> window_;
  std::int64_t windowStart_ = 0;
  std::int64_t windowEnd_ = 0;
};

}  // namespace kavelin::archive
