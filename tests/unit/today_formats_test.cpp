// Pieces of today's formats that decide on their own: the kinds of texts,
// MPEG audio frame headers, FLAC stream information and AIFF's 80-bit
// sample rates.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "media/aiff.h"
#include "media/flac.h"
#include "media/mp3.h"
#include "support/cp850.h"
#include "text/text_kinds.h"

namespace kavelin {
namespace {

using namespace std::string_view_literals;

struct KindCase {
  std::string_view text;
  std::string_view kind;  // the German text; empty: none of today's kinds
  model::Category category = model::Category::Text;
};

TEST(TodayTextKind, NamesScriptsMarkupDataAndKeys) {
  const KindCase cases[] = {
      {"#!/usr/bin/env python3\nprint(1)\n", CP850("Skript für python3")},
      {"#! /usr/bin/perl -w\n", CP850("Skript für perl")},
      {"#!/usr/bin/env -S node --harmony\n", CP850("Skript für node")},
      {"#!/usr/bin/env\n", ""},
      {"#!\n", ""},
      {"-----BEGIN CERTIFICATE-----\nMIIB\n", "Zertifikat (PEM)"},
      {"subject=CN\n-----BEGIN TRUSTED CERTIFICATE-----\n", "Zertifikat (PEM)"},
      {"-----BEGIN RSA PRIVATE KEY-----\n", CP850("privater Schlüssel (PEM)")},
      {"-----BEGIN PUBLIC KEY-----\n", CP850("öffentlicher Schlüssel (PEM)")},
      {"-----BEGIN CERTIFICATE REQUEST-----\n", "Zertifikatsantrag (PEM)"},
      {"-----BEGIN X509 CRL-----\n", "Sperrliste (PEM)"},
      {"-----BEGIN DH PARAMETERS-----\n", "PEM-Block (PEM) DH PARAMETERS"},
      {"-----BEGIN lower case-----\n", ""},
      {"-----BEGIN NEVER ENDS\n", ""},
      {"<?xml version=\"1.0\"?>\n<fontconfig/>\n", "XML-Dokument (XML)"},
      {"\xEF\xBB\xBF  <?xml version=\"1.0\"?><a/>", "XML-Dokument (XML)"},
      {"<?xml version=\"1.0\"?>\n<svg xmlns=\"x\"/>", "SVG-Grafik (SVG)", model::Category::Graphics},
      {"<svg width=\"1\"/>", "SVG-Grafik (SVG)", model::Category::Graphics},
      {"<html><body>", ""},
      {"{\n  \"name\": 1\n}\n", "JSON-Daten (JSON)"},
      {"  {}", "JSON-Daten (JSON)"},
      {"{\"a\\\"b\" : true}", "JSON-Daten (JSON)"},
      {"{ name: 1 }", ""},
      {"{\"unended", ""},
      {"{\"line\nbreak\": 1}", ""},
      {"plain words", ""},
  };
  for (const KindCase& c : cases) {
    const text::TextKind kind = text::TodayTextKind(
        reinterpret_cast<const unsigned char*>(c.text.data()), static_cast<int>(c.text.size()));
    EXPECT_EQ(kind.kind, c.kind) << c.text;
    if (!c.kind.empty()) {
      EXPECT_EQ(kind.category, c.category) << c.text;
    }
  }
}

TEST(TodayTextKind, StopsAtTheEndOfTheBlockAndAtZeros) {
  const std::string_view cut = "-----BEGIN CERTIFICATE-----";
  EXPECT_EQ(text::TodayTextKind(reinterpret_cast<const unsigned char*>(cut.data()), 20).kind, "");
  const std::string_view zero = "{\0\"a\": 1}"sv;
  EXPECT_EQ(text::TodayTextKind(reinterpret_cast<const unsigned char*>(zero.data()),
                                static_cast<int>(zero.size())).kind, "");
  EXPECT_EQ(text::TodayTextKind(nullptr, 10).kind, "");
}

struct FrameCase {
  unsigned char header[4];
  bool valid;
  int version, layer, bitRate, sampleRate, channels, samples, length;
};

TEST(MpegFrame, DecodesVersionsLayersAndLengths) {
  const FrameCase cases[] = {
      // MPEG-1 layer III, 128 kbit/s, 44,100, stereo: 417 bytes (418 padded).
      {{0xFF, 0xFB, 0x90, 0x00}, true, 10, 3, 128, 44100, 2, 1152, 417},
      {{0xFF, 0xFB, 0x92, 0x00}, true, 10, 3, 128, 44100, 2, 1152, 418},
      // MPEG-2 layer III, 32 kbit/s, 22,050, mono: 576 samples, 104 bytes.
      {{0xFF, 0xF3, 0x40, 0xC0}, true, 20, 3, 32, 22050, 1, 576, 104},
      // MPEG-2.5 layer III, 8 kbit/s at 8,000.
      {{0xFF, 0xE3, 0x18, 0xC0}, true, 25, 3, 8, 8000, 1, 576, 72},
      // MPEG-1 layer II, 64 kbit/s, 32,000: 288 bytes.
      {{0xFF, 0xFD, 0x48, 0x00}, true, 10, 2, 64, 32000, 2, 1152, 288},
      // MPEG-1 layer I, 32 kbit/s, 48,000: slots of 4 bytes.
      {{0xFF, 0xFF, 0x14, 0x00}, true, 10, 1, 32, 48000, 2, 384, 32},
      // A free rate: valid, but of no known length.
      {{0xFF, 0xFB, 0x00, 0x00}, true, 10, 3, 0, 44100, 2, 1152, 0},
      {{0xFF, 0xFB, 0xF0, 0x00}, false, 0, 0, 0, 0, 0, 0, 0},  // bad rate index
      {{0xFF, 0xFB, 0x9C, 0x00}, false, 0, 0, 0, 0, 0, 0, 0},  // reserved sample rate
      {{0xFF, 0xF9, 0x90, 0x00}, false, 0, 0, 0, 0, 0, 0, 0},  // reserved layer
      {{0xFF, 0xEB, 0x90, 0x00}, false, 0, 0, 0, 0, 0, 0, 0},  // reserved version
      {{0xFE, 0xFB, 0x90, 0x00}, false, 0, 0, 0, 0, 0, 0, 0},  // no sync
      {{0xFF, 0xD8, 0xFF, 0xE0}, false, 0, 0, 0, 0, 0, 0, 0},  // a JPEG picture
  };
  for (const FrameCase& c : cases) {
    const media::MpegFrame frame = media::DecodeMpegFrame(c.header);
    EXPECT_EQ(frame.valid, c.valid) << int{c.header[1]} << " " << int{c.header[2]};
    if (!c.valid) continue;
    EXPECT_EQ(frame.version, c.version);
    EXPECT_EQ(frame.layer, c.layer);
    EXPECT_EQ(frame.bitRate, c.bitRate);
    EXPECT_EQ(frame.sampleRate, c.sampleRate);
    EXPECT_EQ(frame.channels, c.channels);
    EXPECT_EQ(frame.samples, c.samples);
    EXPECT_EQ(frame.length, c.length);
  }
}

TEST(FlacStreamInfo, DecodesTheBitFields) {
  // 44,100 samples a second, 2 channels, 24 bits, 2^32 + 5 samples.
  unsigned char block[34] = {};
  block[10] = 0x0A;
  block[11] = 0xC4;
  block[12] = 0x43;
  block[13] = 0x71;
  block[17] = 0x05;
  const media::FlacStreamInfo stream = media::DecodeFlacStreamInfo(block);
  EXPECT_EQ(stream.sampleRate, 44100u);
  EXPECT_EQ(stream.channels, 2u);
  EXPECT_EQ(stream.bits, 24u);
  EXPECT_EQ(stream.samples, (std::uint64_t{1} << 32) + 5);
}

TEST(AiffRate, ReadsExtendedNumbers) {
  const unsigned char rate44100[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  const unsigned char rate8000[10] = {0x40, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0};
  const unsigned char infinite[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  const unsigned char negative[10] = {0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  const unsigned char huge[10] = {0x7F, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(media::ExtendedValue(rate44100), 44100.0);
  EXPECT_EQ(media::ExtendedValue(rate8000), 8000.0);
  EXPECT_EQ(media::ExtendedValue(infinite), 0.0);
  EXPECT_EQ(media::ExtendedValue(negative), 0.0);
  EXPECT_EQ(media::ExtendedValue(huge), 0.0);
}

}  // namespace
}  // namespace kavelin
