// PGP packet files end to end: key rings, signatures and messages of
// PGP 2.x built from the packet layout, the -c listing, chains that are not
// claimed, and real version-4 files made by GnuPG, which must not be.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/docs_cases.h"
#include "e2e/fuzz_seeds.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

// An old-format packet: 80h, the tag in bits 5..2, the length type in bits
// 1..0 and a length field of 1, 2, 4 or no bytes.
std::string Packet(unsigned tag, unsigned lengthType, const std::string& body,
                   std::int64_t length = -1) {
  const std::uint32_t size =
      length < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(length);
  Bytes packet;
  packet.Byte(0x80 | (tag << 2) | lengthType);
  if (lengthType == 0) packet.Byte(size);
  if (lengthType == 1) packet.Be16(size);
  if (lengthType == 2) packet.Be32(size);
  return packet.Text(body).data;
}

// A small multiprecision integer: bit count, then the bytes.
std::string Mpi(unsigned bytes, unsigned fill) {
  return Bytes().Be16(bytes * 8).Fill(bytes, fill).data;
}

// Key certificate body: version, creation time, validity days, algorithm,
// modulus and exponent.
std::string KeyBody(unsigned version, unsigned algorithm) {
  return Bytes().Byte(version).Be32(0x2F000000).Be16(0).Byte(algorithm).data + Mpi(16, 0xC5) +
         Mpi(1, 0x11);
}

std::string PublicKey(unsigned version = 3, unsigned algorithm = 1) {
  return Packet(6, 1, KeyBody(version, algorithm));
}

std::string UserId(unsigned lengthType = 0) {
  return Packet(13, lengthType, "Kavelin Test <kavelin@example.org>");
}

std::string Trust() { return Packet(12, 0, "\x07"); }

// Signature body: version, 5, class, time, key id, public key algorithm at
// body byte 15, hash algorithm, the hash's first two bytes, the signature.
std::string Signature(unsigned version = 3) {
  return Packet(2, 1, Bytes().Byte(version).Byte(5).Byte(0).Be32(0x2F000000).Fill(8, 0xAB)
                          .Byte(1).Byte(1).Raw({0x12, 0x34}).data + Mpi(16, 0x5A));
}

// Session key encrypted to a public key: version, key id, algorithm at
// body byte 9, the encrypted key.
std::string SessionKey() {
  return Packet(1, 1, Bytes().Byte(3).Fill(8, 0xAB).Byte(1).data + Mpi(16, 0x66));
}

// Conventionally encrypted data: random bytes.
std::string Conventional() {
  return Packet(9, 0, Bytes().Fill(20, 0xE7).Zeros(4).Fill(16, 0x3C).data);
}

// Literal data: mode, file name, time, the text.
std::string Literal() {
  return Packet(11, 0, Bytes().Text("b").Byte(7).Text("kav.txt").Be32(0).Text("Kavelin\n").data);
}

// Compressed data of unknown length: algorithm 1 (ZIP), then the stream.
std::string Compressed() { return Packet(8, 3, Bytes().Byte(1).Raw({0xED, 0x5A, 0x3B}).data); }

// What an unknown file of these bytes shows.
std::string UnknownLine(const std::string& bytes, bool english) {
  std::string line = english ? " -- Unknown filetype: \"" : " -- Unbek.Dateiart: \"";
  for (std::size_t i = 0; i < bytes.size() && i < 9; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(bytes[i]));
    line += hex;
  }
  return line + (english ? " Len:" : " Länge:") + std::to_string(bytes.size()) + "\"";
}

DocCase Unclaimed(const std::string& name, const std::string& bytes) {
  return {name, bytes, UnknownLine(bytes, false), UnknownLine(bytes, true)};
}

const std::string kPubring = "PGP 2.6 (or later)-public key cert.,maybe \"pubring.pgp\"";

