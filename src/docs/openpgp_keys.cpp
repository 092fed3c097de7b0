// OpenPGP keys and keyrings: a chain of packets, each a header and a body.
//
//   old header   1  10tt ttll: tag t, length type l (0: one length byte,
//                   1: two, 2: four, all big-endian; 3: no length)
//   new header   1  11tt tttt: tag t, then the length: one byte below
//                   192; 192-223 and one more byte (two-byte form); FFh
//                   and four bytes; 224-254 a partial body (not in keys)
//
// A transferable key: a key packet (tag 6 public, 5 secret), its
// signatures (2), user IDs (13) and attributes (17), trust packets (12) of
// a keyring, subkeys (14 public, 7 secret) with their signatures; the next
// key packet begins the next key. The body of a version-4 key packet:
//
//   +0   1  version (4)
//   +1   4  creation time
//   +5   1  public key algorithm: 1-3 RSA, 16 Elgamal, 17 DSA, 18 ECDH,
//           19 ECDSA, 22 EdDSA, 25 X25519, 26 X448, 27 Ed25519, 28 Ed448
//   +6      key material; for RSA, DSA and Elgamal a first MPI whose
//           2-byte bit count is the size of the key
//
// The user ID body is UTF-8 text: "Name (comment) <address>".
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "docs/system_files.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr int kMaxHeader = 6;
constexpr int kKeyRead = 8;
constexpr int kVersion = 0;
constexpr int kAlgorithm = 5;
constexpr int kFirstMpi = 6;
constexpr std::uint8_t kVersion4 = 4;
constexpr unsigned kTagSignature = 2;
constexpr unsigned kTagSecretKey = 5;
constexpr unsigned kTagPublicKey = 6;
constexpr unsigned kTagTrust = 12;
constexpr unsigned kTagUserId = 13;
// A keyring of a distribution holds some hundred packets; the walk stops
// counting after this many.
constexpr int kMaxPackets = 100000;
constexpr std::uint32_t kMaxUserIdRead = 256;
constexpr int kUserIdShown = 60;

struct PacketHeader {
  unsigned tag = 0;
  std::int64_t headerLength = 0;
  std::int64_t bodyLength = 0;
};

// The header at the start of bytes (got of them read); false for a byte
// that begins no packet, a length of unknown or partial form, and a header
// cut off.
bool DecodeHeader(const unsigned char* bytes, int got, PacketHeader& packet) {
  if (got < 2 || (bytes[0] & 0x80) == 0) return false;
  if ((bytes[0] & 0x40) == 0) {
    packet.tag = (bytes[0] >> 2) & 0x0F;
    switch (bytes[0] & 0x03) {
      case 0: packet.headerLength = 2; packet.bodyLength = bytes[1]; break;
      case 1: packet.headerLength = 3; packet.bodyLength = support::Be16(bytes + 1); break;
      case 2: packet.headerLength = 5; packet.bodyLength = support::Be32(bytes + 1); break;
      default: return false;
    }
  } else {
    packet.tag = bytes[0] & 0x3F;
    const unsigned first = bytes[1];
    if (first < 192) {
      packet.headerLength = 2;
      packet.bodyLength = first;
    } else if (first < 224) {
      packet.headerLength = 3;
      packet.bodyLength = ((first - 192) << 8) + bytes[2] + 192;
    } else if (first == 255) {
      packet.headerLength = 6;
      packet.bodyLength = support::Be32(bytes + 2);
    } else {
      return false;
    }
  }
  return packet.headerLength <= got && packet.tag != 0;
}

std::string_view AlgorithmName(unsigned algorithm) {
  switch (algorithm) {
    case 1: case 2: case 3: return "RSA";
    case 16: case 20: return "Elgamal";
    case 17: return "DSA";
    case 18: return "ECDH";
    case 19: return "ECDSA";
    case 22: return "EdDSA";
    case 25: return "X25519";
    case 26: return "X448";
    case 27: return "Ed25519";
    case 28: return "Ed448";
    default: return {};
  }
}

// RSA, DSA and Elgamal keys begin with an MPI whose bit count is their size.
bool HasKeySize(unsigned algorithm) {
  return algorithm <= 3 || algorithm == 16 || algorithm == 17 || algorithm == 20;
}

}  // namespace

bool AnalyseOpenPgpKeys(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kMaxHeader + kKeyRead> bytes{};

  // The first packet: a version-4 key of a known algorithm, whole in the file.
  PacketHeader packet;
  const int got = support::ReadAt(file, 0, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
  if (support::TakeIoError(file) != 0 || !DecodeHeader(bytes.data(), got, packet)) return false;
  if (packet.tag != kTagPublicKey && packet.tag != kTagSecretKey) return false;
  const unsigned char* body = bytes.data() + packet.headerLength;
  if (packet.bodyLength < kFirstMpi || packet.headerLength + kFirstMpi > got ||
      body[kVersion] != kVersion4) {
    return false;
  }
  const unsigned algorithm = body[kAlgorithm];
  const std::string_view algorithmName = AlgorithmName(algorithm);
  if (algorithmName.empty() || packet.bodyLength > size - packet.headerLength) return false;
  std::int64_t keyBits = 0;
  if (HasKeySize(algorithm) && packet.headerLength + kFirstMpi + 2 <= got) {
    keyBits = support::Be16(body + kFirstMpi);
  }
  const bool secret = packet.tag == kTagSecretKey;

  // The rest of the chain: the keys counted, the first user ID kept. The
  // second packet must be one that follows a key (or the file ends there).
  std::int64_t keys = 1;
  std::string userId;
  std::int64_t position = packet.headerLength + packet.bodyLength;
  for (int n = 1; n < kMaxPackets && position < size; ++n) {
    const int read = support::ReadAt(file, position, bytes.data(), kMaxHeader);
    if (support::TakeIoError(file) != 0 || !DecodeHeader(bytes.data(), read, packet) ||
        packet.bodyLength > size - position - packet.headerLength) {
      if (n == 1) return false;
      break;
    }
    if (n == 1 && packet.tag != kTagSignature && packet.tag != kTagUserId && packet.tag != kTagTrust) {
      return false;
    }
    if (packet.tag == kTagPublicKey || packet.tag == kTagSecretKey) ++keys;
    if (packet.tag == kTagUserId && keys == 1 && userId.empty() && packet.bodyLength > 0) {
      userId.resize(static_cast<std::size_t>(std::min<std::int64_t>(packet.bodyLength, kMaxUserIdRead)));
      if (!support::ReadInside(file, size, position + packet.headerLength, userId.data(), userId.size())) {
        userId.clear();
      }
    }
    position += packet.headerLength + packet.bodyLength;
  }

  info.WriteWord(model::Category::Data);
  info.Write(texts::TodayOpenPgp);
  if (secret) info.Write(texts::TodayOpenPgpSecret);
  info.Write(" ");
  info.WriteInt(keys);
  info.Write(keys == 1 ? texts::TodayKey : texts::TodayKeys);
  info.Write(", ");
  info.Write(algorithmName);
  if (keyBits > 0) {
    info.Write(" ");
    info.WriteInt(keyBits);
  }
  const support::Text shown = notice::ShownText(userId, kUserIdShown);
  if (!shown.empty() && shown != " ") {
    info.Write(" \"");
    info.Write(shown);
    info.Write("\"");
  }
  return true;
}

}  // namespace kavelin::docs
