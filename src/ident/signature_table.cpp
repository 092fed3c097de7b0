// The signature table: one ordered list of tests on the first 120 bytes of
// the file, each with its outcome. The first test that holds decides the
// file. An outcome that may decline (an analyser that does not recognise
// the file, the device driver and Access tests) lets the table go on with
// the next row.
//
// Rows whose analyser is not part of the program yet stand as comments in
// their place, naming their test and analyser; files go on past them.
//
// Bytes past the end of a file shorter than the header read as FEh, so a
// short file never matches a signature longer than itself.
#include "ident/signature_table.h"

#include <initializer_list>
#include <string_view>

#include "archive/arc.h"
#include "archive/arcv.h"
#include "archive/arj.h"
#include "archive/bundle.h"
#include "archive/cabinet.h"
#include "archive/coff_library.h"
#include "archive/expand.h"
#include "archive/gzip.h"
#include "archive/installshield.h"
#include "archive/lha.h"
#include "archive/tar.h"
#include "archive/today_archives.h"
#include "archive/zip.h"
#include "archive/zoo.h"
#include "docs/clipboard.h"
#include "docs/compound_document.h"
#include "docs/dbase.h"
#include "docs/excel.h"
#include "docs/gettext_catalog.h"
#include "docs/opentype.h"
#include "docs/pgp.h"
#include "docs/system_files.h"
#include "docs/sqlite.h"
#include "docs/truetype.h"
#include "docs/tzif.h"
#include "docs/word_write.h"
#include "exe/dos_com.h"
#include "exe/dos_exe.h"
#include "exe/elf.h"
#include "exe/lx.h"
#include "exe/omf.h"
#include "exe/today_programs.h"
#include "ident/inline_reports.h"
#include "media/bmp.h"
#include "media/flac.h"
#include "media/heif.h"
#include "media/help_file.h"
#include "media/icns.h"
#include "media/icon_pif.h"
#include "media/iff.h"
#include "media/jpeg.h"
#include "media/matroska.h"
#include "media/mp3.h"
#include "media/mp4.h"
#include "media/ogg.h"
#include "media/pcx.h"
#include "media/png.h"
#include "media/pnm.h"
#include "media/riff.h"
#include "media/sun_audio.h"
#include "media/tga.h"
#include "media/tiff.h"
#include "media/voc.h"
#include "media/xcursor.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/text.h"
#include "text/classify_text.h"
#include "texts/texts.h"