std::vector<DocCase> ClaimedCases() {
  return {
      // Two sound packets decide; nothing after them is read.
      {"PublicKeyRing", PublicKey() + UserId() + Trust() + PublicKey(),
       " Daten - " + kPubring, " Data - " + kPubring},
      {"PublicKeyRingVersion2", PublicKey(2) + UserId() + Trust(),
       " Daten - PGP 2.5 (or sooner)-public key cert.,maybe \"pubring.pgp\"",
       " Data - PGP 2.5 (or sooner)-public key cert.,maybe \"pubring.pgp\""},
      {"SecretKeyRing", Packet(5, 1, KeyBody(3, 1) + std::string(30, '\x42')) + UserId(),
       " Daten - PGP 2.6 (or later)-secret key cert.,maybe \"secring.pgp\"",
       " Data - PGP 2.6 (or later)-secret key cert.,maybe \"secring.pgp\""},
      // One packet alone: the read at the end of the file gets nothing, the
      // same packet is examined again and completes the chain.
      {"SingleKey", PublicKey(), " Daten - " + kPubring, " Data - " + kPubring},
      {"DetachedSignature", Signature(),
       " Daten - PGP 2.6 (or later)-secret-key-encrypted (signature)",
       " Data - PGP 2.6 (or later)-secret-key-encrypted (signature)"},
      {"EncryptedMessage", SessionKey() + Conventional(),
       " Daten - PGP 2.6 (or later)-public key encrypted",
       " Data - PGP 2.6 (or later)-public key encrypted"},
      // Compressed data is claimed at its first packet.
      {"CompressedMessage", Compressed(), " Daten - PGP-compressed data (maybe text signature)",
       " Data - PGP-compressed data (maybe text signature)"},
      {"LiteralData", Literal(), " Daten - PGP-raw literal plaintext data,with filename and mode",
       " Data - PGP-raw literal plaintext data,with filename and mode"},
      {"ConventionallyEncrypted", Conventional(), " Daten - PGP-conventional enncryptet",
       " Data - PGP-conventional enncryptet"},
      // Text comes first: a packet file without a control byte in its
      // first 600 bytes is taken for text before the packets are looked at.
      {"PacketsWithoutControlBytes", Packet(9, 0, std::string(40, '\xE7')),
       " Text - einzige Zeile \"(\"", " Text - one line only \"(\""},
      // -c lists every packet of the chain, the last one twice.
      {"KeyRingListing", PublicKey() + UserId() + Trust(),
       "public key cert., maybe \"pubring.pgp\"\r\nuser ID\r\nkeyring trust packet\r\n"
       "keyring trust packet\r\n Daten - " + kPubring,
       "public key cert., maybe \"pubring.pgp\"\r\nuser ID\r\nkeyring trust packet\r\n"
       "keyring trust packet\r\n Data - " + kPubring,
       {"-c"}},
      // The listing ends at the first packet that is not sound; the claim
      // made at the second packet stands.
      {"ListingEndsAtAnUnknownTag", PublicKey() + UserId() + Packet(14, 0, "xyz") + Trust(),
       "public key cert., maybe \"pubring.pgp\"\r\nuser ID\r\n Daten - " + kPubring,
       "public key cert., maybe \"pubring.pgp\"\r\nuser ID\r\n Data - " + kPubring, {"-c"}},
      // ... and at a packet of length 0.
      {"ListingEndsAtLengthZero", PublicKey() + Packet(13, 0, "") + Trust(),
       "public key cert., maybe \"pubring.pgp\"\r\nuser ID\r\n Daten - " + kPubring,
       "public key cert., maybe \"pubring.pgp\"\r\nuser ID\r\n Data - " + kPubring, {"-c"}},
  };
}

// Real keys of GnuPG are version-4 packets, which the PGP 2.x row leaves
// alone: the row of today's OpenPGP keys, further up, names them.
std::vector<DocCase> OpenPgpCases() {
  return {
      {"GnupgPublicKey", FixtureBytes("docs/gnupg-pubkey.gpg"),
       " Daten - OpenPGP-Schlüssel (GPG) 1 Schlüssel, RSA 1024 \"Kavelin Test <kavelin@example.org>\"",
       " Data - OpenPGP keys (GPG) 1 key, RSA 1024 \"Kavelin Test <kavelin@example.org>\""},
      {"GnupgSecretKey", FixtureBytes("docs/gnupg-seckey.gpg"),
       " Daten - OpenPGP-Schlüssel (GPG), geheim 1 Schlüssel, RSA 1024 \"Kavelin Test <kavelin@example.org>\"",
       " Data - OpenPGP keys (GPG), secret 1 key, RSA 1024 \"Kavelin Test <kavelin@example.org>\""},
  };
}

