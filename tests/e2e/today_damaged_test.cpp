// Today's formats, damaged: sizes that are zero, too small or past the end,
// counts far beyond the file, boxes and elements of unknown or 64-bit size,
// headers that only look right. Every walk ends, the line says what could
// be read, and a header whose structure does not hold leaves the file to
// the later rows. Then every fixture of today's formats cut short at many
// lengths, in one run.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "e2e/media_support.h"

namespace kavelin::e2e::media {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// The English form of a German result of today's formats.
std::string TodayEnglish(std::string text) {
  static const std::pair<std::string, std::string> kTexts[] = {
      {" Grafik", " Graphics"}, {" Geräusch", " Sound"}, {" Daten -", " Data -"},
      {" Filmchen -", " Movie -"}, {" Zeichensatz -", " Font -"},
      {" Abtastr.:", " Samplerate:"}, {" Dauer:", " Length:"}, {" Bit ", " bit "},
      {" Mono", " mono"}, {" Stereo", " stereo"}, {" kBit/s", " kbit/s"},
      {" Bilder", " frames"}, {" Marke:", " brand:"}, {" Icons", " icons"}, {", bis", ", up to"},
      {"Apple-Icons", "Apple icons"}, {"OpenType mit CFF", "OpenType with CFF"}, {"X11-Mauszeiger", "X11 cursor"}, {" Größen:", " sizes:"},
      {"verlustbehaftet", "lossy"}, {"animiert", "animated"},
      {" Komponenten", " components"}, {" Komponente", " component"}, {"Baseline", "baseline"},
      {"sequenziell", "sequential"}, {"progressiv", "progressive"},
      {"MPEG Audio (MP3)", "MPEG audio (MP3)"}, {"Quicktime-Film", "QuickTime movie"},
      {"Ogg-Container", "Ogg container"}, {"Datenbank SQLite", "Database SQLite"},
      {" Übersetzungskatalog gettext (MO)", " Message catalogue gettext (MO)"},
      {" Meldungen", " messages"}, {" Sprache:", " language:"},
      {"Zeitzonen-Info", "Time zone information"}, {" Version ", " version "},
      {" Wechsel", " transitions"}, {" Tabellen", " tables"}, {" Seiten zu", " pages of"},
      {" Byte,", " bytes,"}, {"Unbek.Dateiart:", "Unknown filetype:"}, {" Länge:", " Len:"},
      {" Binär -", " Binary -"},
  };
  return ReplaceEach(std::move(text), kTexts);
}

// --- builders --------------------------------------------------------------

std::string Png(std::string_view chunks) {
  return Bytes().Text("\x89PNG\r\n\x1A\n"sv).Be32(13).Text("IHDR").Be32(16).Be32(8)
             .Raw({8, 2, 0, 0, 0}).Be32(0).data + std::string(chunks);
}

std::string PngChunk(std::string_view type, std::string_view data) {
  return Bytes().Be32(static_cast<std::uint32_t>(data.size())).Text(type).Text(data).Be32(0).data;
}

std::string Box(std::string_view type, std::string_view data) {
  return Bytes().Be32(static_cast<std::uint32_t>(8 + data.size())).Text(type).Text(data).data;
}

std::string Ftyp(std::string_view major, std::string_view compatible = "isom") {
  return Box("ftyp", std::string(major) + "\0\0\0\0"s + std::string(compatible));
}

std::string Mvhd0(std::uint32_t scale, std::uint32_t duration) {
  return Box("mvhd", Bytes().Zeros(12).Be32(scale).Be32(duration).Zeros(80).data);
}

// An EBML element with a one-byte identifier or a longer one, and a size
// of one byte (below 127) or eight.
std::string Element(std::string_view id, std::string_view data, bool longSize = false) {
  Bytes b;
  b.Text(id);
  if (longSize) {
    b.Byte(0x01).Be32(0).Be16(0).Be16(0).At(b.data.size() - 2, Bytes().Be16(static_cast<unsigned>(data.size())).data);
  } else {
    b.Byte(0x80 | static_cast<unsigned>(data.size()));
  }
  return b.Text(data).data;
}

std::string EbmlHeader(std::string_view docType) {
  return Element("\x1A\x45\xDF\xA3"sv, Element("\x42\x82"sv, docType));
}

std::string OggPage(unsigned flags, std::uint64_t granule, std::uint32_t serial,
                    std::string_view packet) {
  return Bytes().Text("OggS").Byte(0).Byte(flags).Le32(static_cast<std::uint32_t>(granule))
             .Le32(static_cast<std::uint32_t>(granule >> 32)).Le32(serial).Le32(0).Le32(0)
             .Byte(1).Byte(static_cast<unsigned>(packet.size())).Text(packet).data;
}

std::string VorbisId(unsigned channels, std::uint32_t rate) {
  return Bytes().Text("\x01vorbis").Le32(0).Byte(channels).Le32(rate).Zeros(13).data;
}

std::string Id3(std::uint32_t size) {
  return Bytes().Text("ID3").Raw({4, 0, 0}).Raw({(size >> 21) & 0x7F, (size >> 14) & 0x7F,
                                                  (size >> 7) & 0x7F, size & 0x7F}).data +
         std::string(size, '\0');
}

// An MPEG-1 layer III frame of 128 kbit/s at 44,100 samples a second (417
// bytes), mono, with room for a VBR header.
std::string Mp3Frame(std::string_view inside = {}) {
  return Bytes().Raw({0xFF, 0xFB, 0x90, 0xC0}).Zeros(17).Text(inside).PadTo(417).data;
}

std::string FlacStreamInfo(std::uint32_t rate, unsigned channels, unsigned bits,
                           std::uint64_t samples) {
  Bytes b;
  b.Text("fLaC").Raw({0x80, 0, 0, 34}).Be16(4096).Be16(4096).Zeros(6);
  b.Byte(rate >> 12).Byte((rate >> 4) & 0xFF)
      .Byte(((rate & 0x0F) << 4) | ((channels - 1) << 1) | ((bits - 1) >> 4))
      .Byte((((bits - 1) & 0x0F) << 4) | static_cast<unsigned>((samples >> 32) & 0x0F))
      .Be32(static_cast<std::uint32_t>(samples)).Zeros(16);
  return b.data;
}

std::string Tiff(std::uint32_t ifd, std::string_view rest) {
  return Bytes().Text("MM").Be16(42).Be32(ifd).Text(rest).data;
}

std::string TiffEntry(unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
  Bytes b;
  b.Be16(tag).Be16(type).Be32(count);
  if (type == 3 && count <= 2) return b.Be16(value).Be16(0).data;
  return b.Be32(value).data;
}

std::string TiffIntel(std::uint32_t ifd, std::string_view rest) {
  return Bytes().Text("II").Le16(42).Le32(ifd).Text(rest).data;
}

std::string TiffIntelEntry(unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
  Bytes b;
  b.Le16(tag).Le16(type).Le32(count);
  if (type == 3 && count <= 2) return b.Le16(value).Le16(0).data;
  return b.Le32(value).data;
}

// A JPEG segment: marker and length, then its data.
std::string JpegSegment(unsigned marker, std::string_view data) {
  return Bytes().Byte(0xFF).Byte(marker).Be16(static_cast<unsigned>(2 + data.size())).Text(data).data;
}

// A frame header of 8 bits per sample.
std::string JpegFrame(unsigned marker, unsigned width, unsigned height, unsigned components) {
  return JpegSegment(marker, Bytes().Byte(8).Be16(height).Be16(width).Byte(components).Zeros(3 * components).data);
}

const std::string kJpegStart = "\xFF\xD8"s;

// An X11 cursor whose table of contents lists pictures of these sizes.
std::string Xcursor(const std::vector<unsigned>& sizes) {
  Bytes b;
  b.Text("Xcur").Le32(16).Le32(0x10000).Le32(static_cast<std::uint32_t>(sizes.size()));
  for (unsigned size : sizes) b.Le32(0xFFFD0002).Le32(size).Le32(0);
  return b.data;
}

std::string Gettext(std::uint32_t count, std::uint32_t originals, std::uint32_t translations,
                    std::string_view rest) {
  return Bytes().Le32(0x950412DE).Le32(0).Le32(count).Le32(originals).Le32(translations)
             .Le32(0).Le32(0).Text(rest).data;
}

std::string Tzif(char version, std::uint32_t transitions, std::uint32_t types,
                 std::uint32_t characters) {
  return Bytes().Text("TZif").Byte(static_cast<unsigned char>(version)).Zeros(15)
             .Be32(0).Be32(0).Be32(0).Be32(transitions).Be32(types).Be32(characters).data;
}

std::string AiffCommon(std::string_view extended) {
  std::string comm = Bytes().Be16(1).Be32(8000).Be16(16).Text(extended).data;
  return Bytes().Text("FORM").Be32(0).Text("AIFF").Text("COMM")
             .Be32(static_cast<std::uint32_t>(comm.size())).Text(comm).data;
}

// 8000 as an 80-bit extended number.
const std::string kRate8000 = Bytes().Be16(0x400B).Be32(0xFA000000).Be32(0).data;

MediaCase Today(std::string name, std::string bytes, std::string german) {
  std::string english = TodayEnglish(german);
  return MediaCase(std::move(name), std::move(bytes), std::move(german), std::move(english));
}

std::vector<MediaCase> DamagedCases() {
  const std::string kPng = " Grafik - Portable Network Graphics (PNG)";
  const std::string kMp4 = " Filmchen - MPEG-4 (MP4) Marke:isom";
  return {
      // PNG: the size lies past the end; chunk walks that end early.
      Today("PngHeaderOnly", Png("").substr(0, 20), kPng),
      Today("PngAnimationAfterThePicture",
            Png(PngChunk("IDAT", "x") + PngChunk("acTL", Bytes().Be32(5).Be32(0).data)),
            kPng + " 16*8, 24 bit/pix"),
      Today("PngChunkLengthBeyondAnyFile",
            Png(Bytes().Be32(0xFFFFFFF0).Text("tEXt").data + PngChunk("acTL", Bytes().Be32(5).Be32(0).data)),
            kPng + " 16*8, 24 bit/pix"),
      Today("PngAnimationAfterTooManyChunks",
            Png([] { std::string s; for (int i = 0; i < 70; ++i) s += PngChunk("tEXt", ""); return s; }() +
                PngChunk("acTL", Bytes().Be32(5).Be32(0).data)),
            kPng + " 16*8, 24 bit/pix"),
      // TIFF in Motorola order: a directory past the end or empty leaves
      // the file to the later rows; values past the end read as 0.
      Today("TiffDirectoryPastTheEnd", Tiff(4000, "\x01\x02\x03\x04"sv),
            " -- Unbek.Dateiart: \"4D 4D 00 2A 00 00 0F A0 01  Länge:12\""),
      Today("TiffEmptyDirectory", Tiff(8, Bytes().Be16(0).Be32(0).data),
            " -- Unbek.Dateiart: \"4D 4D 00 2A 00 00 00 08 00  Länge:14\""),
      Today("TiffBitsPastTheEnd",
            Tiff(8, Bytes().Be16(3).Text(TiffEntry(256, 3, 1, 16)).Text(TiffEntry(257, 4, 1, 8))
                        .Text(TiffEntry(258, 3, 3, 9000)).Be32(0).data),
            " Grafik - Tagged Image File Format, Motorola (TIF) 16*8, 0 bit/pix"),
      // TIFF in Intel order: the same, and what no directory gives is
      // left to the old row, which names the format alone.
      Today("TiffIntelDirectoryPastTheEnd", TiffIntel(4000, "\x01\x02\x03\x04"sv), " Grafik - TIF"),
      Today("TiffIntelEmptyDirectory", TiffIntel(8, Bytes().Le16(0).Le32(0).data), " Grafik - TIF"),
      Today("TiffIntelBitsPastTheEnd",
            TiffIntel(8, Bytes().Le16(3).Text(TiffIntelEntry(256, 3, 1, 16)).Text(TiffIntelEntry(257, 4, 1, 8))
                             .Text(TiffIntelEntry(258, 3, 3, 9000)).Le32(0).data),
            " Grafik - Tagged Image File Format, Intel (TIF) 16*8, 0 bit/pix"),
      Today("TiffIntelValuesOfBothTypes",
            TiffIntel(8, Bytes().Le16(4).Text(TiffIntelEntry(256, 4, 1, 70000)).Text(TiffIntelEntry(257, 3, 1, 300))
                             .Text(TiffIntelEntry(258, 3, 1, 16)).Text(TiffIntelEntry(277, 3, 1, 3)).Le32(0).data),
            " Grafik - Tagged Image File Format, Intel (TIF) 70000*300, 48 bit/pix"),
      // JPEG: the frame behind fill bytes and markers that stand alone;
      // the walk ends at a scan, at a length too short or past the end, and
      // after 4096 steps, leaving the name of the format alone.
      Today("JpegFillAndRestartMarkers",
            kJpegStart + JpegSegment(0xE0, "JFIF") + "\xFF\xFF\xFF\xD3"s + JpegFrame(0xC2, 640, 480, 3),
            " Grafik - JPEG (JPG) 640*480, 3 Komponenten, progressiv"),
      Today("JpegExtendedSequential", kJpegStart + JpegFrame(0xC1, 1, 65535, 1),
            " Grafik - JPEG (JPG) 1*65535, 1 Komponente, sequenziell"),
      Today("JpegScanBeforeTheFrame", kJpegStart + JpegSegment(0xDA, "scan") + JpegFrame(0xC0, 8, 8, 3),
            " Grafik - JPEG (JPG)"),
      Today("JpegSegmentPastTheEnd", kJpegStart + JpegSegment(0xE1, "Exif").substr(0, 4) + "\xFF\xFF"s,
            " Grafik - JPEG (JPG)"),
      Today("JpegLengthTooShort", kJpegStart + "\xFF\xE0\x00\x01"s + JpegFrame(0xC0, 8, 8, 3),
            " Grafik - JPEG (JPG)"),
      Today("JpegFrameTooShort", kJpegStart + JpegSegment(0xC0, "\x08\x00"s), " Grafik - JPEG (JPG)"),
      Today("JpegFrameCut", kJpegStart + JpegFrame(0xC0, 8, 8, 3).substr(0, 7), " Grafik - JPEG (JPG)"),
      Today("JpegNoMarker", kJpegStart + "not a marker"s, " Grafik - JPEG (JPG)"),
      Today("JpegHuffmanTablesAreNoFrame",
            kJpegStart + JpegSegment(0xC4, "\x00\x00\x10\x00\x10\x03"s) + JpegFrame(0xC0, 16, 8, 3),
            " Grafik - JPEG (JPG) 16*8, 3 Komponenten, Baseline"),
      Today("JpegFrameAfterTooManySegments",
            kJpegStart + [] { std::string s; for (int i = 0; i < 4096; ++i) s += JpegSegment(0xFE, ""); return s; }() +
                JpegFrame(0xC0, 8, 8, 3),
            " Grafik - JPEG (JPG)"),
      Today("JpegFrameAfterManySegments",
            kJpegStart + [] { std::string s; for (int i = 0; i < 4095; ++i) s += JpegSegment(0xFE, ""); return s; }() +
                JpegFrame(0xC0, 8, 8, 3),
            " Grafik - JPEG (JPG) 8*8, 3 Komponenten, Baseline"),
      // X11 cursor: frames are counted within a size, the size with the most
      // giving the count.
      Today("XcursorFramesPerSize", Xcursor({24, 32, 24, 32, 24, 48}),
            " Grafik - X11-Mauszeiger (XCUR) Größen:24,32,48, 3 Bilder"),
      Today("XcursorOnePicturePerSize", Xcursor({48, 32, 24}),
            " Grafik - X11-Mauszeiger (XCUR) Größen:24,32,48, 1 Bilder"),
      // MP4: a brand without a movie; boxes of 64-bit and of open size,
      // sizes too small and too large.
      Today("Mp4BrandOnly", Ftyp("isom"), kMp4),
      Today("Mp4MovieOfOpenSize", Ftyp("isom") + Bytes().Be32(0).Text("moov").Text(Mvhd0(1000, 2500)).data,
            kMp4 + " Dauer:2.50s"),
      Today("Mp4MovieOf64BitSize",
            Ftyp("isom") + Bytes().Be32(1).Text("moov").Be32(0).Be32(16 + 108).Text(Mvhd0(600, 1200)).data,
            kMp4 + " Dauer:2.00s"),
      Today("Mp4MovieLargerThanTheFile",
            Ftyp("isom") + Bytes().Be32(1).Text("moov").Be32(1).Be32(0).Text(Mvhd0(600, 1200)).data, kMp4),
      Today("Mp4BoxSmallerThanItsHeader", Ftyp("isom") + Bytes().Be32(4).Text("free").Zeros(8).data, kMp4),
      Today("Mp4DurationUnknown", Ftyp("isom") + Box("moov", Mvhd0(1000, 0xFFFFFFFF)), kMp4),
      Today("Mp4TimeScaleZero", Ftyp("isom") + Box("moov", Mvhd0(0, 1000)), kMp4),
      Today("Mp4VersionOneHeader",
            Ftyp("mp42") + Box("moov", Box("mvhd", Bytes().Byte(1).Zeros(19).Be32(10).Be32(0).Be32(35)
                                                    .Zeros(80).data)),
            " Filmchen - MPEG-4 (MP4) Marke:mp42 Dauer:3.50s"),
      Today("QuickTimeWithoutMovie", Bytes().Be32(16).Text("mdat").Zeros(8).data,
            " -- Unbek.Dateiart: \"00 00 00 10 6D 64 61 74 00  Länge:16\""),
      Today("QuickTimeMovieOnly", Box("moov", Mvhd0(10, 40)), " Filmchen - Quicktime-Film (MOV) Dauer:4.00s"),
      // HEIF: brands alone, a general brand with AV1 among the others.
      Today("HeicBrandOnly", Ftyp("heic", "mif1"), " Grafik - High Efficiency Image File (HEIC)"),
      Today("AvifAmongTheBrands", Ftyp("mif1", "miafavif"), " Grafik - AV1 Image File (AVIF)"),
      Today("HeifMetaOfZeroSize",
            Ftyp("heic") + Bytes().Be32(8).Text("meta").data + Box("ispe", Bytes().Be32(0).Be32(9).Be32(9).data),
            " Grafik - High Efficiency Image File (HEIC)"),
      // ICNS: an element of size 0 ends the walk.
      Today("IcnsElementOfSizeZero",
            Bytes().Text("icns").Be32(24).Text("ic08").Be32(0).Text("ic07").Be32(8).data,
            " Grafik - Apple-Icons (ICNS) 0 Icons"),
      // X11 cursor: a table of contents that claims far more than is there.
      Today("XcursorCountBeyondTheFile",
            Bytes().Text("Xcur").Le32(16).Le32(0x10000).Le32(0xFFFFFFFF).Le32(0xFFFD0002).Le32(32)
                .Le32(1000).Le32(0xFFFD0002).Le32(24).data,
            " Grafik - X11-Mauszeiger (XCUR) Größen:32, 1 Bilder"),
      // MP3: a tag and nothing else; a tag before FLAC; frames that do not
      // follow each other; a VBR header that counts no frames.
      Today("Id3TagOnly", Id3(20), " Geräusch - MPEG Audio (MP3)"),
      Today("Id3PaddedBeforeTheFrames", Id3(10) + std::string(300, '\0') + Mp3Frame() + Mp3Frame(),
            " Geräusch - MPEG-1 Layer 3 (MP3) 128 kBit/s Abtastr.:44100 Mono Dauer:0.05s"),
      Today("Id3BeforeNoise", Id3(10) + "\x01 noise, not a frame",
            " Geräusch - MPEG Audio (MP3)"),
      Today("Id3BeforeFlac", Id3(10) + FlacStreamInfo(44100, 2, 16, 88200),
            " Geräusch - Free Lossless Audio Codec (FLAC) Abtastr.:44100-16 Bit Stereo Dauer:2.00s"),
      // No tag: the COM row takes the words behind it as a notice at the start.
      Today("Id3SizeNotSevenBit", "ID3\x04\x00\x00\x00\x00\x80\x00 plain words follow here"s,
            " Binär - \"plain words follow here\""),
      Today("MpegFrameWithoutSuccessor", Mp3Frame() + "not a frame",
            " -- Unbek.Dateiart: \"FF FB 90 C0 00 00 00 00 00  Länge:428\""),
      Today("MpegTwoFrames", Mp3Frame() + Mp3Frame(),
            " Geräusch - MPEG-1 Layer 3 (MP3) 128 kBit/s Abtastr.:44100 Mono Dauer:0.05s"),
      Today("XingCountingNoFrames", Mp3Frame(Bytes().Text("Xing").Be32(1).Be32(0).data) + Mp3Frame(),
            " Geräusch - MPEG-1 Layer 3 (MP3) VBR Abtastr.:44100 Mono Dauer:0.00s"),
      // FLAC: no sample count, no play time.
      Today("FlacUnknownLength", FlacStreamInfo(8000, 1, 8, 0),
            " Geräusch - Free Lossless Audio Codec (FLAC) Abtastr.:8000-8 Bit Mono"),
      Today("FlacCutInStreamInfo", FlacStreamInfo(8000, 1, 8, 0).substr(0, 20),
            " Geräusch - Free Lossless Audio Codec (FLAC)"),
      // Ogg: a codec nobody knows; a stream with no later page; a first
      // page whose segment table the end of the file cuts.
      Today("OggUnknownCodec", OggPage(2, 0, 7, "hello codec"), " Daten - Ogg-Container (OGG)"),
      Today("OggVorbisFirstPageOnly", OggPage(2, 0, 7, VorbisId(2, 44100)),
            " Geräusch - Ogg Vorbis (OGG) Abtastr.:44100 Stereo Dauer:0.00s"),
      Today("OggVorbisLastPage",
            OggPage(2, 0, 7, VorbisId(1, 8000)) + OggPage(0, 0xFFFFFFFFFFFFFFFFull, 7, "x") +
                OggPage(4, 12000, 7, "y") + OggPage(4, 999999, 8, "other stream"),
            " Geräusch - Ogg Vorbis (OGG) Abtastr.:8000 Mono Dauer:1.50s"),
      Today("OggSegmentsCut", Bytes().Text("OggS").Raw({0, 2}).Zeros(20).Byte(200).Zeros(10).data,
            " Daten - Ogg-Container (OGG)"),
      // Matroska: a segment of unknown size, a size past the end, another
      // document type, a size field that is no number.
      Today("MatroskaSegmentOfUnknownSize",
            EbmlHeader("webm") + "\x18\x53\x80\x67\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s +
                Element("\x15\x49\xA9\x66"sv, Element("\x44\x89"sv, Bytes().Be32(0x447A0000).data)),
            " Filmchen - WebM (WEBM) Dauer:1.00s"),
      Today("MatroskaTracksPastTheEnd",
            EbmlHeader("matroska") + Element("\x18\x53\x80\x67"sv, "\x16\x54\xAE\x6B\x88"s),
            " Filmchen - Matroska (MKV)"),
      // Not Matroska: the older rows take it for a text of one line.
      {"MatroskaOtherDocument", EbmlHeader("kavelin"), " Text - einzige Zeile \"Eß B kavelin\"",
       " Text - one line only \"Eß B kavelin\""},
      Today("MatroskaSizeNoNumber", "\x1A\x45\xDF\xA3\x00\x42\x82\x84webm"s,
            " -- Unbek.Dateiart: \"1A 45 DF A3 00 42 82 84 77  Länge:12\""),
      // Fonts: directories that do not fit, lengths that are not the file's.
      Today("OpenTypeNoTables", Bytes().Text("OTTO").Be16(0).Be16(0).Be16(0).Be16(0).data,
            " -- Unbek.Dateiart: \"4F 54 54 4F 00 00 00 00 00  Länge:12\""),
      Today("OpenTypeTablesPastTheEnd", Bytes().Text("OTTO").Be16(4).Be16(64).Be16(2).Be16(0).data,
            " -- Unbek.Dateiart: \"4F 54 54 4F 00 04 00 40 00  Länge:12\""),
      Today("OpenTypeNamePastTheEnd",
            Bytes().Text("OTTO").Be16(1).Be16(16).Be16(0).Be16(0).Text("name").Be32(0).Be32(9000).Be32(6).data,
            " Zeichensatz - OpenType mit CFF (OTF)"),
      Today("CollectionWithoutFonts", Bytes().Text("ttcf").Be32(0x10000).Be32(0).Be32(0).data,
            " -- Unbek.Dateiart: \"74 74 63 66 00 01 00 00 00  Länge:16\""),
      Today("WoffLengthNotTheFile", Bytes().Text("wOFF").Be32(0x10000).Be32(999).Be16(3).Zeros(30).data,
            " -- Unbek.Dateiart: \"77 4F 46 46 00 01 00 00 00  Länge:44\""),
      // Data: a SQLite header cut short, catalogues whose tables do not fit,
      // time zone files whose counts point past the end.
      Today("SqliteHeaderCut", "SQLite format 3\0"s + "\x10\x00"s, " Daten - Datenbank SQLite 3 (SQLITE)"),
      Today("GettextTablesPastTheEnd", Gettext(1000, 28, 28, "xxxx"),
            " -- Unbek.Dateiart: \"DE 12 04 95 00 00 00 00 E8  Länge:32\""),
      Today("GettextWithoutLanguage",
            Gettext(1, 28, 36, Bytes().Le32(0).Le32(44).Le32(5).Le32(44).Text("abcde").data),
            " Daten - Übersetzungskatalog gettext (MO) 0 Meldungen"),
      Today("TzifCut", Tzif('2', 0, 0, 0).substr(0, 30), " Daten - Zeitzonen-Info (TZIF)"),
      Today("TzifSecondHeaderPastTheEnd", Tzif('2', 1000, 1, 4) + "abcd",
            " Daten - Zeitzonen-Info (TZIF) Version 2, 1000 Wechsel"),
      Today("TzifVersionOne", Tzif('\0', 0, 1, 4) + Bytes().Be32(3600).Raw({0, 0}).Text("CET").Byte(0).data,
            " Daten - Zeitzonen-Info (TZIF) Version 1, 0 Wechsel"),
      // WebP: a start code that is wrong, an animation frame past the end.
      Today("WebpWrongStartCode",
            Bytes().Text("RIFF").Le32(30).Text("WEBPVP8 ").Le32(10).Raw({0, 0, 0, 1, 2, 3}).Le16(16).Le16(8).data,
            " Grafik - WebP (WEBP)"),
      Today("WebpFramePastTheEnd",
            Bytes().Text("RIFF").Le32(60).Text("WEBPVP8X").Le32(10).Raw({2, 0, 0, 0, 15, 0, 0, 7, 0, 0})
                .Text("ANMF").Le32(0xFFFFFF00).Zeros(4).data,
            " Grafik - WebP (WEBP) 16*8, animiert, 1 Bilder"),
      // AIFF: a common chunk too short, a rate that is no number.
      Today("AiffCommonTooShort", Bytes().Text("FORM").Be32(0).Text("AIFFCOMM").Be32(4).Be16(1).Be16(0).data,
            " Geräusch - Audio Interchange File Format (AIFF)"),
      Today("AiffRateNotFinite", AiffCommon(Bytes().Be16(0x7FFF).Be32(0x80000000).Be32(0).data),
            " Geräusch - Audio Interchange File Format (AIFF) Abtastr.:0-16 Bit Mono"),
      Today("AiffRate8000", AiffCommon(kRate8000),
            " Geräusch - Audio Interchange File Format (AIFF) Abtastr.:8000-16 Bit Mono Dauer:1.00s"),
  };
}

// Files that rows of the older table claim keep their results, whatever
// today's formats they also look like.
std::vector<MediaCase> OlderRowCases() {
  return {
      {"ShellScriptRow", "#!/bin/sh\necho kavelin\n", " Prog. - Bourne-Shell-script", " Exec. - Bourne-Shell-script"},
      {"PerlScriptRow", "#!/usr/bin/perl\nprint 1;\n", " Prog. - Perl-script", " Exec. - Perl-script"},
      {"IntelTiffRow", Bytes().Text("II*").Byte(0).Le32(8).Le16(0).Zeros(8).data, " Grafik - TIF",
       " Graphics - TIF"},
      // A JSON array is JSON, no INI section; an INI file stays "Init.".
      {"JsonArrayIsJson", "[\"picture\", \"sound\"]\n",
       " Text - JSON-Daten (JSON)7bit Unix \"picture\",\"sound\"]\"",
       " Text - JSON data (JSON)7bit Unix \"picture\",\"sound\"]\""},
      {"IniSectionRow", "[picture]\nsound=1\n", " Text - Init. \"[picture] sound=1\""},
      // An XML declaration decides before the older kind tests, whose
      // keywords ("$(") stand in many a document.
      {"XmlWithMakeVariables", "<?xml version=\"1.0\"?>\n<a>$(HOME)</a>\n",
       " Text - XML-Dokument (XML)7bit Unix \"xml version=\"1.0\"?> <a>$(\"",
       " Text - XML document (XML)7bit Unix \"xml version=\"1.0\"?> <a>$(\""},
  };
}

class TodayOlderRows : public ::testing::TestWithParam<MediaCase> {};
TEST_P(TodayOlderRows, KeepTheirResults) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Today, TodayOlderRows, ::testing::ValuesIn(OlderRowCases()), CaseName);