namespace kavelin::ident {

using namespace std::string_view_literals;
using notice::TidyText;
using support::ReadLineAt;
using support::ReadShortStringAt;
using support::ReadTextAt;
using support::ReadZStringAt;

namespace {

// The header holds the bytes at offset, compared exactly.
// Most rows fail on their first byte: that one is compared before the rest.
bool StartsAt(const HeaderBuffer& header, std::size_t offset, std::string_view bytes) {
  return offset <= header.bytes.size() && bytes.size() <= header.bytes.size() - offset &&
         (bytes.empty() || (header.bytes[offset] == static_cast<unsigned char>(bytes[0]) &&
                            support::MatchText(header.bytes.data() + offset, bytes)));
}

bool Starts(const HeaderBuffer& header, std::string_view bytes) {
  return StartsAt(header, 0, bytes);
}

bool StartsAny(const HeaderBuffer& header, std::initializer_list<std::string_view> choices) {
  for (std::string_view bytes : choices) {
    if (Starts(header, bytes)) return true;
  }
  return false;
}

// An Access database: 01 00 00 00, and "Rich" at 406h in a file of more
// than 1034 bytes.
constexpr std::int64_t kAccessMinSize = 1035;
constexpr std::int64_t kAccessMark = 0x406;

bool IsAccessDatabase(FileContext& info, const HeaderBuffer& header) {
  return Starts(header, "\x01\x00\x00\x00"sv) && info.entry.size >= kAccessMinSize &&
         support::ReadStringAt(info.file, kAccessMark, 4) == "Rich";
}

// The first bytes of dBase tables: II, III, III with memo file, IV with
// memo file, FoxPro.
bool IsDbaseVersion(unsigned char first) {
  return first == 0x02 || first == 0x03 || first == 0x83 || first == 0x8B || first == 0xF5;
}

bool StartsAtAny(const HeaderBuffer& header, std::size_t offset,
                 std::initializer_list<std::string_view> choices) {
  for (std::string_view bytes : choices) {
    if (StartsAt(header, offset, bytes)) return true;
  }
  return false;
}

// A FLAC stream: its first metadata block is the 34-byte STREAMINFO (the
// high bit of the type byte marks the last block).
bool IsFlacHeader(const HeaderBuffer& header) {
  const unsigned char* b = header.bytes.data();
  return Starts(header, "fLaC") && (b[4] & 0x7F) == 0 && b[5] == 0 && b[6] == 0 && b[7] == 34;
}

// A time zone file: "TZif", a version (00 or a digit from 2) and 15 zero
// bytes.
bool IsTzifHeader(const HeaderBuffer& header) {
  const unsigned char* b = header.bytes.data();
  if (!Starts(header, "TZif") || (b[4] != 0 && (b[4] < '2' || b[4] > '9'))) return false;
  for (int i = 5; i < 20; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

// An ISO 9660 image has its signature at 8001h, beyond the header: it is
// looked for only in files that can hold it and that are whole sectors
// long or start with an empty system area.
constexpr std::int64_t kIsoMinSize = 0x8058;
constexpr std::int64_t kIsoSector = 2048;
constexpr std::size_t kIsoEmptyStart = 16;

bool MayBeIsoImage(const FileContext& info, const HeaderBuffer& header) {
  if (info.entry.size < kIsoMinSize) return false;
  if (info.entry.size % kIsoSector == 0) return true;
  for (std::size_t i = 0; i < kIsoEmptyStart; ++i) {
    if (header.bytes[i] != 0) return false;
  }
  return true;
}

// The first box of an older QuickTime file that has no "ftyp".
bool IsQuickTimeBox(const HeaderBuffer& header) {
  return StartsAtAny(header, 4, {"moov", "mdat", "wide", "free", "skip", "pnot"});
}

// bzip2: "BZh", the block size digit and the mark of a block or of the end
// of an empty stream.
bool IsBzip2(const HeaderBuffer& header) {
  return Starts(header, "BZh") && header.bytes[3] >= '1' && header.bytes[3] <= '9' &&
         (StartsAt(header, 4, "\x31\x41\x59\x26\x53\x59"sv) ||
          StartsAt(header, 4, "\x17\x72\x45\x38\x50\x90"sv));
}

// The first byte of an OpenPGP key packet: public (tag 6) or secret key
// (tag 5), in the old framing with one, two or four length bytes, or in
// the new one.
bool IsOpenPgpKeyStart(unsigned char first) {
  return (first >= 0x94 && first <= 0x96) || (first >= 0x98 && first <= 0x9A) || first == 0xC5 ||
         first == 0xC6;
}

// GNU dbm: the magic of the old, the 32-bit, the 64-bit and the
// crash-tolerant forms, in either byte order.
bool IsGdbmHeader(const HeaderBuffer& header) {
  const std::uint32_t little = support::Le32(header.bytes.data());
  const std::uint32_t big = support::Be32(header.bytes.data());
  for (std::uint32_t magic : {0x13579ACDu, 0x13579ACEu, 0x13579ACFu, 0x13579AD0u, 0x13579AD1u}) {
    if (little == magic || big == magic) return true;
  }
  return false;
}

// The cache of shared-mime-info (big-endian): version 1.2, then nine
// offsets of its lists, each behind the header and inside the file.
bool IsMimeCache(const HeaderBuffer& header, std::int64_t size) {
  constexpr int kLists = 9;
  constexpr std::uint32_t kHeaderEnd = 4 + 4 * kLists;
  if (!Starts(header, "\x00\x01\x00\x02"sv)) return false;
  for (int i = 0; i < kLists; ++i) {
    const std::uint32_t offset = support::Be32(header.bytes.data() + 4 + 4 * i);
    if (offset < kHeaderEnd || offset >= size || offset % 4 != 0) return false;
  }
  return true;
}

// The icon cache of GTK (big-endian): version 1.0, the hash table right
// behind the 12-byte header, the list of directories inside the file.
bool IsIconCache(const HeaderBuffer& header, std::int64_t size) {
  constexpr std::uint32_t kHashOffset = 12;
  if (!Starts(header, "\x00\x01\x00\x00\x00\x00\x00\x0C"sv)) return false;
  const std::uint32_t directories = support::Be32(header.bytes.data() + 8);
  return directories > kHashOffset && directories < size && directories % 4 == 0;
}

// An empty ZIP archive holds its end record and nothing before it.
constexpr std::int64_t kZipEndRecordSize = 22;

// The longest text shown for some quoted texts.
constexpr int kRegistryQuoteLength = 24;
constexpr int kMidiQuoteLength = 70;
constexpr int kIniQuoteLength = 51;
constexpr int kScanText = 251;

}  // namespace

void RunSignatureTable(FileContext& info, const HeaderBuffer& header) {
  const HeaderBuffer& h = header;
  const unsigned char* b = header.bytes.data();
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;

  if (Starts(h, "MZ")) return exe::AnalyseDosExe(info);
  if (Starts(h, "\xFF\xFF\xFF\xFF\x14\x00"sv)) return SetResult(info, Category::Data, "OS/2 - INI-Datei ");
  if (Starts(h, "\xFF\xFF\xFF\xFF"sv) && ReportDeviceDriver(info, h)) return;
  if (Starts(h, "\xF0\x0D"sv)) return SetResult(info, Category::Development, "Library (LIB)");
  if (Starts(h, "\x0A\x05"sv)) return media::AnalysePcx(info);
  if (Starts(h, "\x0A\x03"sv)) return media::AnalysePcx(info);
  if (Starts(h, "\x3F\x5F\x03"sv)) return media::AnalyseHelpFile(info);
  if (Starts(h, "LN")) return SetResult(info, Category::Help, "QuickHelp, Microsoft");
  if (Starts(h, "PK\x03\x04"sv)) return archive::ListZip(info, 0);
  // An empty ZIP archive: the end record alone, with its comment.
  if (Starts(h, "PK\x05\x06"sv) && size >= kZipEndRecordSize) return archive::ListZip(info, 0);
  if (Starts(h, "\x65\x5D"sv)) return archive::ListInstallShield2(info);
  if (Starts(h, "SZ")) return archive::ListExpandFile(info);
  if (Starts(h, "KWAJ")) return archive::ListExpandFile(info);
  if (Starts(h, "MSCF")) return archive::ListCabinet(info);
  if (Starts(h, "ARCV")) return archive::ListArcv(info);
  if (StartsAny(h, {"\x04%!"sv, "%!"sv})) return ReportPostScript(info);
  if (StartsAny(h, {"pk\x08\x08"sv, "PK\x08\x08"sv})) {
    return SetResultQuoted(info, Category::Program, texts::BgiDriver, ReadLineAt(file, 4));
  }
  if (Starts(h, "FBGD\x08\x08\x08\x08"sv)) {
    return SetResultQuoted(info, Category::Program, texts::BgiDriverNew, ReadLineAt(file, 8));
  }
  if (Starts(h, "IC2")) return SetResult(info, Category::Graphics, "Icon/Symbolleiste - Lotus");
  if (Starts(h, "BM") && media::AnalyseBmp(info, 0)) return;
  if (Starts(h, "BA")) return SetResult(info, Category::Graphics, "Icon - OS/2 (BitMap-Array)");
  if (Starts(h, "CI")) return SetResult(info, Category::Graphics, "Icon - OS/2 (CI)");
  if (Starts(h, "IC")) return SetResult(info, Category::Graphics, "Icon - OS/2 (IC)");
  if (Starts(h, "lp")) return SetResult(info, Category::Graphics, "- Segmented HotSpot Graphic (SHG)");
  if (Starts(h, "II*\x00"sv) && media::AnalyseTiffIntel(info)) return;
  if (Starts(h, "II*")) return SetResult(info, Category::Graphics, "TIF");
  if (Starts(h, "\xD7\xCD\xC6\x9A"sv)) {
    return SetResult(info, Category::Graphics, "Aldus Placeble Metafile (WMF)");
  }
  if (Starts(h, "\x60\xEA"sv)) return archive::ListArj(info, 0);
  if (Starts(h, "REGEDIT")) {
    return SetResultQuoted(info, Category::Data, texts::RegistryFile,
                           TidyText(ReadTextAt(file, 9, size, kScanText, true, false),
                                    kRegistryQuoteLength));
  }
  if (Starts(h, "CREG")) return SetResult(info, Category::Data, texts::Registry95);
  if (Starts(h, "RIFF")) return media::AnalyseRiff(info, true);
  if (Starts(h, "RIFX")) return media::AnalyseRiff(info, false);
  if (Starts(h, "FORM")) return media::AnalyseIff(info);
  if (Starts(h, "GIF87")) return ReportGif(info, h, "87a");
  if (Starts(h, "GIF89")) return ReportGif(info, h, "89a");
  if (Starts(h, "\xFF\xD8"sv)) return media::AnalyseJpeg(info);
  if (Starts(h, "AC1")) return SetResult(info, Category::Graphics, "AutoCAD-Zeichnung (DWG)");
  if (Starts(h, "PMCC")) {
    return SetResultQuoted(info, Category::Data, "Windows-Progamm-Manager-Gruppe",
                           ReadZStringAt(file, support::ReadWordAt(file, 0x16)));
  }
  if (Starts(h, "\x4C\x00\x00\x00\x01\x14\x02\x00\x00"sv)) return ReportShortcut(info, h);
  if (Starts(h, "{\\rtf")) return ReportRtf(info);
  if (Starts(h, "%PDF-1.")) return ReportPdf(info);
  if (Starts(h, "\x00\x01\x00\x00"sv) && docs::AnalyseTrueType(info)) return;
  if (IsAccessDatabase(info, h)) return SetResult(info, Category::Data, "Datenbank - MS Access");
  if (Starts(h, "HSP")) return ReportOs2Help(info, h);
  if (Starts(h, "\xFF\xFF\x18"sv)) return SetResult(info, Category::Graphics, "GEM");
  if (Starts(h, "\xFF" "MKMSG"sv)) return SetResult(info, Category::Data, "OS/2 - (Fehler-) Meldungen");
  if (Starts(h, "\xFF" "WPC\x10\x00"sv)) return SetResult(info, Category::Graphics, "Wordperfect (WPG)");
  if (Starts(h, "\xFF" "WPC\xAA\x84"sv)) return SetResult(info, Category::Text, "Wordperfect (WP5)");
  if (Starts(h, "\xFF" "WPC\xC8\x18"sv)) return SetResult(info, Category::Text, "Wordperfect (WP)");
  if (Starts(h, "\xFF" "WPC"sv)) return ReportWordPerfect(info, h);
  if (Starts(h, "2^\x10\x10"sv)) return SetResult(info, Category::Text, "Envoy (Novell)");
  if (Starts(h, "\xD0\xCF\x11\xE0"sv)) return docs::AnalyseCompoundDoc(info);
  if (Starts(h, "\x7F" "ELF"sv)) return exe::AnalyseElf(info);
  if (Starts(h, "FBOV")) return SetResult(info, Category::Program, "DOS EXE Overlay (Turbo Pascal) fbov");
  if (Starts(h, "TPOV")) return SetResult(info, Category::Program, "DOS EXE Overlay (Borland) tpov");
  if (Starts(h, "TPUQ")) {
    return SetResultQuoted(info, Category::Development, "Turbo Pascal Unit, Version 7",
                           TidyText(ReadShortStringAt(file, 0xE5), notice::kMaxTidyLength));
  }
  if (Starts(h, "TPU9")) {
    return SetResultQuoted(info, Category::Development, "Turbo Pascal Unit, Version 6",
                           ReadShortStringAt(file, 0xE5));
  }
  if (Starts(h, "TPU0")) {
    return SetResultQuoted(info, Category::Development, "Turbo Pascal Unit, Version 4",
                           ReadShortStringAt(file, 0xC8));
  }
  if (Starts(h, "TPU6")) {
    return SetResultQuoted(info, Category::Development, "Turbo Pascal Unit, Version 5.5",
                           ReadShortStringAt(file, 0xC5));
  }
  if (Starts(h, "TPU")) {
    return SetResult(info, Category::Development, "Turbo Pascal Unit, unbekannte Version");
  }
  if (Starts(h, "TPS")) {
    return SetResultQuoted(info, Category::Development, "Turbo Pascal Symbole",
                           TidyText(ReadZStringAt(file, 0x14), notice::kMaxTidyLength));
  }
  if (Starts(h, "PNCI")) return SetResult(info, Category::Data, texts::NortonStuff);
  if (Starts(h, "FBHF")) return SetResult(info, Category::Help, "Turbo Vision ");
  if (Starts(h, "SHCC")) return SetResult(info, Category::Data, "Windows - System-Datenbank");
  if (StartsAt(h, 2, "\x00JFO\x00"sv)) {
    return SetResult(info, Category::Graphics, CP850("ABC-Flußdiagramm"));
  }
  if (Starts(h, "\x76\x17"sv)) return SetResult(info, Category::Data, texts::MacroRecorder);
  if (Starts(h, "ZOO") && archive::ListZoo(info)) return;
  if (Starts(h, "\x1F\x8B"sv)) return archive::ListGzip(info, 0, size);
  if (Starts(h, "\x1F\x9D"sv)) return archive::ListGzip(info, 0, size);
  if (Starts(h, "\xA5\x96"sv)) return archive::ListBundle(info);
  if (Starts(h, "Clay")) {
    return SetResultQuoted(info, Category::Archive, "Lotus Install. (CMZ)",
                           ReadTextAt(file, 20, 20, 20, false, false));
  }
  if (StartsAt(h, 2, "-lh") && archive::ListLha(info, 0)) return;
  if (Starts(h, "\x0D\x0A*** GP-SPY"sv)) {
    return SetResult(info, Category::Text, "Graphic-Packet Spy Mitschnitt");
  }
  if (Starts(h, "\xED\xDE\xAD\x0B"sv)) return SetResult(info, Category::Graphics, "PowerPoint (PPT)");
  if (Starts(h, "\xFC\x04\x02\x00"sv)) {
    return SetResult(info, Category::Development, "Visual-Basic-Kram (.bas)");
  }
  if (Starts(h, "\xFF\xCC"sv)) return SetResult(info, Category::Development, "Visual-Basic-Kram (.FRM)");
  if (Starts(h, "\x23\xCC"sv)) return SetResult(info, Category::Development, "Visual-Basic-Kram (.FRM)");
  if (Starts(h, "\xFF\x03"sv)) return SetResult(info, Category::Development, "Resource File (RES)");
  if (b[0] == 0x09 && docs::AnalyseExcel(info)) return;
  if (b[0] == 0x1A && archive::ListArc(info)) return;
  if (Starts(h, "\x00\x0D"sv)) {
    return SetResultQuoted(info, Category::Data, "SimCity Classic", ReadZStringAt(file, 2));
  }
  if (Starts(h, "!<arch>\ndebian-binary"sv) && archive::ListDebianPackage(info)) return;
  if (Starts(h, "!<arch>")) return archive::ListCoffLibrary(info, 8);
  if (Starts(h, "#!/bin/sh")) return SetResult(info, Category::Program, "Bourne-Shell-script");
  if (Starts(h, "#!/bin/csh")) return SetResult(info, Category::Program, "C-Shell-script");
  if (Starts(h, "#!/bin/ksh")) return SetResult(info, Category::Program, "Korn-Shell-script");
  if (Starts(h, "#!/bin/awk")) return SetResult(info, Category::Program, "awk-script");
  if (Starts(h, "#!/bin/perl")) return SetResult(info, Category::Program, "Perl-script");
  if (Starts(h, "#!/usr/bin/perl")) return SetResult(info, Category::Program, "Perl-script");
  if (Starts(h, "\x13\x5D\x65\x8C"sv)) return archive::ListInstallShield3(info);
  if (Starts(h, "MThd")) {
    return SetResultQuoted(info, Category::Sound, "MIDI (MID)",
                           TidyText(ReadShortStringAt(file, 0x19), kMidiQuoteLength));
  }
  if (b[5] == 0xAF && (b[4] == 0x11 || b[4] == 0x12)) return ReportAnimator(info, h);
  if (Starts(h, "CTMF")) return SetResult(info, Category::Sound, "CMF (Soundblaster)");
  if (Starts(h, "Creative Voice File\x1A"sv)) return media::AnalyseVoc(info);
  if (Starts(h, "NetWare Loadable Mod")) return ReportNetWareModule(info);
  if (Starts(h, "\x1B[")) return SetResult(info, Category::Graphics, "ANSI");
  if (Starts(h, "AH")) return SetResult(info, Category::Graphics, "Dr.Halo / Genius");
  if (Starts(h, "\x31\xBE"sv)) return docs::AnalyseWordWrite(info);
  if (Starts(h, "\x32\xBE"sv)) return SetResult(info, Category::Text, "Write (Windows)");
  if (Starts(h, "\x01\xFEQG"sv)) return SetResult(info, Category::Text, "Works?");
  if (Starts(h, "\xDB\xA5"sv)) return ReportWordForWindows(info);
  if (Starts(h, "\x50\xC3"sv)) return docs::AnalyseClipboard(info);
  if (Starts(h, "[v")) return ReportAmiPro(info);
  if (Starts(h, "\x23\x11"sv)) return SetResult(info, Category::Video, "Quicktime (Apple) (ungetestet)");
  if (Starts(h, "LX")) return exe::AnalyseLx(info, 0);
  if (b[0] == 0x80 && exe::AnalyseOmf(info)) return;
  if (Starts(h, "SWG2")) return ReportStarwriter(info);
  if (Starts(h, "SVGD")) return SetResult(info, Category::Graphics, "Stargraph(?)");
  if (Starts(h, "\x00\x00\x04\x00\\rol"sv)) return SetResult(info, Category::Sound, "Soundblaster (ROL)");
  if (StartsAt(h, 6, "\x3B\xC4\x73\x67\x8B\xC4\x2D\x44\x03"sv)) {
    return SetResult(info, Category::Program, texts::PkliteCom113);
  }
  if (StartsAt(h, 6, "\x3B\xC4\x73\x69\x8B\xC4\x2D\x44\x03"sv)) {
    return SetResult(info, Category::Program, texts::PkliteCom115);
  }
  if (Starts(h, "\x00\x00\x03\xF3\x00\x00\x00\x00"sv)) {
    return SetResult(info, Category::Program, "Commodore Amiga");
  }
  if (Starts(h, "\xE3\x10"sv)) return SetResult(info, Category::Data, CP850("Resourcen für Amiga (INF)"));
  if (Starts(h, "\x60\x1A"sv)) return SetResult(info, Category::Program, "Atari ST etc");
  if (Starts(h, "\x02\x00\x00\x20"sv)) {
    return SetResult(info, Category::Help, CP850("Windows - Binär  Index für Volltextsuche"));
  }
  if (Starts(h, "\xF7\x02\x01"sv)) return SetResult(info, Category::Data, "Text - TeX (DVI)");
  if (Starts(h, "FLIB")) return SetResult(info, Category::Font, CP850("TeX - für Drucker"));
  if (Starts(h, "ie")) return ReportFileSplitter(info, h);
  if (StartsAny(h, {"ps09", "PS09", "ps24", "PS24", "ls30", "LS30"})) {
    return SetResult(info, Category::Font, "Signum - Druckerfont (Atari ST) (ungetestet!)");
  }
  if (StartsAny(h, {"ES24", "es24", "ESET", "eset"})) {
    return SetResult(info, Category::Font, "Signum - Editorfont (Atari ST) (ungetestet!)");
  }
  if (StartsAt(h, 2, "\x00\x08\x01"sv)) {
    return SetResult(info, Category::Data, CP850("Datenbank - Paradox für Windows (?)"));
  }
  if (b[0] == 0x00 && media::AnalyseIconPif(info)) return;
  // JSON arrays and TOML begin with "[" too; the INI row takes the rest.
  if (b[0] == '[' && text::ClassifyJsonOrToml(info)) return;
  if (b[0] == '[') {
    return SetResultQuoted(info, Category::Text, "Init.",
                           TidyText(ReadTextAt(file, 0, size, kScanText, true, false),
                                    kIniQuoteLength));
  }
  if (IsDbaseVersion(b[0]) && docs::AnalyseDbase(info)) return;
  if (Starts(h, "\x0B\x01\x64"sv)) return ReportForeignBinary(info, h, "Linux Binaries (b)");
  if (Starts(h, "\x07\x01\x64"sv)) return ReportForeignBinary(info, h, "Linux Binaries (7)");
  if (b[0] != 0x00 && b[98] == 0x00 && archive::ListTar(info)) return;

  // Today's formats. Every row holds a strong signature (eight fixed bytes
  // or more, or a structure that is checked), so that no file a row above
  // claims changes its result, and none of these is taken for a text, a COM
  // program, PGP packets or a Targa picture below.
  // Pictures, sound, video, fonts, data and texts:
  if (Starts(h, "\x89PNG\r\n\x1A\n"sv) && StartsAt(h, 12, "IHDR")) return media::AnalysePng(info);
  if (Starts(h, "MM\x00\x2A"sv) && media::AnalyseTiffMotorola(info)) return;
  if (StartsAt(h, 4, "ftyp") && media::AnalyseHeif(info)) return;
  if (StartsAt(h, 4, "ftyp") && media::AnalyseMp4(info)) return;
  if (IsQuickTimeBox(h) && media::AnalyseMp4(info)) return;
  if (Starts(h, "icns") && support::Be32(b + 4) == size) return media::AnalyseIcns(info);
  if (Starts(h, "Xcur\x10\x00\x00\x00"sv)) return media::AnalyseXcursor(info);
  if (Starts(h, "ID3") && media::AnalyseId3(info)) return;
  // A UTF-16 text's byte order mark FF FE looks like an MPEG frame's sync.
  if (Starts(h, "\xFF\xFE"sv) && text::ClassifyText(info)) return;
  if (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && media::AnalyseMpegAudio(info)) return;
  if (IsFlacHeader(h)) return media::AnalyseFlac(info, 0);
  if (Starts(h, "OggS\x00\x02"sv)) return media::AnalyseOgg(info);
  if (Starts(h, "\x1A\x45\xDF\xA3"sv) && media::AnalyseMatroska(info)) return;
  if (Starts(h, "OTTO\x00"sv) && docs::AnalyseOpenType(info)) return;
  if (Starts(h, "ttcf\x00"sv) && docs::AnalyseFontCollection(info)) return;
  if (StartsAny(h, {"wOFF", "wOF2"}) && docs::AnalyseWebFont(info)) return;
  if (Starts(h, "SQLite format 3\x00"sv)) return docs::AnalyseSqlite(info);
  if (StartsAny(h, {"\xDE\x12\x04\x95"sv, "\x95\x04\x12\xDE"sv}) &&
      docs::AnalyseGettextCatalog(info)) {
    return;
  }
  if (IsTzifHeader(h)) return docs::AnalyseTzif(info);

  // Archives, compression and programs:
  if (Starts(h, "7z\xBC\xAF\x27\x1C"sv) && archive::ListSevenZip(info)) return;
  if (Starts(h, "\xFD" "7zXZ\x00"sv) && archive::ListXz(info)) return;
  if (IsBzip2(h) && archive::ListBzip2(info)) return;
  if (Starts(h, "\x28\xB5\x2F\xFD"sv) && archive::ListZstd(info)) return;
  if (Starts(h, "\x04\x22\x4D\x18"sv) && archive::ListLz4(info)) return;
  if (Starts(h, "LZIP\x01"sv) && archive::ListLzip(info)) return;
  if (Starts(h, "Rar!\x1A\x07"sv) && archive::ListRar(info)) return;
  if (StartsAny(h, {"070701", "070702", "070707", "\xC7\x71"sv, "\x71\xC7"sv}) &&
      archive::ListCpio(info)) {
    return;
  }
  if (MayBeIsoImage(info, h) && archive::ListIso9660(info)) return;
  if (Starts(h, "hsqs") && archive::ListSquashfs(info)) return;
  if (Starts(h, "\xED\xAB\xEE\xDB"sv) && archive::ListRpm(info)) return;
  if (StartsAny(h, {"\xFE\xED\xFA\xCE"sv, "\xFE\xED\xFA\xCF"sv, "\xCE\xFA\xED\xFE"sv,
                    "\xCF\xFA\xED\xFE"sv}) &&
      exe::AnalyseMachO(info)) {
    return;
  }
  if (StartsAny(h, {"\xCA\xFE\xBA\xBE"sv, "\xCA\xFE\xBA\xBF"sv}) &&
      exe::AnalyseMachOUniversal(info)) {
    return;
  }
  if (Starts(h, "\xCA\xFE\xBA\xBE"sv) && exe::AnalyseJavaClass(info)) return;
  if (Starts(h, "JM\x01\x00PK\x03\x04"sv) && exe::AnalyseJavaModule(info)) return;
  if (Starts(h, "\x00" "asm\x01\x00\x00\x00"sv) && exe::AnalyseWasm(info)) return;
  if (Starts(h, "dex\n") && b[7] == 0x00 && exe::AnalyseDex(info)) return;
  if (StartsAt(h, 2, "\x0D\x0A"sv) && exe::AnalysePythonBytecode(info)) return;
  if (StartsAny(h, {"BC\xC0\xDE"sv, "\xDE\xC0\x17\x0B"sv}) && exe::AnalyseLlvmBitcode(info)) return;
  if (Starts(h, "PPU") && exe::AnalyseFreePascalUnit(info)) return;

  // Files of a Linux system: terminal descriptions, keys, locales, the
  // data of Java, GNOME and the system's libraries, sound, pictures,
  // streams and disk images. The rows whose magic is short (terminfo,
  // keys, .au, PNM, partition maps) check the structure behind it; the
  // LZMA stream, which has no magic at all, stands last.
  if (StartsAny(h, {"\x1A\x01"sv, "\x1E\x02"sv}) && docs::AnalyseTerminfo(info)) return;
  if (IsOpenPgpKeyStart(b[0]) && docs::AnalyseOpenPgpKeys(info)) return;
  if (docs::IsGlibcLocaleMagic(b) && docs::AnalyseGlibcLocale(info)) return;
  if (Starts(h, "\x09\x01\x02\xDE"sv) && docs::AnalyseLocaleArchive(info)) return;
  if (StartsAny(h, {"\xFE\xED\xFE\xED"sv, "\xCE\xCE\xCE\xCE"sv}) && docs::AnalyseJavaKeystore(info)) return;
  if (Starts(h, "GOBJ\nMETADATA\r\n\x1A"sv) && exe::AnalyseTypelib(info)) return;
  if (StartsAny(h, {"\xDA\xDA\xFE\xCA"sv, "\xCA\xFE\xDA\xDA"sv}) && exe::AnalyseJimage(info)) return;
  if (StartsAny(h, {"\xA2\xAB\x0B\xF0"sv, "\xA8\xAB\x0B\xF0"sv}) &&
      exe::AnalyseJavaSharedArchive(info)) {
    return;
  }
  if (Starts(h, ".snd") && media::AnalyseSunAudio(info)) return;
  if (Starts(h, "P") && b[1] >= '4' && b[1] <= '6' && media::AnalysePnm(info)) return;
  if (Starts(h, "VIMspell")) return SetResult(info, Category::Data, texts::TodayVimSpell);
  if (Starts(h, "VIMsug")) return SetResult(info, Category::Data, texts::TodayVimSuggest);
  if (StartsAny(h, {"glibc-ld.so.cache", "ld.so-1.7.0"})) {
    return SetResult(info, Category::Data, texts::TodayLdCache);
  }
  if (Starts(h, "\x24\x03\x01\x20"sv)) return SetResult(info, Category::Data, texts::TodayGconvCache);
  if (IsGdbmHeader(h)) return SetResult(info, Category::Data, texts::TodayGdbm);
  if (Starts(h, "\x89HDF\r\n\x1A\n"sv)) return SetResult(info, Category::Data, texts::TodayHdf5);
  if (Starts(h, "GVariant")) return SetResult(info, Category::Data, texts::TodayGvariant);
  if (IsMimeCache(h, size)) return SetResult(info, Category::Data, texts::TodayMimeCache);
  if (IsIconCache(h, size)) return SetResult(info, Category::Data, texts::TodayIconCache);
  if (Starts(h, "\x89LZO\x00\r\n\x1A\n"sv) && archive::ListLzop(info)) return;
  if (Starts(h, "LRZI") && archive::ListLrzip(info)) return;
  if (Starts(h, "xar!") && archive::ListXar(info)) return;
  if (Starts(h, "ER") && archive::AnalyseApplePartitionMap(info)) return;
  if (archive::MayBeExtImage(info, b) && archive::AnalyseExtImage(info)) return;
  if (b[0] < 225 && b[13] == 0 && archive::ListLzmaAlone(info)) return;

  if (text::ClassifyText(info)) return;
  if (exe::AnalyseDosCom(info)) return;
  if (b[0] > 0x7F && docs::AnalysePgp(info)) return;
  if (media::AnalyseTga(info)) return;
  if (b[2] == 0x02 && b[3] == 0x00 && b[5] == 0x00) {
    return SetResult(info, Category::Development, "ext.Debug-Infos (SYM)");
  }
  ReportUnknownFile(info, h);
}

}  // namespace kavelin::ident
