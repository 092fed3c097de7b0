// PGP 2.x packets, old framing (lengths big-endian):
//
//   header byte   bit 7: 1
//                 bits 5..2: tag
//                 bits 1..0: length type: 0 one length byte, 1 two,
//                            2 four, 3 none (length unknown, taken as 0)
//   length        1, 2, 4 or 0 bytes
//   body          length bytes
//
// Body bytes looked at, per tag:
//   1 public key encrypted       body 0 version, body 9 algorithm
//   2 signature                  body 0 version, body 15 algorithm
//   5 secret key certificate     body 0 version, body 7 algorithm
//   6 public key certificate     body 0 version, body 7 algorithm
//   8 compressed data            body 0 algorithm, 1 for ZIP
//   9 conventionally encrypted, 11 literal data, 12 keyring trust,
//  13 user id: nothing
// Version 2 and 3 packets of PGP 2.x carry algorithm 1 (RSA); version 4
// packets (OpenPGP) are not claimed.
//
// Each packet is read as a window of 21 bytes at its start: the header
// byte and up to 20 bytes after it. A read that gets nothing (the end of
// the file) leaves the window as it was, so the last packet of the file
// is examined once more and completes a chain of one packet.
#include "docs/pgp.h"

#include <array>
#include <cstdint>

#include "support/bytes.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::docs {

using support::Text;

namespace {

constexpr std::uint16_t kWindowSize = 21;
// Version and algorithm of packets that carry none.
constexpr int kNone = -1;
constexpr int kAlgorithmRsa = 1;
constexpr int kCompressionZip = 1;

struct Packet {
  std::string_view description;
  int version = 0;
  int algorithm = 0;
  std::int64_t length = 0;
  int headerLength = 1;
  bool compressed = false;
};

Packet DecodePacket(const std::array<unsigned char, kWindowSize>& window, std::int64_t position) {
  Packet packet;
  const unsigned tag = (window[0] >> 2) & 0x0F;
  const unsigned lengthType = window[0] & 0x03;
  switch (lengthType) {
    case 0: packet.length = window[1]; packet.headerLength = 2; break;
    case 1: packet.length = support::Be16(&window[1]); packet.headerLength = 3; break;
    case 2: packet.length = support::Be32(&window[1]); packet.headerLength = 5; break;
    default: packet.length = 0; packet.headerLength = 1; break;
  }
  auto body = [&](int k) {
    return static_cast<int>(window[static_cast<std::size_t>(packet.headerLength + k)]);
  };
  auto keyed = [&](std::string_view description, int algorithmByte) {
    packet.description = description;
    packet.version = body(0);
    packet.algorithm = body(algorithmByte);
  };
  auto plain = [&](std::string_view description) {
    packet.description = description;
    packet.version = kNone;
    packet.algorithm = kNone;
  };
  switch (tag) {
    case 8:
      if (body(0) == kCompressionZip) {
        plain("compressed data (maybe text signature)");
        packet.compressed = true;
      }
      break;
    case 1: keyed("public key encrypted", 9); break;
    case 2: keyed("secret-key-encrypted (signature)", 15); break;
    case 5: keyed("secret key cert., maybe \"secring.pgp\"", 7); break;
    case 6: keyed("public key cert., maybe \"pubring.pgp\"", 7); break;
    case 9: plain("conventional enncryptet"); break;
    case 11: plain("raw literal plaintext data, with filename and mode"); break;
    case 12:
      if (lengthType == 0 && position != 0) plain("keyring trust packet");
      break;
    case 13:
      if (lengthType == 0) plain("user ID");
      break;
    default: break;
  }
  return packet;
}

bool IsSound(const Packet& packet, std::int64_t fileSize) {
  if (packet.version != kNone && packet.version != 2 && packet.version != 3) return false;
  if (packet.algorithm != kNone && packet.algorithm != kAlgorithmRsa) return false;
  return packet.length <= fileSize;
}

Text ResultText(const Packet& packet) {
  if (packet.version == 2) return support::JoinText("PGP 2.5 (or sooner) - ", packet.description);
  if (packet.version == 3) return support::JoinText("PGP 2.6 (or later) - ", packet.description);
  return support::JoinText("PGP - ", packet.description);
}

}  // namespace

bool AnalysePgp(model::FileContext& info) {
  const bool listing = info.options.listStructure;
  std::array<unsigned char, kWindowSize> window{};
  std::int64_t position = 0;
  int packets = 0;
  Text result;
  bool claimed = false;
  bool stop = false;
  // Every pass moves the position forward by at least the header byte; a
  // read at or past the end of the file stops the walk after its pass.
  while (!stop) {
    ++packets;
    support::ReadAt(info.file, position, window.data(), kWindowSize);
    if (support::TakeIoError(info.file) != 0) stop = true;

    const Packet packet = DecodePacket(window, position);
    // After a claim under -c the listing ends here; the claim stands.
    if (!IsSound(packet, info.entry.size)) return claimed;
    position += packet.headerLength + packet.length;

    if (!packet.description.empty()) {
      if (listing) {
        info.Write(packet.description);
        info.WriteLine();
      }
      if (packets == 1) result = ResultText(packet);
      if (packets >= 2 || packet.compressed) {
        info.report.category = model::Category::Data;
        info.report.description = result;
        claimed = true;
        // With -c the listing goes on through the chain.
        if (!listing) stop = true;
      }
    }
    if (packet.length == 0) stop = true;
    if (!listing && packets > 1) stop = true;
  }
  return claimed;
}

}  // namespace kavelin::docs