class TodayDamaged : public ::testing::TestWithParam<MediaCase> {};
TEST_P(TodayDamaged, WalkEnds) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Today, TodayDamaged, ::testing::ValuesIn(DamagedCases()), CaseName);

std::string TodayFixture(const std::string& name) {
  return ReadFixture("today/" + name);
}

// Every fixture cut short at many lengths: one line each, and the run ends.
TEST(TodayDamaged, CutFixturesEndCleanly) {
  TempTree tree;
  std::vector<std::string> names;
  for (const char* fixture :
       {"rgb.png", "anim.png", "anim.webp", "motorola.tif", "picture.heic", "picture.avif",
        "icon.icns", "pointer.xcur", "cbr.mp3", "vbr.mp3", "raw.mp3", "tone.flac", "tone.ogg",
        "tone.opus", "flac.oga", "clip.ogv", "tone.aifc", "clip.mp4", "clip.mov", "tone.m4a",
        "clip.mkv", "clip.webm", "cff.otf", "pair.ttc", "glyph.woff", "notes.sqlite", "de.mo",
        "de-big.mo", "town.tzif", "intel.tif", "exif.jpg", "progressive.jpg", "busy.xcur"}) {
    const std::string bytes = TodayFixture(fixture);
    for (std::size_t cut : {1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19, 20, 21, 24, 27, 28,
                            29, 31, 33, 36, 40, 44, 48, 55, 64, 80, 100, 120, 128, 200, 300, 417,
                            500, 700, 1000, 1500, 2000, 3000, 4000}) {
      if (cut >= bytes.size()) continue;
      char name[16];
      std::snprintf(name, sizeof name, "t%05zu", names.size() + 1);
      tree.Write(std::string(name) + ".cut", std::string_view(bytes).substr(0, cut));
      names.push_back(name);
    }
  }
  RunResult run = RunProgram(kGerman, {"-c", "-v", "*.cut"}, tree.root);
  EXPECT_TRUE(run.exitCode >= 0 && run.exitCode <= 2) << run.exitCode;
  for (const std::string& name : names) {
    const std::string line = "\r\n" + name + "  .cut";
    const std::size_t first = run.out.find(line);
    EXPECT_NE(first, std::string::npos) << name;
    EXPECT_EQ(run.out.find(line, first + 1), std::string::npos) << name;
  }
  EXPECT_NE(run.out.find(Cp850(" untersucht\r\n")), std::string::npos);
}

}  // namespace
}  // namespace kavelin::e2e::media