std::vector<DocCase> UnclaimedCases() {
  return {
      // OpenPGP version 4 packets are not PGP 2.x.
      Unclaimed("KeyVersion4", PublicKey(4) + UserId()),
      Unclaimed("SignatureVersion4", Signature(4)),
      // DSA keys (algorithm 17) did not exist in PGP 2.x.
      Unclaimed("KeyAlgorithm17", PublicKey(3, 17) + UserId()),
      Unclaimed("UnknownTag", Packet(14, 0, "xyz") + PublicKey()),
      // A length beyond the file size.
      Unclaimed("LengthBeyondTheFile", Packet(6, 1, KeyBody(3, 1), 5000)),
      // A four-byte length of FFFFFFFFh is beyond any file, not -1.
      Unclaimed("FourByteLengthAllOnes", Packet(6, 2, KeyBody(3, 1), 0xFFFFFFFF) + UserId()),
      // A user id with a two-byte length is no user id.
      Unclaimed("UserIdWithTwoByteLength", PublicKey() + UserId(1)),
      // A trust packet cannot start a file. (Two of them, and no text that
      // the notice search of the COM row would take.)
      Unclaimed("TrustFirst", Trust() + Trust()),
      // A key of unknown length is only one packet.
      Unclaimed("KeyOfUnknownLength", Packet(6, 3, KeyBody(3, 1))),
      // Compressed data with another algorithm.
      Unclaimed("CompressedOtherAlgorithm", Packet(8, 3, Bytes().Byte(2).Raw({0xED, 0x5A}).data)),
      // A real signature of GnuPG: version-4 packets.
      Unclaimed("GnupgSignature", FixtureBytes("docs/gnupg-signed.txt.sig")),
  };
}

class PgpFile : public ::testing::TestWithParam<DocCase> {};

TEST_P(PgpFile, GivesItsReportInBothEditions) { ExpectReportInBothEditions(GetParam()); }

std::string CaseName(const ::testing::TestParamInfo<DocCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Claimed, PgpFile, ::testing::ValuesIn(ClaimedCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Unclaimed, PgpFile, ::testing::ValuesIn(UnclaimedCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(OpenPgp, PgpFile, ::testing::ValuesIn(OpenPgpCases()), CaseName);

std::vector<DocCase> AllCases() {
  std::vector<DocCase> all = ClaimedCases();
  const std::vector<DocCase> unclaimed = UnclaimedCases();
  all.insert(all.end(), unclaimed.begin(), unclaimed.end());
  const std::vector<DocCase> openPgp = OpenPgpCases();
  all.insert(all.end(), openPgp.begin(), openPgp.end());
  return all;
}

TEST(PgpFile, CutFilesEndCleanly) { ExpectCutCasesEndCleanly(AllCases()); }

// A long chain under -c is walked to its end, packet by packet.
TEST(PgpFile, LongChainListing) {
  std::string ring = PublicKey();
  for (int i = 0; i < 2000; ++i) ring += UserId() + Trust();
  TempTree tree;
  tree.Write("a.bin", ring);
  RunResult run = RunProgram(kGerman, {"-c", "a.bin"}, tree.root);
  std::size_t listed = 0;
  for (std::size_t at = run.out.find("\r\nuser ID\r\n"); at != std::string::npos;
       at = run.out.find("\r\nuser ID\r\n", at + 1)) {
    ++listed;
  }
  EXPECT_EQ(listed, 2000u);
  EXPECT_NE(run.out.find("keyring trust packet\r\nkeyring trust packet\r\n Daten - " + kPubring),
            std::string::npos);
}

KAVELIN_FUZZ_SEEDS(PgpSeeds) {
  for (const DocCase& docCase : AllCases()) {
    WriteFuzzSeed("pgp-" + docCase.name, kFuzzListStructure, docCase.bytes);
  }
}

}  // namespace
}  // namespace kavelin::e2e
