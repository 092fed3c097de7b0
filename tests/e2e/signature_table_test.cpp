// The signature table end to end: for every fixed row and every inline
// report a small file made of the signature and what the row reads, run
// through both programs, and the exact result fields of its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_view_literals;

// Checks file-type detection end to end. SignatureRows builds one RowCase per signature: the bytes
// of a small file, the German result fields expected after the name column, and optionally an
// English form and command-line options. The parameterised SignatureRow test writes each file as
// a.bin in a temporary tree, runs the German and the English program on it, and compares the text
// after kNameColumn and the exit code, plus standard error for the German run. Other tests cut
// every fixture at fixed lengths, compare whole outputs with directory header and totals, and
// count unknown files; the fixtures also seed the fuzzer.
const std::string kNameColumn = "a       .bin";
// The separator line, with its CR LF, that follows the file lines in the whole-output comparisons
// below.
const std::string kRule = "-------------------------------------------------------------------\r\n";

// The bytes behind the name column on the line of a.bin, without the line
// end; "<no line>" when the output has no such line.
std::string ResultFields(const std::string& out) {
  // Searching for the line end in front of the name column makes the match start a line; the first
  // such line in the output is the one returned.
  const std::string start = "\r\n" + kNameColumn;
  // Without a match the sentinel is returned, so a missing line fails the comparison with a
  // readable value instead of an empty string.
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  // If no CR LF follows, everything up to the end of the output is taken; for "\r\na       .bin
  // Grafik - TIF\r\n..." the result is " Grafik - TIF".
  std::size_t end = out.find("\r\n", begin);
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The English form of a German line whose texts the two editions share:
// the category word and the length label differ.
std::string EnglishOf(std::string fields) {
  // German category prefixes and their English replacements. Only a prefix at the very start of
  // the fields is swapped, so rows whose category has no entry here, such as " Text -", keep their
  // start unchanged. Rows with words outside this table, such as the unknown-file marker, must
  // give their English text explicitly.
  static const std::pair<std::string, std::string> kWords[] = {
      {" Progr. -", " Devel. -"},  {" Prog. -", " Exec. -"},
      {" Geräusch -", " Sound -"}, {" Grafik -", " Graphics -"},
      {" Daten -", " Data -"},     {" Filmchen -", " Movie -"},
      {" Zeichensatz -", " Font -"}, {" Hilfe -", " Help -"},
      {" Archiv -", " Archive -"}, {" Binär -", " Binary -"},
  };
  // The loop stops after the first prefix that matches, so at most one category word is replaced.
  for (const auto& [german, english] : kWords) {
    if (fields.starts_with(german)) {
      fields = english + fields.substr(german.size());
      break;
    }
  }
  // Only the first length label is replaced. For example, " Prog. - Linux Binaries (b) \"... D3
  // Länge:96\"" becomes " Exec. - Linux Binaries (b) \"... D3  Len:96\"" after both steps.
  const std::string label = " Länge:";
  if (std::size_t at = fields.find(label); at != std::string::npos) {
    fields.replace(at, label.size(), " Len:");
  }
  return fields;
}

// One case of the parameterised test. The constructor's defaults let a row be written as a brace
// list of three, four or five items: name, file bytes, German fields, then optionally English
// fields and options.
struct RowCase {
  RowCase(std::string caseName, std::string fixture, std::string germanFields,
          std::string englishFields = {}, std::vector<std::string> runOptions = {})
      : name(std::move(caseName)), bytes(std::move(fixture)), german(std::move(germanFields)),
        english(std::move(englishFields)), options(std::move(runOptions)) {}
  // Also serves as the gtest parameter name and, prefixed with "row-", as the fuzz seed name, so
  // it must be unique and contain only letters, digits and underscores.
  std::string name;
  // The exact content written to a.bin; it may hold NUL bytes, so it is built with Bytes or string
  // concatenation rather than C strings.
  std::string bytes;
  std::string german;   // result fields in UTF-8
  std::string english;  // empty: EnglishOf (german)
  // Arguments placed in front of the file name on the command line, for example {"-r"}; empty for
  // most rows.
  std::vector<std::string> options;
};

// gtest prints parameter values with this operator, so failure messages show the case name rather
// than the raw fixture bytes.
std::ostream& operator<<(std::ostream& out, const RowCase& rowCase) { return out << rowCase.name; }

// Appends CR LF after every line, including the last; {"[ver]", "\t4"} gives "[ver]\r\n\t4\r\n",
// 11 bytes. An empty list gives an empty string.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The four FFh bytes that start every driver fixture and the OS/2 INI fixture.
const std::string kDevice = "\xFF\xFF\xFF\xFF";
// The notice used by the notice fixtures; the expected lines show it tidied and shortened to its
// "(c)1995 ..." form.
const std::string kNotice = "Copyright (C) 1995 Example Corp. All rights reserved.";

// A 128-byte header: the 32-bit value 4096, then 16-bit words kind, frames, width, height, depth,
// a zero word and delay, with zeros up to 128 bytes. For (0xAF11, 100, 320, 200, 8, 5) the row
// expects "320*200 256 Farb.7s 100 Frames", with 256 colours from 2 to the 8th.
std::string AnimatorHeader(unsigned kind, unsigned frames, unsigned width, unsigned height,
                           unsigned depth, unsigned delay) {
  return Bytes().Le32(4096).Le16(kind).Le16(frames).Le16(width).Le16(height).Le16(depth)
      .Le16(0).Le16(delay).PadTo(128).data;
}

// A 128-byte "WPC" header with the given product and type bytes after the 32-bit value 80h. The
// rows show that product 01 selects a type text and that product 02 leaves nothing after the dash.
std::string WordPerfect(unsigned product, unsigned type) {
  return Bytes().Byte(0xFF).Text("WPC").Le32(0x80).Byte(product).Byte(type).PadTo(128).data;
}

// A 76-byte file: nine fixed leading bytes, zeros up to offset 18h, then the attribute byte there.
// The rows expect attribute 10h to give a folder, 00h a special file and 21h a file.
std::string Shortcut(unsigned attributes) {
  return Bytes().Raw({0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0}).PadTo(0x18).Byte(attributes)
      .PadTo(76).data;
}

// Builds the table anew on each call; its order is the order of the parameter list, of the fuzz
// seeds and of the numbered cut files.
std::vector<RowCase> SignatureRows() {
  // Rows with three items get their English fields from EnglishOf; a fourth item is needed
  // wherever another word differs, such as Treiber and Driver or the read-error text. A German
  // text holding "---DOS-Fehler" marks a file that is read past its end. One starting with " --
  // Unbek.Dateiart:" marks an unknown file. The test derives the expected exit code from these two
  // markers, so the German text must carry them exactly.
  return {
      // OS/2 INI files share the driver's end-of-chain link, and come first.
      {"Os2Ini", Bytes().Text(kDevice).Raw({0x14, 0}).Zeros(4).Text("PM_INI  ").PadTo(64).data,
       " Daten - OS/2-INI-Datei"},
      {"CharDeviceDriver",
       Bytes().Text(kDevice).Le16(0x8000).Le16(0x12).Le16(0x1D).Text("KAVDRV$ ").PadTo(48).data,
       " Prog. - Treiber-DOS Char-Device-Driver \"KAVDRV$ \"",
       " Exec. - Driver-DOS Char-Device-Driver \"KAVDRV$ \""},
      // Attribute bits of other headers do not matter while the name is text.
      {"BlockDriverWithTextName",
       Bytes().Text(kDevice).Le16(0x0100).Zeros(4).Text("KAVBLK  ").PadTo(48).data,
       " Prog. - Treiber-DOS Block-Device-Driver \"KAVBLK  \"",
       " Exec. - Driver-DOS Block-Device-Driver \"KAVBLK  \""},
      // A unit count instead of a name: the notice in the file names it,
      // with the string stored before the notice in front.
      {"DriverNoticeTwoPieces",
       Bytes().Text(kDevice).Le16(0).Le16(0x12).Le16(0x1D).Raw({1}).Zeros(7)
           .Text("KAVDRV.SYS").Byte(0).Text(kNotice).Byte(0).PadTo(200).data,
       " Prog. - Treiber-DOS Block-Device-Driver \"KAVDRV.SYS (c)1995 Example Corp.\"",
       " Exec. - Driver-DOS Block-Device-Driver \"KAVDRV.SYS (c)1995 Example Corp.\""},
      // A text at the start of the header wins over the notice further on.
      {"DriverHeaderNotice",
       Bytes().Text(kDevice).Le16(0).Text("(C)Kav 1996").Byte(0).PadTo(100).Byte(0)
           .Text("OTHER.SYS").Byte(0).Text("Copyright (C) 2001 Other Corp.").Byte(0)
           .PadTo(200).data,
       " Prog. - Treiber-DOS Block-Device-Driver \"(c)Kav 1996\"",
       " Exec. - Driver-DOS Block-Device-Driver \"(c)Kav 1996\""},
      {"DriverWithoutNameOrNotice", Bytes().Text(kDevice).Le16(0).Zeros(12).PadTo(64).data,
       " Prog. - Treiber-DOS Block-Device-Driver", " Exec. - Driver-DOS Block-Device-Driver"},
      // Foreign attribute bits and a name that is not text: no driver.
      {"DriverFallsThrough", Bytes().Text(kDevice).Le16(0x8020).PadTo(32).data,
       " -- Unbek.Dateiart: \"FF FF FF FF 20 80 00 00 00  Länge:32\"",
       " -- Unknown filetype: \"FF FF FF FF 20 80 00 00 00  Len:32\""},
      {"DriverFallsThroughOnBit1000", Bytes().Text(kDevice).Le16(0x1000).PadTo(64).data,
       " -- Unbek.Dateiart: \"FF FF FF FF 00 10 00 00 00  Länge:64\"",
       " -- Unknown filetype: \"FF FF FF FF 00 10 00 00 00  Len:64\""},
      // Every attribute bit outside 1720h leaves the header a driver's.
      {"DriverOtherAttributeBits", Bytes().Text(kDevice).Le16(0xE8DF).PadTo(64).data,
       " Prog. - Treiber-DOS Char-Device-Driver", " Exec. - Driver-DOS Char-Device-Driver"},
      {"Library", Bytes().Raw({0xF0, 0x0D}).PadTo(64).data, " Progr. - Library (LIB)"},
      {"QuickHelp", Bytes().Text("LN").PadTo(64).data, " Hilfe - QuickHelp,MS"},
      {"PostScriptTitle",
       Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%Creator: kavelin", "%%Title: Kavelin Chart",
              "%%EndComments"}),
       " Daten - Postscript/EPS  \"Kavelin Chart\""},
      {"PostScriptNoTitle", std::string("\x04") + Lines({"%!PS-Adobe-2.0", "%%EndComments"}),
       " Daten - Postscript/EPS "},
      // Only the first 1024 bytes are searched: "%Title" at 1018 ends
      // within them, at 1019 it does not.
      {"PostScriptTitleEndsAt1024",
       "%!PS\r\n" + std::string(1011, ' ') + Lines({"%%Title: Edge"}),
       " Daten - Postscript/EPS  \"Edge\""},
      {"PostScriptTitleBeyond1024",
       "%!PS\r\n" + std::string(1012, ' ') + Lines({"%%Title: Late"}),
       " Daten - Postscript/EPS "},
      {"BgiDriver", std::string("pk\x08\x08") + Lines({"BGI Device Driver (VGA) 2.00 - Mar 21 1989"}) + "\x1A",
       " Prog. - Treiber-Borland-Graph.-Interf.(BGI) \"BGI Device Driver (VGA) 2.00 - Mar 21 1989\"",
       " Exec. - Driver-Borland-Graph.-Interf.(BGI) \"BGI Device Driver (VGA) 2.00 - Mar 21 1989\""},
      {"BgiDriverUpperCase", std::string("PK\x08\x08") + Lines({"BGI Device Driver (EGA)"}),
       " Prog. - Treiber-Borland-Graph.-Interf.(BGI) \"BGI Device Driver (EGA)\"",
       " Exec. - Driver-Borland-Graph.-Interf.(BGI) \"BGI Device Driver (EGA)\""},
      {"BgiDriverNew", std::string("FBGD\x08\x08\x08\x08") + Lines({"BGI Device Driver (IBM8514)"}),
       " Prog. - Treiber-Borland-Graph.-Interf.(BGI)(neu) \"BGI Device Driver (IBM8514)\"",
       " Exec. - Driver-Borland-Graph.-Interf.(BGI)(neu) \"BGI Device Driver (IBM8514)\""},
      {"LotusIcon", Bytes().Text("IC2").PadTo(64).data, " Grafik - Icon/Symbolleiste-Lotus"},
      {"Os2BitmapArray", Bytes().Text("BA").PadTo(64).data,
       " Grafik - Icon-OS/2 (BitMap-Array)"},
      {"Os2ColourIcon", Bytes().Text("CI").PadTo(64).data, " Grafik - Icon-OS/2 (CI)"},
      {"Os2Icon", Bytes().Text("IC").PadTo(64).data, " Grafik - Icon-OS/2 (IC)"},
      {"HotSpotGraphic", Bytes().Text("lp").PadTo(64).data,
       " Grafik - -Segmented HotSpot Graphic (SHG)"},
      {"Tiff", Bytes().Text("II*").PadTo(64).data, " Grafik - TIF"},
      {"PlaceableMetafile", Bytes().Raw({0xD7, 0xCD, 0xC6, 0x9A}).PadTo(64).data,
       " Grafik - Aldus Placeble Metafile (WMF)"},
      // The quoted text is the tidied start of the file, 24 characters.
      {"RegistryFile", Lines({"REGEDIT", "HKEY_CLASSES_ROOT\\.kav = Kavelin.Document"}),
       " Daten - Windows 3.x-Registr.datei (REG) \"HKEY_CLASSES_ROOT\\.kav =\"",
       " Data - Windows 3.x-Registr.file (REG) \"HKEY_CLASSES_ROOT\\.kav =\""},
      {"Registry95", Bytes().Text("CREG").PadTo(64).data,
       " Daten - Win85-Systemdatenbank (registry)", " Data - Win85-Systemdatabase (registry)"},
      {"Gif87", Bytes().Text("GIF87a").Le16(320).Le16(200).Byte(0xF7).PadTo(64).data,
       " Grafik - Grafic Interchange Format 87a (GIF) 320*200, 8 bit/pix"},
      {"Gif89", Bytes().Text("GIF89a").Le16(640).Le16(480).Byte(0x83).PadTo(64).data,
       " Grafik - Grafic Interchange Format 89a (GIF) 640*480, 4 bit/pix"},
      // Five bytes: size and flags come from the FEh fill of the header.
      {"Gif89FiveBytes", "GIF89",
       " Grafik - Grafic Interchange Format 89a (GIF) 65278*65278, 7 bit/pix"},
      {"Jpeg", Bytes().Raw({0xFF, 0xD8, 0xFF, 0xE0}).PadTo(64).data, " Grafik - JPEG (JPG)"},
      {"AutoCad", Bytes().Text("AC1009").PadTo(64).data, " Grafik - AutoCAD-Zeichnung (DWG)"},
      {"ProgramManagerGroup",
       Bytes().Text("PMCC").At(0x16, Bytes().Le16(0x30)).At(0x30, "Accessories\0"sv).PadTo(80).data,
       " Daten - Windows-Progamm-Manager-Gruppe \"Accessories\""},
      {"ShortcutToFolder", Shortcut(0x10),
       " Daten - System-Querverweis auf Ordner (LNK)-VFAT (Win85)",
       " Data - System-link to directory (LNK)-VFAT (Win85)"},
      {"ShortcutToSpecialFile", Shortcut(0x00),
       " Daten - System-Querverweis auf Spezial-Datei (LNK)-VFAT (Win85)",
       " Data - System-link to special file (LNK)-VFAT (Win85)"},
      {"ShortcutToFile", Shortcut(0x21), " Daten - System-Querverweis auf Datei (LNK)-VFAT (Win85)",
       " Data - System-link to file (LNK)-VFAT (Win85)"},
      {"RtfTitle",
       Lines({"{\\rtf1\\ansi\\deff0{\\info{\\title Kavelin Notes}", "{\\author Jane Roe}}", "}"}),
       " Text - Rich Text Format (RTF) - Ver.1,ANSI\\ \"Kavelin Notes} \""},
      {"RtfAuthor", Lines({"{\\rtf1\\mac\\deff0{\\info{\\author Jane Roe}", "}}"}),
       " Text - Rich Text Format (RTF) - Ver.1,MAC\\D \"Jane Roe} \""},
      {"RtfWithoutInfo", Lines({"{\\rtf1\\pc\\deff0 Hello}"}),
       " Text - Rich Text Format (RTF) - Ver.1,PC\\DE"},
      // The title wins over an author that stands before it.
      {"RtfAuthorBeforeTitle",
       Lines({"{\\rtf1\\ansi{\\info{\\author Jane Roe}{\\title Kavelin Notes}}", "}"}),
       " Text - Rich Text Format (RTF) - Ver.1,ANSI{ \"Kavelin Notes}} \""},
      // A title beyond the first 5000 bytes is not seen: the author is shown.
      {"RtfTitleBeyond5000",
       Lines({"{\\rtf1\\ansi{\\info{\\author Jane Roe}"}) + std::string(5000, 'x') +
           Lines({"{\\title Late}}"}),
       " Text - Rich Text Format (RTF) - Ver.1,ANSI{ \"Jane Roe} \""},
      // The character set lies past the end: the error stops the rest of
      // the report and shows at the end of the line.
      {"RtfShort", "{\\rtf1",
       " Text - Rich Text Format (RTF) - Ver.1, ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " Text - Rich Text Format (RTF) - Ver.1, ---DOS-Error: (Nr.100) "},
      {"PdfTitle",
       std::string("%PDF-1.4\n") + std::string(300, 'x') + "\n1 0 obj << /Title (Kavelin Manual)\n" +
           "/Author (J. Roe) >>\nendobj\ntrailer\n%%EOF\n",
       " Text - Acrobat (PDF) \"Kavelin Manual) \""},
      // Only the last 5000 bytes are searched.
      {"PdfTitleFarFromTheEnd",
       std::string("%PDF-1.3\n/Title (Early)\n") + std::string(12000, 'x') + "\n%%EOF\n",
       " Text - Acrobat (PDF)"},
      {"AccessDatabase", Bytes().Raw({1, 0, 0, 0}).At(0x406, "Rich").PadTo(1035).data,
       " Daten - Datenbank-MS Access"},
      // 1034 bytes hold "Rich" too, but the file is too small to be tested.
      {"AccessTooSmall", Bytes().Raw({1, 0, 0, 0}).At(0x406, "Rich").PadTo(1034).data,
       " -- Unbek.Dateiart: \"01 00 00 00 00 00 00 00 00  Länge:1034\"",
       " -- Unknown filetype: \"01 00 00 00 00 00 00 00 00  Len:1034\""},
      {"AccessWithoutRich", Bytes().Raw({1, 0, 0, 0}).At(0x406, "Rech").PadTo(1035).data,
       " -- Unbek.Dateiart: \"01 00 00 00 00 00 00 00 00  Länge:1035\"",
       " -- Unknown filetype: \"01 00 00 00 00 00 00 00 00  Len:1035\""},
      {"Os2Book", Bytes().Text("HSP").Byte(0x01).At(0x6B, "Kavelin Guide\0"sv).PadTo(160).data,
       " Hilfe - OS/2(INF) \"Kavelin Guide\""},
      {"Os2HelpFile", Bytes().Text("HSP").Byte(0x10).At(0x6B, "Kavelin Help\0"sv).PadTo(160).data,
       " Hilfe - OS/2(HLP) \"Kavelin Help\""},
      // The run of question marks shrinks to one when the line is tidied.
      {"Os2HelpOtherKind", Bytes().Text("HSP").Byte(0x02).At(0x6B, "Odd\0"sv).PadTo(160).data,
       " Hilfe - OS/2(?) \"Odd\""},
      {"Os2HelpShort", "HSP\x01",
       " Hilfe - OS/2(INF) ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " Help - OS/2(INF) ---DOS-Error: (Nr.100) "},
      {"Gem", Bytes().Raw({0xFF, 0xFF, 0x18}).PadTo(64).data, " Grafik - GEM"},
      {"Os2Messages", Bytes().Byte(0xFF).Text("MKMSG").PadTo(64).data,
       " Daten - OS/2-(Fehler-)Meldungen"},
      {"WordPerfectGraphics", Bytes().Byte(0xFF).Text("WPC").Raw({0x10, 0, 0, 0, 1, 0x16}).PadTo(64).data,
       " Grafik - Wordperfect (WPG)"},
      {"WordPerfect5", Bytes().Byte(0xFF).Text("WPC").Raw({0xAA, 0x84, 0, 0, 1, 0x0A}).PadTo(64).data,
       " Text - Wordperfect (WP5)"},
      {"WordPerfectOther", Bytes().Byte(0xFF).Text("WPC").Raw({0xC8, 0x18, 0, 0, 1, 0x0A}).PadTo(64).data,
       " Text - Wordperfect (WP)"},
      {"WordPerfectDocument", WordPerfect(0x01, 0x0A),
       " Daten - Kram von Wordperfect-Dokument (.WP?)", " Data - Wordperfect stuff-Dokument (.WP?)"},
      {"WordPerfectMacro", WordPerfect(0x01, 0x01), " Daten - Kram von Wordperfect-Makro (.WP?)",
       " Data - Wordperfect stuff-Makro (.WP?)"},
      {"WordPerfectPrinterResource", WordPerfect(0x01, 0x10),
       " Daten - Kram von Wordperfect-printer resource file (PRS) (.WP?)",
       " Data - Wordperfect stuff-printer resource file (PRS) (.WP?)"},
      {"WordPerfectHyphenationLex", WordPerfect(0x01, 0x1B),
       " Daten - Kram von Wordperfect-hyphenation lex module (.WP?)",
       " Data - Wordperfect stuff-hyphenation lex module (.WP?)"},
      // Type 05 is not in the list: nothing follows the dash.
      {"WordPerfectType05", WordPerfect(0x01, 0x05), " Daten - Kram von Wordperfect- (.WP?)",
       " Data - Wordperfect stuff- (.WP?)"},
      {"WordPerfectOtherProduct", WordPerfect(0x02, 0x0A), " Daten - Kram von Wordperfect- (.WP?)",
       " Data - Wordperfect stuff- (.WP?)"},
      {"Envoy", Bytes().Text("2^").Raw({0x10, 0x10}).PadTo(64).data, " Text - Envoy (Novell)"},
      {"TurboPascalOverlay", Bytes().Text("FBOV").PadTo(64).data,
       " Prog. - DOS EXE Overlay (Turbo Pascal)fbov"},
      {"BorlandOverlay", Bytes().Text("TPOV").PadTo(64).data,
       " Prog. - DOS EXE Overlay (Borland)tpov"},
      // Version 7 tidies the unit name, the others show it as stored.
      {"TurboPascalUnit7", Bytes().Text("TPUQ").PadTo(0xE5).Byte(10).Text("Kav   Unit").PadTo(300).data,
       " Progr. - Turbo Pascal Unit,Ver.7 \"Kav Unit\""},
      {"TurboPascalUnit6", Bytes().Text("TPU9").PadTo(0xE5).Byte(7).Text("KAV  U6").PadTo(300).data,
       " Progr. - Turbo Pascal Unit,Ver.6 \"KAV  U6\""},
      {"TurboPascalUnit4", Bytes().Text("TPU0").PadTo(0xC8).Byte(6).Text("KAVU4 ").PadTo(300).data,
       " Progr. - Turbo Pascal Unit,Ver.4 \"KAVU4 \""},
      {"TurboPascalUnit55", Bytes().Text("TPU6").PadTo(0xC5).Byte(5).Text("KAVU5").PadTo(300).data,
       " Progr. - Turbo Pascal Unit,Ver.5.5 \"KAVU5\""},
      {"TurboPascalUnitUnknownVersion", Bytes().Text("TPU7").PadTo(300).data,
       " Progr. - Turbo Pascal Unit,unbekannte Ver."},
      {"TurboPascalSymbols",
       Bytes().Text("TPS").PadTo(0x14).Text("Kavelin   Symbols").Byte(0).PadTo(64).data,
       " Progr. - Turbo Pascal Symbole \"Kavelin Symbols\""},
      {"Norton", Bytes().Text("PNCI").PadTo(64).data, " Daten - Kram von Norton",
       " Data - Norton stuff"},
      {"TurboVisionHelp", Bytes().Text("FBHF").PadTo(64).data, " Hilfe - Turbo Vision"},
      {"WindowsSystemDatabase", Bytes().Text("SHCC").PadTo(64).data,
       " Daten - Windows-System-Datenbank"},
      {"AbcFlowchart", Bytes().Text("AB").Byte(0).Text("JFO").Byte(0).PadTo(64).data,
       " Grafik - ABC-Flußdiagramm"},
      {"MacroRecorder", Bytes().Raw({0x76, 0x17}).PadTo(64).data,
       " Daten - Windows-Macro-Recorder datei", " Data - Windows-Macro-Recorder file"},
      // The quoted text stops at 20 characters.
      {"LotusInstall", Bytes().Text("Clay").PadTo(20).Text("Lotus SmartSuite 97 Install").Byte(0).data,
       " Archiv - Lotus Install.(CMZ) \"Lotus SmartSuite 97 \""},
      {"GraphicPacketSpy", Bytes().Raw({0x0D, 0x0A}).Text("*** GP-SPY").PadTo(64).data,
       " Text - Graphic-Packet Spy Mitschnitt"},
      {"PowerPoint", Bytes().Raw({0xED, 0xDE, 0xAD, 0x0B}).PadTo(64).data,
       " Grafik - PowerPoint (PPT)"},
      {"VisualBasicModule", Bytes().Raw({0xFC, 0x04, 0x02, 0x00}).PadTo(64).data,
       " Progr. - Visual-Basic-Kram (.bas)"},
      {"VisualBasicForm", Bytes().Raw({0xFF, 0xCC}).PadTo(64).data,
       " Progr. - Visual-Basic-Kram (.FRM)"},
      {"VisualBasicForm23", Bytes().Raw({0x23, 0xCC}).PadTo(64).data,
       " Progr. - Visual-Basic-Kram (.FRM)"},
      {"ResourceFile", Bytes().Raw({0xFF, 0x03}).PadTo(64).data, " Progr. - Resource File (RES)"},
      {"SimCity", Bytes().Raw({0x00, 0x0D}).Text("Kavelton").Byte(0).PadTo(64).data,
       " Daten - SimCity Classic \"Kavelton\""},
      {"BourneShell", "#!/bin/sh\necho kavelin\n", " Prog. - Bourne-Shell-script"},
      {"CShell", "#!/bin/csh\necho kavelin\n", " Prog. - C-Shell-script"},
      {"KornShell", "#!/bin/ksh\necho kavelin\n", " Prog. - Korn-Shell-script"},
      {"Awk", "#!/bin/awk -f\n{ print }\n", " Prog. - awk-script"},
      {"Perl", "#!/bin/perl\nprint 1;\n", " Prog. - Perl-script"},
      {"PerlInUsr", "#!/usr/bin/perl\nprint 1;\n", " Prog. - Perl-script"},
      // The title is tidied and cut at 70 characters.
      {"Midi",
       Bytes().Text("MThd").PadTo(0x19).Byte(94).Text("Kavelin   Theme ").Fill(78, '7').PadTo(200).data,
       " Geräusch - MIDI (MID) \"Kavelin Theme " + std::string(56, '7') + "\""},
      {"AnimatorFli", AnimatorHeader(0xAF11, 100, 320, 200, 8, 5),
       " Grafik - Video-Autodesk Animator (FLI)320*200 256 Farb.7s 100 Frames"},
      {"AnimatorFlc", AnimatorHeader(0xAF12, 2000, 640, 480, 16, 7),
       " Grafik - Video-Autodesk Animator (FLC)640*480 65536 Farb.200s 2000 Frames"},
      {"AnimatorDepth0", AnimatorHeader(0xAF11, 1, 1, 1, 0, 0),
       " Grafik - Video-Autodesk Animator (FLI)1*1 1 Farb.0s 1 Frames"},
      {"AnimatorDepth10", AnimatorHeader(0xAF11, 1, 1, 1, 10, 0),
       " Grafik - Video-Autodesk Animator (FLI)1*1 1024 Farb.0s 1 Frames"},
      // Beyond 31 bits of depth the count stays at 2 to the 31st; the
      // longest play time does not overflow.
      {"AnimatorDepth31", AnimatorHeader(0xAF12, 1, 1, 1, 31, 0),
       " Grafik - Video-Autodesk Animator (FLC)1*1 2147483648 Farb.0s 1 Frames"},
      {"AnimatorDeepest", AnimatorHeader(0xAF12, 65535, 1, 1, 65535, 65535),
       " Grafik - Video-Autodesk Animator (FLC)1*1 2147483648 Farb.61354803s 65535 Frames"},
      {"CreativeMusic", Bytes().Text("CTMF").PadTo(64).data, " Geräusch - CMF (Soundblaster)"},
      {"NetWareModule",
       Bytes().Text("NetWare Loadable Module").Byte(0x1A).PadTo(0x82).Byte(7).Text("KAVELIN")
           .PadTo(200).data,
       " Prog. - NetWare-Server \"KAVELIN\" (.NLM)"},
      {"Ansi", "\x1B[2J\x1B[1;33mKavelin\r\n", " Grafik - ANSI"},
      {"DrHalo", Bytes().Text("AH").PadTo(64).data, " Grafik - Dr.Halo / Genius"},
      {"Write", Bytes().Raw({0x32, 0xBE}).PadTo(128).data, " Text - Write (Windows)"},
      {"Works", Bytes().Raw({0x01, 0xFE}).Text("QG").PadTo(64).data, " Text - Works?"},
      {"WordForWindows",
       Bytes().Raw({0xDB, 0xA5}).At(0x118, Bytes().Le32(0x200)).PadTo(0x203).Byte(2).Zeros(2)
           .Byte(12).Text("Kavelin Memo").PadTo(0x300).data,
       " Text - Word f.Win.2.0 \"Kavelin Memo\""},
      {"WordForWindowsNoSkip",
       Bytes().Raw({0xDB, 0xA5}).At(0x118, Bytes().Le32(0x200)).PadTo(0x203).Byte(0).Byte(5)
           .Text("Draft").PadTo(0x300).data,
       " Text - Word f.Win.2.0 \"Draft\""},
      {"WordForWindowsNoSummary", Bytes().Raw({0xDB, 0xA5}).PadTo(0x300).data,
       " Text - Word f.Win.2.0"},
      // A summary offset far past the end: no title, and the string reader
      // takes the read error.
      {"WordForWindowsDamaged",
       Bytes().Raw({0xDB, 0xA5}).At(0x118, Bytes().Le32(0x7FFFFFF0)).PadTo(0x300).data,
       " Text - Word f.Win.2.0"},
      {"AmiPro", Lines({"[ver]", "\t4", "[desc]", "\tKavelin letter", "[edoc]"}),
       " Text - AmiPro f.Windows \"Kavelin letter\""},
      {"AmiProWithoutDesc", Lines({"[ver]", "\t4"}), " Text - AmiPro f.Windows"},
      // The section head must end in CR LF and lie within the first 1024 bytes.
      {"AmiProDescWithLfOnly", "[ver]\n\t4\n[desc]\n\tUnix letter\n", " Text - AmiPro f.Windows"},
      {"AmiProDescBeyond1024", Lines({"[ver]", "\t4"}) + std::string(1010, ' ') +
                                   Lines({"[desc]", "\tLate letter"}),
       " Text - AmiPro f.Windows"},
      {"Quicktime", Bytes().Raw({0x23, 0x11}).PadTo(64).data,
       " Filmchen - Quicktime (Apple)(ungetestet)"},
      {"Starwriter", Bytes().Text("SWG2").At(0xD3, "Other\0"sv).At(0x153, "Kavelin Brief\0"sv).data,
       " Text - Starwriter 2.0 \"Kavelin Brief\""},
      {"StarwriterSecondName", Bytes().Text("SWG2").At(0xD3, "Kavelin Notiz\0"sv).PadTo(0x200).data,
       " Text - Starwriter 2.0 \"Kavelin Notiz\""},
      {"Stargraph", Bytes().Text("SVGD").PadTo(64).data, " Grafik - Stargraph(?)"},
      {"AdLibRoll", Bytes().Raw({0, 0, 4, 0}).Text("\\roll\\default").PadTo(64).data,
       " Geräusch - Soundblaster (ROL)"},
      {"PkliteCom113",
       Bytes().Raw({0xB8, 0x00, 0x10, 0xBA, 0x00, 0x20, 0x3B, 0xC4, 0x73, 0x67, 0x8B, 0xC4, 0x2D,
                    0x44, 0x03}).PadTo(64).data,
       " Prog. - DOS (COM)-gepackt (PKLite 1.13).",
       " Exec. - DOS (COM)-compressed (PKLite 1.13)."},
      {"PkliteCom115",
       Bytes().Raw({0xB8, 0x00, 0x10, 0xBA, 0x00, 0x20, 0x3B, 0xC4, 0x73, 0x69, 0x8B, 0xC4, 0x2D,
                    0x44, 0x03}).PadTo(64).data,
       " Prog. - DOS (COM)-gepackt (PKLite 1.15).",
       " Exec. - DOS (COM)-compressed (PKLite 1.15)."},
      {"Amiga", Bytes().Raw({0, 0, 3, 0xF3, 0, 0, 0, 0}).PadTo(64).data,
       " Prog. - Commodore Amiga"},
      {"AmigaResources", Bytes().Raw({0xE3, 0x10}).PadTo(64).data,
       " Daten - Resourcen für Amiga (INF)"},
      {"AtariSt", Bytes().Raw({0x60, 0x1A}).PadTo(64).data, " Prog. - Atari ST etc"},
      {"FullTextIndex", Bytes().Raw({0x02, 0x00, 0x00, 0x20}).PadTo(64).data,
       " Hilfe - Windows-Binär Index für Volltextsuche"},
      {"TexDvi", Bytes().Raw({0xF7, 0x02, 0x01}).PadTo(64).data, " Daten - Text-TeX (DVI)"},
      {"TexPrinterFont", Bytes().Text("FLIB").PadTo(64).data, " Zeichensatz - TeX-für Drucker"},
      {"FileSplitter", Bytes().Text("ie").Raw({3, 2}).PadTo(64).data,
       " Daten - Kodierer-BS,Datei-Aufteiler (AFu)-Teil 2 von insg.3"},
      {"SignumPrinterFont", Bytes().Text("ps24").PadTo(64).data,
       " Zeichensatz - Signum-Druckerfont (Atari ST)(ungetestet!)"},
      {"SignumPrinterFontLaser", Bytes().Text("LS30").PadTo(64).data,
       " Zeichensatz - Signum-Druckerfont (Atari ST)(ungetestet!)"},
      {"SignumEditorFont", Bytes().Text("eset").PadTo(64).data,
       " Zeichensatz - Signum-Editorfont (Atari ST)(ungetestet!)"},
      {"SignumEditorFont24", Bytes().Text("ES24").PadTo(64).data,
       " Zeichensatz - Signum-Editorfont (Atari ST)(ungetestet!)"},
      {"Paradox", Bytes().Raw({0x05, 0x00, 0x00, 0x08, 0x01}).PadTo(64).data,
       " Daten - Datenbank-Paradox für Windows (?)"},
      // Line breaks become blanks; the tidied text is cut at 51 characters.
      {"InitFile",
       Lines({"[Settings]", "Colour=Blue", "Path=/usr/local/share/kavelin/very/long/path"}),
       " Text - Init. \"[Settings] Colour=Blue Path=/usr/local/share/kaveli\""},
      {"LinuxBinaryB", Bytes().Raw({0x0B, 0x01, 0x64, 0x00, 0x00, 0x10, 0x00, 0x00, 0xA0, 0xB1,
                                    0xC2, 0xD3, 0xE4}).PadTo(96).data,
       " Prog. - Linux Binaries (b) \"00 00 10 00 00 A0 B1 C2 D3  Länge:96\""},
      {"LinuxBinary7", Bytes().Raw({0x07, 0x01, 0x64, 0x00, 0x11, 0x22}).data,
       " Prog. - Linux Binaries (7) \"00 11 22  Länge:6\""},
      {"SymbolFile", Bytes().Raw({0x05, 0x01, 0x02, 0x00, 0x07, 0x00}).PadTo(64).data,
       " Progr. - ext.Debug-Infos (SYM)"},
      // First byte 02 with day 0: no dBase table; the row after takes it.
      {"SymbolFileFirstByte02", Bytes().Raw({0x02, 0x05, 0x02, 0x00, 0x07, 0x00}).PadTo(64).data,
       " Progr. - ext.Debug-Infos (SYM)"},
      {"UnknownShort", Bytes().Raw({0x41, 0x01}).data,
       " -- Unbek.Dateiart: \"41 01  Länge:2\"",
       " -- Unknown filetype: \"41 01  Len:2\""},
      // No row knows these bytes, but the COM row searches every file that
      // reaches it for a notice, with or without -r, and takes it by that.
      {"NoticeInUnknownBytes",
       Bytes().Raw({0x01, 0x02, 0x03}).PadTo(100).Text("KAVDATA.BIN").Byte(0).Text(kNotice)
           .Byte(0).PadTo(200).data,
       " Binär - \"KAVDATA.BIN (c)1995 Example Corp.\"",
       " Binary - \"KAVDATA.BIN (c)1995 Example Corp.\""},
      {"NoticeInUnknownBytesSearched",
       Bytes().Raw({0x01, 0x02, 0x03}).PadTo(100).Text("KAVDATA.BIN").Byte(0).Text(kNotice)
           .Byte(0).PadTo(200).data,
       " Binär - \"KAVDATA.BIN (c)1995 Example Corp.\"",
       " Binary - \"KAVDATA.BIN (c)1995 Example Corp.\"", {"-r"}},
      // A notice word with nothing but text before it in its block is no
      // notice, and a text without a blank is no header notice: the dump
      // stays.
      {"UnknownNoticeAtStartSearched",
       Bytes().Text("CopyrightKavelin").Fill(60, 'k').Raw({0x01, 0x00}).PadTo(100).data,
       " -- Unbek.Dateiart: \"43 6F 70 79 72 69 67 68 74  Länge:100\"",
       " -- Unknown filetype: \"43 6F 70 79 72 69 67 68 74  Len:100\"", {"-r"}},
  };
}

// Value-parameterised fixture with no state of its own; each instance reads its RowCase through
// GetParam.
class SignatureRow : public ::testing::TestWithParam<RowCase> {};

// Both editions run on the same tree and arguments; standard error is compared only for the German
// run.
TEST_P(SignatureRow, GivesItsResultInBothEditions) {
  const RowCase& row = GetParam();
  TempTree tree;
  // The file must be named a.bin, because ResultFields looks for the padded name column of that
  // name.
  tree.Write("a.bin", row.bytes);
  // Copied, so the row's options stay unchanged when the file name is appended after them.
  std::vector<std::string> args = row.options;
  args.push_back("a.bin");

  // A read past the end shows as an error line: the run ends with 2.
  const bool error = row.german.find("---DOS-Fehler") != std::string::npos;
  // The read error wins over the unknown marker. RtfShort expects 2, UnknownShort expects 1, and
  // Tiff expects 0.
  const int exitCode = error ? 2 : row.german.starts_with(" -- Unbek.Dateiart:") ? 1 : 0;

  RunResult german = RunProgram(kGerman, args, tree.root);
  // Cp850 turns the UTF-8 expectation into the output's encoding, so texts such as "Länge" or
  // "Geräusch" compare byte for byte.
  EXPECT_EQ(ResultFields(german.out), Cp850(row.german));
  EXPECT_EQ(german.exitCode, exitCode);
  // The message names the canonical tree root plus "/a.bin", so a temporary directory reached
  // through a symbolic link still matches; without the error, standard error must be empty.
  EXPECT_EQ(german.err, error ? "kavelin: " + fs::canonical(tree.root).string() +
                                    "/a.bin: unexpected end of file\n"
                              : "");
  RunResult english = RunProgram(kEnglish, args, tree.root);
  // The explicit English text is used when present; only an empty one falls back to EnglishOf on
  // the German fields.
  EXPECT_EQ(ResultFields(english.out),
            Cp850(row.english.empty() ? EnglishOf(row.german) : row.english));
  EXPECT_EQ(english.exitCode, exitCode);
}

// Every fixture cut short at many lengths, all in one tree and one run with
// -r: each file gets its line, each error line its line on standard error,
// and the run ends normally (with the exit code of errors).
TEST(SignatureTableRun, CutFixturesEndCleanly) {
  // All cut files share one tree, and the counter both numbers the names and, at the end, gives
  // the number of file lines expected.
  TempTree tree;
  int files = 0;
  for (const RowCase& row : SignatureRows()) {
    // Lengths at or beyond a fixture's size are skipped, so every file is a strict prefix of its
    // fixture; the five-byte "GIF89" yields cuts 1 to 4 only.
    for (std::size_t cut : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 20, 24, 25, 30,
                            64, 107, 119, 120, 121, 200, 230, 300, 1033}) {
      if (cut >= row.bytes.size()) continue;
      ++files;
      // "t%05d.cut" needs 10 characters for five digits; the 32-byte buffer leaves room even if
      // the count ever grows beyond five digits.
      char name[32];
      std::snprintf(name, sizeof name, "t%05d.cut", files);
      // The view avoids copying the whole fixture before taking its first cut bytes.
      tree.Write(name, std::string_view(row.bytes).substr(0, cut));
    }
  }
  // One German run with -r covers every cut file, so any file that stopped the run early would
  // show up as missing lines below.
  RunResult run = RunProgram(kGerman, {"-r", "*.cut"}, tree.root);
  std::size_t errors = 0;
  // Each occurrence of the error marker in standard output is counted; each must be matched by
  // exactly one newline-ended message on standard error.
  for (std::size_t at = run.out.find("---DOS-Fehler"); at != std::string::npos;
       at = run.out.find("---DOS-Fehler", at + 1)) {
    ++errors;
  }
  // Without any read error the run is expected to end with 1, because the cut set holds unknown
  // files; any read error makes it 2.
  EXPECT_EQ(run.exitCode, errors > 0 ? 2 : 1);
  EXPECT_EQ(static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n')), errors);
  std::size_t lines = 0;
  // Every file line begins with CR LF and the "t" of its cut name; the directory header begins
  // with "***" and the totals with a blank, so neither is counted.
  for (std::size_t at = run.out.find("\r\nt"); at != std::string::npos;
       at = run.out.find("\r\nt", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(files));
  // The last line of the run must be the unknown-file total; on failure, the last 200 bytes of the
  // output are printed.
  EXPECT_TRUE(run.out.ends_with(" unbekannte Dateien\r\n")) << run.out.substr(run.out.size() - 200);
}

// SignatureRows is called once here to supply the parameter list; each test takes its name from
// the row.
INSTANTIATE_TEST_SUITE_P(Rows, SignatureRow, ::testing::ValuesIn(SignatureRows()),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                           return info.param.name;
                         });

// Every row's file as a seed of the fuzzer.
KAVELIN_FUZZ_SEEDS(SignatureRowSeeds) {
  // Each seed file is named "row-" plus the case name and holds the row's unmodified bytes.
  for (const RowCase& row : SignatureRows()) WriteFuzzSeed("row-" + row.name, 0, row.bytes);
}

// The whole output of one file of the given bytes, run with the options.
struct WholeRun {
  std::string german;
  std::string english;
  // Start at -1 until RunBoth fills them from the real runs.
  int germanExit = -1;
  int englishExit = -1;
  // The canonical path of the tree root, needed to build the expected directory header.
  std::string dir;
};

// Taking the options by value lets the file name be appended without changing the caller's list;
// both runs use the same tree and arguments.
WholeRun RunBoth(std::string_view bytes, std::vector<std::string> options) {
  TempTree tree;
  tree.Write("a.bin", bytes);
  options.push_back("a.bin");
  RunResult german = RunProgram(kGerman, options, tree.root);
  RunResult english = RunProgram(kEnglish, options, tree.root);
  // fs::canonical needs the directory to exist, so the path is taken here, while the tree is still
  // in scope.
  return {german.out, english.out, german.exitCode, english.exitCode,
          fs::canonical(tree.root).string()};
}

std::string DirectoryHeader(const std::string& dir, const std::string& summary) {
  // For dir "/tmp/x" and summary "1 Datei - 200 Byte", this gives "\r\n*** /tmp/x *** 1 Datei -
  // 200 Byte\r\n".
  return "\r\n*** " + dir + " *** " + summary + "\r\n";
}

// A file that no signature knows but that holds a notice is taken by the
// COM row with its notice (no category of its own), and is no unknown file.
TEST(SignatureTableRun, NoticeTakesAFileThatNoSignatureKnows) {
  // The same 200 bytes as the NoticeInUnknownBytes row, so the line and the whole output are
  // checked together.
  const std::string bytes = Bytes().Raw({0x01, 0x02, 0x03}).PadTo(100).Text("KAVDATA.BIN").Byte(0)
                                .Text(kNotice).Byte(0).PadTo(200).data;
  WholeRun run = RunBoth(bytes, {"-r"});
  // Exit 0, because the notice makes the file a known one; no "unknown files" total appears.
  EXPECT_EQ(run.germanExit, 0);
  // Only the pieces with non-ASCII characters go through Cp850; the ASCII pieces are the same in
  // both encodings.
  EXPECT_EQ(run.german,
            Opening(kGerman) + DirectoryHeader(run.dir, "1 Datei - 200 Byte") + kNameColumn +
                Cp850(" Binär - \"KAVDATA.BIN (c)1995 Example Corp.\"\r\n") + kRule +
                Cp850(" 1 Datei mit 200 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
                " 1 Datei mit 200 Bytes in 1 Verzeichnis untersucht\r\n");
  EXPECT_EQ(run.englishExit, 0);
  // The English output is all ASCII, so it is compared without conversion.
  EXPECT_EQ(run.english,
            Opening(kEnglish) + DirectoryHeader(run.dir, "1 File - 200 Byte") + kNameColumn +
                " Binary - \"KAVDATA.BIN (c)1995 Example Corp.\"\r\n" + kRule +
                " 1 file with 200 bytes in 1 directory found\r\n"
                " 1 file with 200 bytes in 1 directory scanned\r\n");
}

// The play time of an animation goes into the totals.
TEST(SignatureTableRun, AnimatorPlayTimeInTheSummary) {
  // The header is 128 bytes long, which the directory header and the totals report as the file
  // size.
  WholeRun run = RunBoth(AnimatorHeader(0xAF11, 100, 320, 200, 8, 5), {});
  EXPECT_EQ(run.germanExit, 0);
  // The German totals gain a play-time line with the same 7 seconds as the file line.
  EXPECT_EQ(run.german,
            Opening(kGerman) + DirectoryHeader(run.dir, "1 Datei - 128 Byte") + kNameColumn +
                " Grafik - Video-Autodesk Animator (FLI)320*200 256 Farb.7s 100 Frames\r\n" +
                kRule + Cp850(" 1 Datei mit 128 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
                " 1 Datei mit 128 Bytes in 1 Verzeichnis untersucht\r\n"
                " Film/Krach-Spieldauer 7 Sekunden\r\n");
  EXPECT_EQ(run.englishExit, 0);
  // The English file line keeps "Farb." and "Frames", because EnglishOf replaces only the category
  // word.
  EXPECT_EQ(run.english,
            Opening(kEnglish) + DirectoryHeader(run.dir, "1 File - 128 Byte") + kNameColumn +
                " Graphics - Video-Autodesk Animator (FLI)320*200 256 Farb.7s 100 Frames\r\n" +
                kRule + " 1 file with 128 bytes in 1 directory found\r\n"
                " 1 file with 128 bytes in 1 directory scanned\r\n"
                " Movie/Sound-playtime 7 seconds\r\n");
}

// An inline report prints its own words; nothing follows on the line.
TEST(SignatureTableRun, InlineGifReportWholeOutput) {
  // Only five bytes, yet the run ends with 0 and no read error, unlike the short RTF and help-file
  // rows; only the German output is compared.
  WholeRun run = RunBoth("GIF89", {});
  EXPECT_EQ(run.germanExit, 0);
  EXPECT_EQ(run.german,
            Opening(kGerman) + DirectoryHeader(run.dir, "1 Datei - 5 Byte") + kNameColumn +
                " Grafik - Grafic Interchange Format 89a (GIF) 65278*65278, 7 bit/pix\r\n" + kRule +
                Cp850(" 1 Datei mit 5 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
                " 1 Datei mit 5 Bytes in 1 Verzeichnis untersucht\r\n");
}

// Several unknown files, with -r: each counts exactly once.
TEST(SignatureTableRun, UnknownFilesCountOnceEach) {
  // Three files: a two-byte and a 120-byte file with no known signature, and "GIF87a". The test
  // expects exactly two unknown files, so the short GIF file must not be counted as one.
  TempTree tree;
  tree.Write("a.bin", Bytes().Raw({0x41, 0x01}).data);
  tree.Write("b.bin", Bytes().Raw({0x01, 0x02, 0x03}).PadTo(120).data);
  tree.Write("c.bin", "GIF87a");
  RunResult run = RunProgram(kGerman, {"-r", "*.bin"}, tree.root);
  // Unknown files without any read error give exit code 1.
  EXPECT_EQ(run.exitCode, 1);
  // Printing the whole output on failure shows which files were counted as unknown.
  EXPECT_TRUE(run.out.ends_with(" Davon 2 unbekannte Dateien\r\n")) << run.out;
}

}  // namespace
}  // namespace kavelin::e2e
