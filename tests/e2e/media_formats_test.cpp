// Pictures, sound, video and help files end to end: small files built in
// the test for every report and every branch of the analysers, run through
// both programs, and the exact text behind the name column.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/media_support.h"

namespace kavelin::e2e::media {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// The text that fills the name column when a read fails. BmpTooShort expects exactly this and
// nothing else, because the failed read of the bits per pixel keeps the rest of the description
// from being written.
const std::string kReadError = " ---DOS-Fehler: Lesefehler von Diskette/Platte ";

// The start of a bitmap stored in an icon: its information header.
std::string Bitmap(unsigned bits) {
  // 40 bytes in all: the header size 40, width 16, height 32, one plane, the bit count at offset
  // 14, then 24 zero bytes for the rest of the header. Only the bit count varies between cases.
  // Bitmap(0) is the image of no depth that IconImageOfNoDepth expects to be refused.
  return Bytes().Le32(40).Le32(16).Le32(32).Le16(1).Le16(bits).Zeros(24).data;
}

// The start of a PNG picture: signature and IHDR.
std::string PngStart(unsigned depth, unsigned colourType) {
  // Numbers are big-endian, as PNG stores them. That makes 33 bytes: 8 of signature, the IHDR
  // length 13 and name, width and height 256, depth, colour type, and 7 zero bytes. IconPngInside
  // pairs colour type 6 with depth 8 (four 8-bit channels) and expects 32 bit/pix.
  return Bytes().Text("\x89PNG\r\n\x1A\n"sv).Be32(13).Text("IHDR").Be32(256).Be32(256).Byte(depth)
      .Byte(colourType).Zeros(7).data;
}

// One image for DeepIcon: the sizes to write into its directory entry, and the bytes stored as the
// image itself.
struct IconImage {
  // Written as a single directory byte, so only 0 to 255 fit. 0 stands for 256, and
  // Icon256ColoursWidth256 expects 256*256 from it.
  unsigned width;
  unsigned height;
  // What the analyser finds at the image's offset: a bitmap header, a PNG start or any other
  // bytes.
  std::string start;
};

// An icon whose images declare no colour count, each image behind the
// directory.
std::string DeepIcon(const std::vector<IconImage>& images) {
  // The icon directory comes first and then the image bytes, so each offset must skip the whole
  // directory.
  Bytes b;
  const auto count = static_cast<unsigned>(images.size());
  // Reserved 0, type 1 (icon), then the image count at offset 4. IconOfTooManyImages overwrites
  // that count with 257 to push it past what is accepted.
  b.Le16(0).Le16(1).Le16(count);
  // The first image starts behind the 6-byte header and one 16-byte entry per image. With one
  // 40-byte Bitmap image that is 6 + 16 = 22, and the file is 62 bytes long, the "Länge:62" of the
  // refused cases.
  std::uint32_t position = 6 + 16 * count;
  for (const IconImage& image : images) {
    // Width, height, a colour count of 0 (none declared), a reserved 0, 1 plane, 32 bits, then the
    // image's size and offset. The size field sits at offset 14 and the offset field at 18, which
    // IconImageInTheDirectory rewrites to 6 so that it points into the directory.
    b.Byte(image.width).Byte(image.height).Byte(0).Byte(0).Le16(1).Le16(32)
        .Le32(static_cast<std::uint32_t>(image.start.size())).Le32(position);
    // Offsets accumulate, so images lie back to back in the order given. Cutting the last byte, as
    // IconImagePastTheEnd does, leaves the last image one byte short of its declared end.
    position += static_cast<std::uint32_t>(image.start.size());
  }
  // Written in the same order as the entries, so each entry's offset lands on its own image.
  for (const IconImage& image : images) b.Text(image.start);
  return b.data;
}

// A case holds a name, the file's bytes, the German text behind the name column, an English text
// where the cases give one, and extra options such as -v. Refused files show their first nine
// bytes in hex and their length. In the Targa rows, byte 1 is the map type, byte 2 the image type
// and byte 7 the map entry size (18 hex = 24).
std::vector<MediaCase> PictureCases() {
  return {
      // PCX: only versions 5 and 3 reach the analyser (0A 05, 0A 03).
      {"Pcx256ColoursRle", Pcx(5, 1, 8, 639, 479, 1, 640),
       " Grafik - Paintbrush (PCX), 8 Bit/pix,  639*479 P1 B640 Herst.:10 RLE"},
      {"PcxVersion3Uncompressed", Pcx(3, 0, 1, 319, 199, 4, 40),
       " Grafik - Paintbrush PC 2.8 (ohne Palette) (PCX), 1 Bit/pix,  319*199 P4 B40 Herst.:10"},
      {"PcxSignedFields", Pcx(5, 1, 24, 0xFFFF, 0x8000, 3, 0xFFFE),
       " Grafik - Paintbrush (PCX),24 Bit/pix,  -1*-32768 P3 B-2 Herst.:10 RLE"},
      // Fields past the end of a short file count as zero.
      {"PcxSignatureOnly", "\x0A\x05",
       " Grafik - Paintbrush (PCX), 0 Bit/pix,  0*0 P0 B0 Herst.:10"},

      {"Bmp24BitUncompressed", Bmp(800, 600, 24, 0),
       " Grafik - Bitmap (BMP/DIB),24 Bit/pix,  800*600,  nicht kompr."},
      {"Bmp8BitRle", Bmp(16, 8, 8, 1), " Grafik - Bitmap (BMP/DIB), 8 Bit/pix,   16*8,  Kompr.:1"},
      // Rows stored top-down (a negative height): the height shows without
      // its sign, also the most negative one.
      {"BmpTopDown", Bmp(12345, 0xFFFFFE20, 32, 3),
       " Grafik - Bitmap (BMP/DIB),32 Bit/pix, 12345*480,  Kompr.:3"},
      {"BmpTopDownLowest", Bmp(1, 0x80000000, 8, 0),
       " Grafik - Bitmap (BMP/DIB), 8 Bit/pix,    1*2147483648,  nicht kompr."},
      {"Bmp1Bit", Bmp(1, 1, 1, 0), " Grafik - Bitmap (BMP/DIB), 1 Bit/pix,    1*1,  nicht kompr."},
      {"Bmp99Bits", Bmp(2, 2, 99, 0), " Grafik - Bitmap (BMP/DIB),99 Bit/pix,    2*2,  nicht kompr."},
      // Out of range: only the heading, and the file counts as recognised.
      {"BmpZeroBits", Bmp(800, 600, 0, 0), " Grafik - Bitmap (BMP/DIB),"},
      {"Bmp100Bits", Bmp(800, 600, 100, 0), " Grafik - Bitmap (BMP/DIB),"},
      // The bits per pixel lie past the end: the read error silences the rest.
      {"BmpTooShort", Bytes().Text("BM").Le32(0x436).Zeros(4).data, kReadError},

      {"TargaColourMapped", Tga(1, 1, 24, 320, 200, 8, 0),
       " Grafik - Targa (TGA), 8 Bit/pix,  320*200"},
      {"TargaTrueColourWithMapEntrySize", Tga(0, 2, 16, 1024, 768, 24, 0),
       " Grafik - Targa (TGA),24 Bit/pix, 1024*768"},
      {"TargaOneBit", Tga(1, 1, 32, 8, 8, 1, 0), " Grafik - Targa (TGA), 1 Bit/pix,    8*8"},
      {"TargaNoMapEntrySize", Tga(1, 1, 0, 320, 200, 8, 0),
       " -- Unbek.Dateiart: \"00 01 01 00 00 02 00 00 00  Länge:24\""},
      // Top-left origin: the descriptor byte is not 0.
      {"TargaDescriptorSet", Tga(1, 1, 24, 320, 200, 8, 0x20),
       " -- Unbek.Dateiart: \"00 01 01 00 00 02 00 18 00  Länge:24\""},
      {"TargaMapType2", Tga(2, 1, 24, 320, 200, 8, 0),
       " -- Unbek.Dateiart: \"00 02 01 00 00 02 00 18 00  Länge:24\""},
      {"TargaDepth16", Tga(1, 1, 24, 320, 200, 16, 0),
       " -- Unbek.Dateiart: \"00 01 01 00 00 02 00 18 00  Länge:24\""},
      // 18 bytes hold the whole header, but 19 are asked for.
      {"TargaEighteenBytes", Tga(1, 1, 24, 320, 200, 8, 0).substr(0, 18),
       " -- Unbek.Dateiart: \"00 01 01 00 00 02 00 18 00  Länge:18\""},

      {"IconThreeImages", IconFile(1, 3, 32, 32, 16),
       " Grafik - Icon - 32*32, 16 Farben , (3 Stück) "},
      {"IconOneImage", IconFile(1, 1, 16, 16, 2), " Grafik - Icon - 16*16, 2 Farben "},
      {"Icon32Colours", IconFile(1, 1, 48, 48, 32), " Grafik - Icon - 48*48, 32 Farben "},
      {"Icon128Colours", IconFile(1, 1, 48, 48, 128), " Grafik - Icon - 48*48, 128 Farben "},
      // No colour count (256 colours and more) is taken only when every
      // image lies in the file and begins as a bitmap or a PNG picture; a
      // count that no palette has is not taken.
      {"IconTrueColour", IconFile(1, 1, 32, 32, 0),
       " -- Unbek.Dateiart: \"00 00 01 00 01 00 20 20 00  Länge:86\""},
      {"IconTrueColourBitmaps", DeepIcon({{32, 32, Bitmap(32)}, {16, 16, Bitmap(8)}, {32, 32, Bitmap(4)}}),
       " Grafik - Icon - 16*16,32*32, 32 bit/pix, (3 Stück)"},
      {"Icon256ColoursWidth256", DeepIcon({{0, 0, Bitmap(8)}}), " Grafik - Icon - 256*256, 256 Farben"},
      {"IconPngInside", DeepIcon({{0, 0, PngStart(8, 6)}, {48, 48, PngStart(8, 3)}}),
       " Grafik - Icon - 48*48,256*256, 32 bit/pix, (2 Stück)"},
      {"IconNeitherBitmapNorPng", DeepIcon({{32, 32, Bitmap(32)}, {16, 16, std::string(40, 'x')}}),
       " -- Unbek.Dateiart: \"00 00 01 00 02 00 20 20 00  Länge:118\""},
      {"IconImageOfNoDepth", DeepIcon({{32, 32, Bitmap(0)}}),
       " -- Unbek.Dateiart: \"00 00 01 00 01 00 20 20 00  Länge:62\""},
      {"IconImageInTheDirectory", Bytes{DeepIcon({{32, 32, Bitmap(32)}})}.At(18, Bytes().Le32(6).data).data,
       " -- Unbek.Dateiart: \"00 00 01 00 01 00 20 20 00  Länge:62\""},
      {"IconImagePastTheEnd", DeepIcon({{32, 32, Bitmap(32)}}).substr(0, 61),
       " -- Unbek.Dateiart: \"00 00 01 00 01 00 20 20 00  Länge:61\""},
      {"IconOfTooManyImages", Bytes{DeepIcon({{32, 32, Bitmap(32)}})}.At(4, Bytes().Le16(257).data).data,
       " -- Unbek.Dateiart: \"00 00 01 00 01 01 20 20 00  Länge:62\""},
      {"Icon17Colours", IconFile(1, 1, 32, 32, 17),
       " -- Unbek.Dateiart: \"00 00 01 00 01 00 20 20 11  Länge:86\""},
      {"IconWidth256", IconFile(1, 1, 0, 0, 16),
       " -- Unbek.Dateiart: \"00 00 01 00 01 00 00 00 10  Länge:86\""},
      {"CursorOneImage", IconFile(2, 1, 32, 32, 0), " Grafik - Cursor 32*32"},
      {"CursorTwoImages", IconFile(2, 2, 32, 32, 16), " Grafik - Cursor 32*32, (2 St.) "},
      {"IconResourceType3", IconFile(3, 1, 32, 32, 16),
       " -- Unbek.Dateiart: \"00 00 03 00 01 00 20 20 10  Länge:86\""},

      {"PifWindows3", Pif3("Kavelin Editor"),
       " Daten - Programm-Info-File (PIF) Win 3.x \"Kavelin Editor\""},
      // No PIF: the COM row takes the title behind the first byte as a
      // notice at the start.
      {"PifWindows3OneByteShort", Pif3("Kavelin Editor").substr(0, 544),
       " Binär - \"ZKavelin Editor\""},
      {"PifWindows95", Pif95("Kavelin Shell", "COMMAND.COM", 967),
       " Daten - Programm-Info-File (PIF) Win85 \"Kavelin Shell\",\"COMMAND.COM\""},
      {"PifWindows95Largest", Pif95("Kavelin Shell", "COMMAND.COM", 1110),
       " Daten - Programm-Info-File (PIF) Win85 \"Kavelin Shell\",\"COMMAND.COM\""},
      {"PifWindows95TooLarge", Pif95("Kavelin Shell", "COMMAND.COM", 1111),
       " Binär - \"ZKavelin Shell\""},
      {"PifWindows95TooSmall", Pif95("Kavelin Shell", "COMMAND.COM", 966),
       " Binär - \"ZKavelin Shell\""},
      // 545 bytes with both marks: the Windows 3.x form is tried first.
      {"PifBothForms", Pif95("Both", "X.EXE", 545),
       " Daten - Programm-Info-File (PIF) Win 3.x \"Both\""},
      // An icon of 545 bytes stays an icon.
      {"IconOf545Bytes", Bytes().Text(IconFile(1, 1, 32, 32, 16)).PadTo(545).data,
       " Grafik - Icon - 32*32, 16 Farben "},
  };
}

// A WAVE file whose data chunk holds dataBytes bytes of 0x80. The expected duration is the data
// size over the format's byte rate, e.g. 44100 / 22050 = 2.00s and 1000 / 1500 = 0.67s, and it is
// left out when the byte rate is 0.
std::string Wave(std::string_view format, std::size_t dataBytes) {
  return RiffFile("WAVE", Chunk("fmt ", format) + Chunk("data", std::string(dataBytes, '\x80')));
}

// With one VideoStream this holds the chunks avih, strh, strf and idx1 and the lists hdrl, strl
// and movi. That gives the "7 Teile, 3 Listen" of AviVerbose: chunks and lists are counted
// together, and the two chunks inside movi are not.
std::string Avi(std::string_view mainHeader, std::string_view streams) {
  return RiffFile("AVI ", List("hdrl", Chunk("avih", mainHeader) + std::string(streams)) +
                              List("movi", Chunk("00dc", "frame") + Chunk("01wb", "sound")) +
                              Chunk("idx1", std::string(32, '\0')));
}

// The handler is the four-character code that the report turns into a codec name: cvid gives
// CinePack, MJPG gives Motion-JPEG, and an unknown one shows as "CoDec: XVID".
std::string VideoStream(std::string_view handler) {
  return List("strl", Chunk("strh", StreamHeader("vids", handler)) +
                          Chunk("strf", std::string(40, '\0')));
}

// An audio stream next to the video one. AviCinepack's line names only CinePack, so this stream
// adds nothing to the report.
const std::string kAudioStream =
    List("strl", Chunk("strh", StreamHeader("auds", "\x01\0\0\0"sv)) + Chunk("strf", "fmt-16bytes-here"));

// The AVI figures come from the main header. 150 frames of 66667 µs are 10,000,050 µs, shown as
// 10s, and 40960 bytes/s shows as 40 kB/s. Both divisions truncate: 1023 bytes/s gives 0 kB/s, and
// (2^32 - 1)² µs gives 18446744065119s.
std::vector<MediaCase> RiffCases() {
  // PCM, one channel, 22050 samples and 22050 bytes a second, 8 bits, so the data size in bytes
  // divided by 22050 is the play time.
  const std::string mono8 = WaveFormat(1, 1, 22050, 22050, 8);
  // Each text is zero-terminated and shows with a trailing space. "Kavelin Song\0" is 13 bytes, so
  // its chunk needs a pad byte. ISBJ shows only with -v, and ISFT shows after "Erstellt mit".
  const std::string info = List("INFO", Chunk("INAM", "Kavelin Song\0"sv) + Chunk("ICMT", "A test\0"sv) +
                                            Chunk("IKEY", "Tone\0"sv) + Chunk("ISBJ", "Sine\0"sv) +
                                            Chunk("ISFT", "KavWriter\0"sv));
  // 11025 data bytes at 22050 a second give 0.50s. The JUNK chunk's 1234 bytes are what -v reports
  // as wasted. With the INFO list this makes 8 chunks and 1 list, the "9 Teile, 1 Listen".
  const std::string wave = RiffFile("WAVE", Chunk("fmt ", mono8) + info + Chunk("JUNK", std::string(1234, '\0')) +
                                                Chunk("data", std::string(11025, '\x80')));
  return {
      {"WaveMono8Bit", Wave(mono8, 44100),
       " Geräusch - WAVE-Format PCM Mono Abtastr.:22050-8 Bit Dauer:2.00s"},
      {"WaveBrief", Wave(mono8, 44100), " Geräusch - WAVE-Format Dauer:2.00s", {}, {"-b"}},
      {"WaveStereo16Bit", Wave(WaveFormat(1, 2, 44100, 176400, 16), 17640),
       " Geräusch - WAVE-Format PCM Stereo Abtastr.:44100-16 Bit Dauer:0.10s"},
      {"WaveOtherFormatAndChannels", Wave(WaveFormat(0x55, 6, 48000, 16000, 0), 8000),
       " Geräusch - WAVE-Format F:85 Kanäle:6 Abtastr.:48000-0 Bit Dauer:0.50s"},
      {"WaveThirdOfASecond", Wave(WaveFormat(1, 1, 3000, 3000, 8), 1000),
       " Geräusch - WAVE-Format PCM Mono Abtastr.:3000-8 Bit Dauer:0.33s"},
      {"WaveTwoThirds", Wave(WaveFormat(1, 1, 1500, 1500, 8), 1000),
       " Geräusch - WAVE-Format PCM Mono Abtastr.:1500-8 Bit Dauer:0.67s"},
      {"WaveNoByteRate", Wave(WaveFormat(1, 1, 8000, 0, 8), 1000),
       " Geräusch - WAVE-Format PCM Mono Abtastr.:8000-8 Bit"},
      {"WaveDataBeforeFormat",
       RiffFile("WAVE", Chunk("data", std::string(8000, '\x80')) + Chunk("fmt ", WaveFormat(1, 1, 8000, 8000, 8))),
       " Geräusch - WAVE-Format PCM Mono Abtastr.:8000-8 Bit"},
      // Texts of the information list; the subject only with -v.
      {"WaveTexts", wave,
       " Geräusch - WAVE-Format PCM Mono Abtastr.:22050-8 Bit \"Kavelin Song \" \"A test \" "
       "\"Tone \" Erstellt mit \"KavWriter \" Dauer:0.50s"},
      {"WaveTextsVerbose", wave,
       " Geräusch - WAVE-Format PCM Mono Abtastr.:22050-8 Bit \"Kavelin Song \" \"A test \" "
       "\"Tone \" \"Sine \" Erstellt mit \"KavWriter \" Dauer:0.50s 9 Teile, 1 Listen "
       "Verschwendet: 1,234 Byte (JUNK)",
       {}, {"-v"}},
      {"WaveTextsBrief", wave, " Geräusch - WAVE-Format Dauer:0.50s", {}, {"-b"}},

      {"AviCinepack", Avi(MainHeader(66667, 40960, 150, 320, 240), VideoStream("cvid") + kAudioStream),
       " Grafik - Video, (AVI), 320*240, 150 Bilder,  10s,  40 kB/s CinePack"},
      {"AviTwoVideoStreams", Avi(MainHeader(40000, 2048, 25, 64, 48), VideoStream("MJPG") + VideoStream("iv31")),
       " Grafik - Video, (AVI), 64*48,  25 Bilder,   1s,   2 kB/s Motion-JPEG Indeo 3.1"},
      {"AviUnknownCodec", Avi(MainHeader(40000, 1023, 25, 64, 48), VideoStream("XVID")),
       " Grafik - Video, (AVI), 64*48,  25 Bilder,   1s,   0 kB/s CoDec: XVID"},
      // Frames times microseconds in 64 bits.
      {"AviLargestFigures",
       Avi(MainHeader(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 65536, 65536), VideoStream("ULTI")),
       " Grafik - Video, (AVI), 65536*65536,4294967295 Bilder,18446744065119s,4194303 kB/s IBM UltiMotion"},
      // The frames of "movi" are neither counted nor listed.
      {"AviVerbose", Avi(MainHeader(66667, 40960, 150, 320, 240), VideoStream("msvc")),
       " Grafik - Video, (AVI), 320*240, 150 Bilder,  10s,  40 kB/s MS Video1 7 Teile, 3 Listen", {},
       {"-v"}},
      // A main header outside "hdrl" is not read; a stream header only in AVI.
      {"AviMainHeaderOutsideHdrl",
       RiffFile("AVI ", Chunk("avih", MainHeader(66667, 40960, 150, 320, 240))), " Grafik - Video, (AVI)"},
      {"MovieWithMainHeaderAndStream",
       RiffFile("RMMP", List("hdrl", Chunk("avih", MainHeader(1000000, 1024, 3, 8, 8)) +
                                         Chunk("strh", StreamHeader("vids", "cvid")))),
       " Grafik - Video - Multimedia-Movie, 8*8,   3 Bilder,   3s,   1 kB/s"},

      {"AnimatedCursor",
       RiffFile("ACON", List("INFO", Chunk("INAM", "Kavelin\0"sv)) + Chunk("anih", std::string(36, '\0')) +
                            List("fram", Chunk("icon", IconFile(2, 1, 32, 32, 0)) +
                                             Chunk("icon", IconFile(2, 1, 32, 32, 0)) +
                                             Chunk("icon", IconFile(2, 1, 32, 32, 0)))),
       " Grafik - Icon, animiert \"Kavelin \" 3 Icon"},

      {"CorelDraw4", RiffFile("CDR4", ""), " Grafik - COREL!Draw Vers.4"},
      {"CorelDraw3", RiffFile("CDR ", ""), " Grafik - COREL!Draw Vers.3"},
      {"CorelDrawOlder", RiffFile("CDR5", ""), " Grafik - COREL!Draw Vers.1 oder 2"},
      {"CorelShow", RiffFile("show", ""), " Grafik - COREL!Show"},
      {"CorelMove", RiffFile("cmov", ""), " Grafik - Animation - COREL!Move"},
      // The English text is cut at the 43 characters of the table's field.
      {"CorelMoveLibrary", RiffFile("actr", ""), " Grafik - Animation - COREL!Move-Bibliothek",
       " Graphics - Animation - COREL!Move-Biblioth"},
      {"MultimediaMovie", RiffFile("RMMP", ""), " Grafik - Video - Multimedia-Movie"},
      {"RiffMidi", RiffFile("RMID", Chunk("data", "MThd")), " Geräusch - MIDI verpackt in RIFF"},
      {"UnknownForm", RiffFile("XYZW", ""), " RIFF - XYZW"},
      {"UnknownFormCaseMatters", RiffFile("wave", ""), " RIFF - wave"},
      {"RifxUnknownForm", RiffFile("XYZW", "", "RIFX"), " RIFX - XYZW"},
      // Sizes are read little-endian in a RIFX file too.
      {"RifxWave", RiffFile("WAVE", Chunk("fmt ", mono8) + Chunk("data", std::string(22050, 'x')), "RIFX"),
       " Geräusch - WAVE-Format PCM Mono Abtastr.:22050-8 Bit Dauer:1.00s"},
      // An odd chunk is followed by a pad byte.
      {"OddChunkPadded", RiffFile("XYZW", Chunk("ICMT", "odd\0\0"sv) + Chunk("INAM", "Next\0"sv)),
       " RIFF - XYZW \"odd \" \"Next \""},
  };
}

// The IFF files use IffFile and IffChunk, and the Voice files are a header followed by typed
// blocks.
std::vector<MediaCase> IffAndVoiceCases() {
  // An ILBM form: plain it shows only as IFF, and with -c its chunk names follow one after
  // another.
  const std::string ilbm = IffFile("ILBM", IffChunk("BMHD", std::string(20, '\0')) +
                                               IffChunk("CMAP", std::string(48, '\0')) +
                                               IffChunk("BODY", std::string(64, '\0')));
  // CNAM begins with a length byte of 8, the length of "Kavelton", and the city's name is taken
  // from there. Without a SCEN chunk the file is a plain city.
  const std::string city =
      IffFile("SCDH", IffChunk("MISC", std::string(16, '\0')) +
                          IffChunk("CNAM", Bytes().Byte(8).Text("Kavelton").PadTo(32).data) +
                          IffChunk("ALTM", std::string(8, '\0')));
  // The same name with a SCEN chunk behind it, which adds "(Szenario)". With -c every chunk name
  // stands in front of what it shows.
  const std::string scenario =
      IffFile("SCDH", IffChunk("CNAM", Bytes().Byte(8).Text("Kavelton").PadTo(32).data) +
                          IffChunk("SCEN", std::string(8, '\0')) + IffChunk("ALTM", std::string(8, '\0')));
  // A single zero byte: the block type that ends a Voice file. VoiceWithoutEndBlock leaves it out
  // to show that the walk also ends at the end of the file.
  const std::string end = "\0"s;
  // Sample counts: packed sound holds 2, 3 or 4 samples a byte, so 500×2 + 100×3 + 10×4 = 1,340. A
  // silence block of stored length 999 counts 1,000, so with 100 sound samples the total is 1,100.
  // The repeat block only adds "mit Wdh." and does not multiply anything.
  return {
      {"Ilbm", ilbm, " Grafik - IFF"},
      {"IlbmChunks", ilbm, " Grafik - IFFBMHD CMAP BODY ", {}, {"-c"}},
      {"DeluxePaint", IffFile("PBM ", IffChunk("BMHD", std::string(20, '\0')) + IffChunk("BODY", "x")),
       " Grafik - DeLuxePaint"},
      {"SimCity2000", city, " Daten - Spiel SimCity 2000-Stadt \"Kavelton\""},
      {"SimCity2000Scenario", scenario, " Daten - Spiel SimCity 2000-Stadt \"Kavelton\" (Szenario)"},
      {"SimCity2000Chunks", scenario, " Daten - Spiel SimCity 2000-StadtCNAM  \"Kavelton\"SCEN  (Szenario)ALTM ",
       {}, {"-c"}},
      {"IffOtherForm", IffFile("8SVX", IffChunk("VHDR", std::string(20, '\0')) + IffChunk("BODY", "xy")),
       " Daten - IFF Datei - unbekannter Unter-Typ: 8SVX"},

      {"VoiceSoundAndComment",
       VocHeader(1, 10) + VocSound(0, 1000) + VocBlock(5, "Kavelin\0"sv) + end,
       " Geräusch Voice File (SB), Vers.1.10 -  mit Kommentar 1,000 Samp."},
      {"VoiceCommentFirst", VocHeader(1, 10) + VocBlock(5, "Kavelin\0"sv) + VocSound(0, 10) + end,
       " Geräusch Voice File (SB), Vers.1.10 -  mit Kommentar 10 Samp."},
      {"VoiceDamagedFirstBlock", VocHeader(1, 20) + VocBlock(9, std::string(12, '\0')) + end,
       " Geräusch Voice File (SB), Vers.1.20 -  Fehler in Block!"},
      {"VoiceDamagedLaterBlock", VocHeader(1, 10) + VocSound(0, 50) + VocBlock(0x80, "xx") + end,
       " Geräusch Voice File (SB), Vers.1.10 -  Fehler in Block! 50 Samp."},
      // No end block: the walk ends at the end of the file.
      {"VoiceWithoutEndBlock", VocHeader(1, 10) + VocSound(0, 100),
       " Geräusch Voice File (SB), Vers.1.10 -  100 Samp."},
      // Silence counts its stored length plus one; a repeat is named.
      {"VoiceSilenceAndRepeat",
       VocHeader(1, 10) + VocBlock(6, Bytes().Le16(3).data) + VocSound(0, 100) +
           VocBlock(3, Bytes().Le16(999).Byte(0x83).data) + VocBlock(7, "") + end,
       " Geräusch Voice File (SB), Vers.1.10 -  mit Wdh. 1,100 Samp."},
      // Packed sound holds 2, 3 or 4 samples in a byte.
      {"VoicePackedSound",
       VocHeader(1, 10) + VocSound(1, 500) + VocSound(2, 100) + VocSound(3, 10) + end,
       " Geräusch Voice File (SB), Vers.1.10 -  1,340 Samp."},
      {"VoiceOtherBlocksSkipped",
       VocHeader(1, 10) + VocBlock(4, "\x01\x00"sv) + VocBlock(8, "\x00\x00\x00\x00"sv) +
           VocBlock(2, std::string(30, '\x80')) + end,
       " Geräusch Voice File (SB), Vers.1.10 - "},
  };
}

// Each of the three suites runs every case of its list through ExpectBothEditions. CaseName names
// each instance after the case's first field, so names within one list must be unique, since gtest
// rejects duplicate parameter names.
class Pictures : public ::testing::TestWithParam<MediaCase> {};
TEST_P(Pictures, ReportInBothEditions) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Media, Pictures, ::testing::ValuesIn(PictureCases()), CaseName);

class Riff : public ::testing::TestWithParam<MediaCase> {};
TEST_P(Riff, ReportInBothEditions) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Media, Riff, ::testing::ValuesIn(RiffCases()), CaseName);

class IffAndVoice : public ::testing::TestWithParam<MediaCase> {};
TEST_P(IffAndVoice, ReportInBothEditions) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Media, IffAndVoice, ::testing::ValuesIn(IffAndVoiceCases()), CaseName);

}  // namespace
}  // namespace kavelin::e2e::media
