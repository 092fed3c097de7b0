// TAR archives, in a file of their own or inside a GZip stream.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::archive {

// The bytes of a TAR archive, read front to back: the examined file, or
// the unpacked stream of a GZip file, which keeps only a window of what it
// unpacked. Positions count from the archive's first byte; a read never
// starts before the start of the read before it, nor before the end that
// the last Reaches asked for (what lies before that may be gone).
class TarSource {
 public:
  virtual ~TarSource() = default;
  // Up to count bytes at the position (count at most kTarReadLimit); the
  // number that arrived.
  virtual int Read(std::int64_t position, unsigned char* buffer, int count) = 0;
  // Whether the archive reaches the position: at least that many bytes.
  virtual bool Reaches(std::int64_t end) = 0;
  // Whether a bound, not the end of the archive, stopped the last Reaches.
  virtual bool StoppedAtBound() const { return false; }
};

// The most one Read asks for: a header block, or the first bytes of a long
// name or of an extended header.
constexpr int kTarReadLimit = 65536;

// Where the walk over a TAR archive ended and what it found.
struct TarWalk {
  std::int64_t members = 0;
  std::int64_t packed = 0;
  std::int64_t unpacked = 0;
  bool stoppedAtBound = false;  // the member bound, not the archive, ended it
};

// Walks the members in stored order (MemberLine for each while -a is on).
// A member whose data the source stopped in at its bound still gets its
// line, as far as its header tells, and ends the walk uncounted.
// With solidPacked of 0 or more the archive lies in a compressed stream:
// the first member shows solidPacked as its packed size, the others 0 (as
// the listings through libarchive show a stream); the walk stops after
// maxMembers members, when that is above 0.
TarWalk WalkTarMembers(model::FileContext& info, TarSource& source, std::int64_t solidPacked = -1,
                       std::int64_t maxMembers = 0);

// A header block that starts a TAR archive in a stream: its checksum holds
// and its size field is a number.
bool IsTarHeaderBlock(const unsigned char* block, int length);

// Lists a TAR archive; false, with nothing written, when the first header is
// not one.
bool ListTar(model::FileContext& info);

}  // namespace kavelin::archive
