// Error texts (German edition) and the reporting of the pending error.
#include <gtest/gtest.h>

#include "unit/captured_output.h"

#include <filesystem>
#include <string>

#include "model/file_context.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "print/text_line.h"
#include "run/run_state.h"
#include "support/cp850.h"
#include "support/error_text.h"
#include "support/io_error.h"
#include "support/output.h"

namespace kavelin::support {
namespace {

// Listed codes give their German text, and any other code, negative ones included, gives "(No."
// and the number.
TEST(ErrorMessage, TableAndNumberForUnlistedCodes) {
  struct Case {
    int code;
    std::string_view expected;
  };
  // Texts with umlauts are compared after CP850, in the code page the messages use.
  const Case cases[] = {
      {2, "Datei nicht gefunden"},
      {3, "Pfad nicht gefunden"},
      {4, CP850("Zu viele Dateien geöffnet")},
      {18, "Keine weiteren Dateien"},
      {100, "Lesefehler von Diskette/Platte"},
      {106, CP850("Ungültiges numerisches Format")},
      {152, "Laufwerk nicht bereit"},
      {162, "Hardware-Fehler"},
      {32, "(No.32)"},
      {-206, "(No.-206)"},
      {153, "(No.153)"},  // no row for 153 and 155
      {155, "(No.155)"},
      {1, "(No.1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorMessage(c.code), c.expected) << c.code;
}

using ReportTest = CapturedOutput;

TEST_F(ReportTest, ReportTakesTheErrorAndPrintsOneLine) {
  // With nothing pending, the report returns 0 and prints nothing.
  EXPECT_EQ(run::ReportIoError("GetDir"), 0);
  EXPECT_EQ(captured, "");

  SetIoError(3);
  // This line is dropped while the error is pending, so the capture shows only the report.
  WriteLine("suppressed");
  EXPECT_EQ(run::ReportIoError("GetDir"), 3);
  // The line is "DOS-Fehler: ", the text, a blank and the context, ended by CR LF.
  EXPECT_EQ(captured, "DOS-Fehler: Pfad nicht gefunden GetDir\r\n");
  // Taken already: the second report finds nothing.
  EXPECT_EQ(run::ReportIoError("GetDir"), 0);
  EXPECT_EQ(captured, "DOS-Fehler: Pfad nicht gefunden GetDir\r\n");

  captured.clear();
  SetIoError(-206);
  // The printed line is cut at 255 characters: the 22 of "DOS-Fehler: (No.-206) " and 233 of the
  // 300 p's.
  EXPECT_EQ(run::ReportIoError(std::string(300, 'p')), -206);
  std::string line = "DOS-Fehler: (No.-206) ";
  line += std::string(255 - line.size(), 'p');
  EXPECT_EQ(captured, line + "\r\n");
}

TEST_F(ReportTest, EveryReportAlsoTellsStandardErrorWithTheSystemsText) {
  EXPECT_EQ(run::ReportIoError("GetDir"), 0);
  EXPECT_EQ(capturedErrors, "");
  EXPECT_FALSE(run::errorReported);

  std::filesystem::path missing = std::filesystem::temp_directory_path() / "kavelin_no_such_dir";
  platform::DirectoryMark held;
  // Opening a missing directory gives code 3, path not found, while standard error gets the path
  // with the system's text.
  SetIoError(platform::OpenDirectory(missing.string(), missing.string(), held));
  EXPECT_EQ(run::ReportIoError("GetDir"), 3);
  EXPECT_EQ(captured, "DOS-Fehler: Pfad nicht gefunden GetDir\r\n");
  EXPECT_EQ(capturedErrors, missing.string() + ": No such file or directory\n");
  // Only a report that found an error sets errorReported.
  EXPECT_TRUE(run::errorReported);

  // A code of the program's own, without a path: the context stands in.
  capturedErrors.clear();
  // kReadError is the program's own code and comes with no path, so the context names it on
  // standard error.
  SetIoError(kReadError);
  run::ReportIoError("FiFi");
  EXPECT_EQ(capturedErrors, "FiFi: unexpected end of file\n");
}

TEST_F(ReportTest, ANoteTellsStandardErrorOnceTheFilesLineHasEnded) {
  model::Options options;
  model::FileContext info(options);
  info.dir = "/data/";
  info.entry.name = "short.zip";
  SetIoError(info.file, kReadError);
  // With an empty context the note goes into the report only: failed is set, and standard error
  // gets nothing yet.
  info.NoteIoError("");
  EXPECT_EQ(capturedErrors, "");
  EXPECT_TRUE(info.report.failed);
  EXPECT_FALSE(run::errorReported);  // the walk tells the run
  // The file's line is begun by hand, with the name padded as the walk writes it.
  Write("short   .zip");
  print::WriteReport(info.report, options, {});
  EXPECT_EQ(captured, "short   .zip ---DOS-Fehler: Lesefehler von Diskette/Platte \r\n");
  // The note on standard error comes with the report's line and names the file by dir and name.
  EXPECT_EQ(capturedErrors, "/data/short.zip: unexpected end of file\n");
  // Ending another line does not repeat the note.
  WriteLine();
  EXPECT_EQ(capturedErrors, "/data/short.zip: unexpected end of file\n");
}

TEST_F(ReportTest, AFailedOpenReadsFileNotFound) {
  platform::FileHandle file;
  std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "kavelin_no_such_dir" / "none.exe";
  // A file in the missing directory gives code 2, file not found, where the directory itself gave
  // 3.
  SetIoError(platform::OpenReadOnly(missing.string(), file));
  EXPECT_EQ(run::ReportIoError("Reset:"), 2);
  EXPECT_EQ(captured, "DOS-Fehler: Datei nicht gefunden Reset:\r\n");
}

TEST_F(ReportTest, NoteStoresTheLineInTheErrorField) {
  model::Options options;
  model::FileContext info(options);
  info.report.errorText = "unchanged";
  // With nothing pending, the note returns 0 and the field keeps its old text.
  EXPECT_EQ(info.NoteIoError("ctx"), 0);
  EXPECT_EQ(info.report.errorText, "unchanged");

  SetIoError(info.file, kReadError);
  EXPECT_EQ(info.NoteIoError(""), kReadError);
  // The empty context leaves a trailing blank; the error is taken, and nothing is printed.
  EXPECT_EQ(info.report.errorText, "DOS-Fehler: Lesefehler von Diskette/Platte ");
  EXPECT_FALSE(IoErrorPending(info.file));
  EXPECT_EQ(captured, "");

  SetIoError(info.file, 5);
  info.NoteIoError(std::string(300, 'n'));
  // The stored line is capped at 255 characters, like the printed one.
  EXPECT_EQ(info.report.errorText.size(), 255u);
  EXPECT_EQ(info.report.errorText.substr(0, 31), "DOS-Fehler: Zugriff verweigert ");
}

// A file's pending error is its own: another file's, and the walk's, are
// untouched by it, and while it is pending the file's text is dropped.
TEST_F(ReportTest, EachFileHasItsOwnPendingError) {
  model::Options options;
  model::FileContext first(options);
  model::FileContext second(options);
  // The error is set on first's file only.
  SetIoError(first.file, kReadError);
  EXPECT_TRUE(IoErrorPending(first.file));
  EXPECT_FALSE(IoErrorPending(second.file));
  EXPECT_FALSE(IoErrorPending());
  // Text written while first's error is pending is dropped, so only "after" is left among its
  // pieces.
  first.Write("dropped");
  second.Write("kept");
  TakeIoError(first.file);
  first.Write("after");
  ASSERT_EQ(first.report.pieces.size(), 1u);
  EXPECT_EQ(first.report.pieces[0].text, "after");
  EXPECT_EQ(second.report.pieces[0].text, "kept");
}

}  // namespace
}  // namespace kavelin::support
