#include "unpack/extract.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/directory.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/remove_tree.h"
#include "platform/run_directory.h"
#include "run/run_state.h"
#include "support/error_text.h"
#include "support/io_error.h"
#include "support/output.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::unpack {

using support::InDirectory;

namespace {

using support::Write;

constexpr int kMaxTempNumber = 999;
constexpr char kTempStem[] = "$KAVELIN.";
constexpr char kConfigName[] = "Kavelin.cfg";
constexpr std::size_t kReadBlock = 4096;
// A line of what an unpacker prints is cut here.
constexpr std::size_t kOutputLineLimit = 4096;

std::string configFileOverride;

// Archives being unpacked around the current one.
int extractDepth = 0;

// What the unpackers of the run have left so far, for the run's bounds.
struct RunTally {
  std::int64_t runs = 0;
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};
RunTally runTally;

// The bounds in force: the command line, else Kavelin.cfg, else these.
struct Limits {
  std::int64_t timeSeconds = 600;
  std::int64_t fileBytes = std::int64_t{16} << 30;
  std::int64_t totalBytes = std::int64_t{64} << 30;
  std::int64_t totalFiles = 1'000'000;
  std::int64_t runs = 100'000;
  std::int64_t reserveBytes = -1;  // 1 GiB, or 5 % of a smaller file system
};

// Kavelin.cfg's bounds are read once per run, at the first archive; the
// missing configuration is told once per run.
Limits resolvedLimits;
bool limitsResolved = false;
bool toldNoConfig = false;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The base of the temporary directories, absolute: a relative $TMP is taken
// from the directory where the run began.
Text TempBase() {
  Text base = platform::EnvironmentText("TMP");
  if (base.empty()) base = platform::EnvironmentText("TEMP");
  if (base.empty()) base = "/tmp";
  if (base.front() != '/') {
    int error = 0;
    Text current = platform::CurrentDirectory(error);
    if (error == 0) base = InDirectory(current, base);
  }
  return base;
}

// Every line of Kavelin.cfg, comments left out, handed to take until it
// returns true. False when the file cannot be opened, which is reported
// when asked for.
template <typename Take>
bool ReadConfigLines(const std::string& fileName, bool reportFailure, Take take) {
  platform::FileHandle file;
  const int opened = platform::OpenReadOnly(fileName, file);
  if (opened != 0 && !reportFailure) {
    platform::TakeLastFailure();  // no later report may take it for its own
    return false;
  }
  support::SetIoError(opened);
  if (run::ReportIoError("Configuration:" + fileName) != 0) return false;
  Text pending;  // what was read and not yet taken as lines
  std::vector<char> block(kReadBlock);
  bool done = false;
  bool atEnd = false;
  auto offer = [&take](Text line) {
    // Lines end with LF or CR LF; the last line counts without an end too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == ';') return false;
    return take(line);
  };
  while (!done && !atEnd) {
    std::size_t got = 0;
    atEnd = platform::ReadFile(file, block.data(), block.size(), got) != 0 || got == 0;
    pending.append(block.data(), got);
    std::size_t start = 0;
    for (std::size_t end; !done && (end = pending.find('\n', start)) != Text::npos; start = end + 1) {
      done = offer(pending.substr(start, end - start));
    }
    pending.erase(0, start);
    if (!done && atEnd && !pending.empty()) done = offer(pending);
  }
  platform::CloseFile(file);
  return true;
}

// The settings lines of Kavelin.cfg ("set NAME VALUE") for the bounds the
// command line left open; read once, at the first archive.
Limits ResolveLimits(const model::Options& options) {
  Limits& limits = resolvedLimits;
  if (limitsResolved) return limits;
  limitsResolved = true;
  struct Setting {
    std::string_view name;
    std::int64_t model::ExtractLimits::*given;
    std::int64_t Limits::*value;
  };
  static constexpr Setting kSettings[] = {
      {"time-limit", &model::ExtractLimits::timeSeconds, &Limits::timeSeconds},
      {"file-size-limit", &model::ExtractLimits::fileBytes, &Limits::fileBytes},
      {"extract-bytes-limit", &model::ExtractLimits::totalBytes, &Limits::totalBytes},
      {"extract-files-limit", &model::ExtractLimits::totalFiles, &Limits::totalFiles},
      {"unpacker-runs-limit", &model::ExtractLimits::runs, &Limits::runs},
      {"free-space-reserve", &model::ExtractLimits::reserveBytes, &Limits::reserveBytes},
  };
  const std::string fileName = ConfigFileName();
  if (!fileName.empty()) {
    // A file that cannot be read is told once, where the unpacker's line is
    // looked for.
    ReadConfigLines(fileName, false, [&fileName](const Text& line) {
      std::string_view rest = TrimBlanks(line);
      if (!rest.starts_with("set") || rest.size() < 4 || !IsBlank(rest[3])) return false;
      rest = TrimBlanks(rest.substr(4));
      for (const Setting& setting : kSettings) {
        if (!rest.starts_with(setting.name) || rest.size() <= setting.name.size() ||
            !IsBlank(rest[setting.name.size()])) {
          continue;
        }
        std::int64_t value = 0;
        if (support::ParseAmount(TrimBlanks(rest.substr(setting.name.size())), value)) {
          limits.*setting.value = value;
        } else {
          support::WriteErrorLine(fileName + ": wrong value: " + Text(TrimBlanks(line)));
          run::errorReported = true;
        }
      }
      return false;
    });
  }
  const model::ExtractLimits& given = options.extractLimits;
  for (const Setting& setting : kSettings) {
    if (given.*setting.given >= 0) limits.*setting.value = given.*setting.given;
  }
  return limits;
}

// A bound of the run that is reached: its text, the words of standard
// error (English in both editions, as every message there) and its figure.
bool RunLimitReached(const Limits& limits, std::string_view& text, std::string_view& errorText,
                     std::int64_t& figure) {
  if (limits.runs > 0 && runTally.runs >= limits.runs) {
    text = texts::RunLimitRuns;
    errorText = " unpacker runs";
    figure = limits.runs;
  } else if (limits.totalFiles > 0 && runTally.files >= limits.totalFiles) {
    text = texts::RunLimitFiles;
    errorText = " extracted files";
    figure = limits.totalFiles;
  } else if (limits.totalBytes > 0 && runTally.bytes >= limits.totalBytes) {
    text = texts::RunLimitBytes;
    errorText = " extracted bytes";
    figure = limits.totalBytes;
  } else {
    return false;
  }
  return true;
}

// The name under which the unpacker gets the archive: the archive's own,
// with every byte that an unpacker could read as a pattern or an option
// ("*", "?", "[", "\\", blanks, control bytes, a leading "-" or ".") made
// "_", so that an unpacker that names its output after the archive (a
// single compressed file) still gives the file its name. It keeps or gets
// a plain extension (letters and digits, up to 8): some unpackers add one
// of their own to a name without one; the kind's key serves then.
Text HandedName(std::string_view name, std::string_view key) {
  constexpr std::size_t kLongest = 200;
  auto plain = [](std::string_view text) {
    return !text.empty() && text.size() <= 8 && std::all_of(text.begin(), text.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
  };
  Text handed;
  for (char c : name.substr(0, kLongest)) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '+' || c == '-' || byte >= 0x80;
    handed.push_back(kept ? c : '_');
  }
  if (!handed.empty() && (handed.front() == '.' || handed.front() == '-')) handed.front() = '_';
  if (handed.empty()) handed = "archive";
  std::size_t dot = handed.rfind('.');
  if (dot == Text::npos || !plain(std::string_view(handed).substr(dot + 1))) {
    handed += '.';
    handed += plain(key) ? key : std::string_view("archive");
  }
  return handed;
}

// Takes the pending error; when there was one, it stands at the end of the
// archive's line, and standard error tells it once that line has ended.
int NoteError(model::Report& report, std::string_view context, const Text& shownArchive) {
  support::IoFailure failure = support::TakeIoFailure();
  if (failure.code == 0) return 0;
  report.errorText = support::ErrorLine(failure.code, context);
  support::WriteErrorLineAtLineEnd(support::SystemMessage(failure, shownArchive));
  run::errorReported = true;
  return failure.code;
}

// Makes the link through which the unpacker gets the archive, in a
// directory of its own beside the unpacker's; a failure is noted on the
// archive's line. Returns the error code.
int HandOver(model::Report& report, const Text& shownArchive, const Text& archiveName,
             const Text& handedDir, const Text& handedName) {
  support::SetIoError(platform::MakePrivateDirectory(handedDir));
  if (NoteError(report, "md" + handedDir, shownArchive) != 0) return 1;
  support::SetIoError(platform::MakeLink(archiveName, handedName));
  return NoteError(report, "ln:" + handedName, shownArchive);
}

// What an unpacker prints reaches the output a line at a time, through the
// same masking of control bytes as every other line; under --json, where
// standard output carries records only, standard error gets it.
struct UnpackerOutput {
  Text program;
  Text line;

  void Take(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\n') {
        Flush();
      } else if (line.size() < kOutputLineLimit) {
        line.push_back(c);
      }
    }
  }
  void Flush() {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (support::TextSilent()) {
      support::WriteErrorLine(program + ": " + line);
    } else {
      Write(line);
      support::WriteLine();
    }
    line.clear();
  }
  void End() {
    if (!line.empty()) Flush();
  }
};

void TakeOutput(void* context, std::string_view bytes) {
  static_cast<UnpackerOutput*>(context)->Take(bytes);
}

// Tells of a bound reached: on its own line and on standard error; the run
// then ends with exit code 2, as after any error.
void TellStopped(std::string_view text, std::int64_t figure, std::string_view end,
                 const Text& archive) {
  Write(text);
  Write(support::GroupedNumber(figure));
  Write(end);
  support::WriteLine();
  support::WriteErrorLine(archive + ": extraction stopped at a bound");
  run::errorReported = true;
}

// An unpacker that ended by itself with an error, was ended by a signal
// not of Kavelin's, or left nothing at all: told on a line of its own and
// on standard error; the run then ends with exit code 2. Whatever it did
// leave is examined all the same.
void TellFailure(const platform::ProgramRun& started, const platform::TreeTally& tally,
                 const Text& program, const Text& archive) {
  Text line(texts::UnpackerFailed);
  line += program;
  Text error = archive + ": " + program;
  if (started.signal != 0) {
    line += texts::UnpackerSignalled;
    line += support::IntText(started.signal);
    error += " was ended by signal " + support::IntText(started.signal);
  } else if (started.exitStatus != 0) {
    line += texts::UnpackerExited;
    line += support::IntText(started.exitStatus);
    error += " exited with status " + support::IntText(started.exitStatus);
  } else if (tally.listed && tally.entries == 0) {
    line += texts::UnpackerLeftNothing;
    error += " left nothing";
  } else {
    return;
  }
  Write(line);
  support::WriteLine();
  support::WriteErrorLine(error);
  run::errorReported = true;
}

// What a removal left: the directory itself named in full, what was in it
// by its name ("Rm:" a file, "RmDir:" a directory); standard error gets the
// full path of each.
void ReportLeftBehind(const Text& directory, const std::vector<platform::RemoveFailure>& failures) {
  for (const platform::RemoveFailure& left : failures) {
    bool top = left.path == directory;
    Text name = top ? left.path : left.path.substr(left.path.rfind('/') + 1);
    platform::ErrorSite site = left.directory ? platform::ErrorSite::Directory
                                              : platform::ErrorSite::File;
    support::SetIoError(platform::MapErrnoAt(left.error, site, left.path));
    run::ReportIoError((left.directory ? "RmDir:" : "Rm:") + name);
  }
}

}  // namespace

std::string ConfigFileName() {
  if (!configFileOverride.empty()) return configFileOverride;
  const std::string own = platform::ProgramDirectory();
  if (!own.empty()) return InDirectory(own, kConfigName);
#ifdef KAVELIN_INSTALLED_CONFIG
  // The system cannot tell where the program lies: the installed one.
  if (platform::FileExists(KAVELIN_INSTALLED_CONFIG)) return KAVELIN_INSTALLED_CONFIG;
#endif
  return std::string();
}

void SetConfigFileName(std::string name) { configFileOverride = std::move(name); }

void ResetExtraction() {
  configFileOverride.clear();
  extractDepth = 0;
  runTally = RunTally{};
  resolvedLimits = Limits{};
  limitsResolved = false;
  toldNoConfig = false;
}

Text FillInNames(std::string_view text, std::string_view archiveName, std::string_view tempName) {
  Text result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'a' || text[i + 1] == 't')) {
      result += text[i + 1] == 'a' ? archiveName : tempName;
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

UnpackerCommand SplitConfigLine(std::string_view line, std::string_view archiveName,
                                std::string_view tempName) {
  UnpackerCommand command;
  std::size_t bang = line.find('!');
  std::string_view program = line.substr(0, bang);
  std::size_t hash = program.find('#');
  if (hash != std::string_view::npos) program.remove_prefix(hash + 1);
  command.program = FillInNames(TrimBlanks(program), archiveName, tempName);
  if (bang == std::string_view::npos) return command;

  std::string_view rest = line.substr(bang + 1);
  command.argumentText = FillInNames(rest, archiveName, tempName);
  std::size_t at = 0;
  while (at < rest.size()) {
    while (at < rest.size() && IsBlank(rest[at])) ++at;
    std::size_t end = at;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    if (end > at) command.arguments.push_back(FillInNames(rest.substr(at, end - at), archiveName, tempName));
    at = end;
  }
  return command;
}

Text MakeTempDir() {
  std::string privateDir;
  if (int code = platform::MakeRunDirectory(TempBase(), privateDir); code != 0) {
    support::SetIoError(code);
    run::ReportIoError("md" + TempBase());
    return Text();
  }
  // Nobody else can make a name in the private directory: the names in
  // use are those of the extractions around this one (and of -xb).
  for (int n = 1; n <= kMaxTempNumber; ++n) {
    Text name = InDirectory(privateDir, kTempStem + support::IntText(n));
    int code = platform::MakePrivateDirectory(name);
    if (code == 0) return name;
    if (code == platform::kAlreadyExists) continue;
    support::SetIoError(code);
    run::ReportIoError("md" + name);
    return Text();
  }
  return Text();
}

Text FindConfigLine(std::string_view lookupKey) {
  const std::string fileName = ConfigFileName();
  if (fileName.empty()) return Text();
  const Text upperKey = support::UpperText(lookupKey);
  Text found;
  ReadConfigLines(fileName, true, [&](const Text& line) {
    if (support::UpperText(line).find(upperKey) == Text::npos) return false;
    found = line;
    return true;
  });
  return found;
}

void DeleteTree(const Text& directory) { ReportLeftBehind(directory, platform::RemoveTree(directory)); }

void EndExtraction() {
  const std::string privateDir = platform::RunDirectory();
  ReportLeftBehind(privateDir, platform::EndRunDirectory());
}

void UnpackArchive(model::Report& report, const Text& dir, const Text& name,
                   const model::Options& options, const TreeWalk& walkTree) {
  if (!options.extract || !report.unpack) return;
  const model::UnpackRequest& request = *report.unpack;
  const std::string_view configKey = request.configKey;
  const Text shownArchive = dir + name;
  if (extractDepth >= kMaxExtractDepth) {
    support::AppendItem(report.note, ", ", texts::NestedTooDeep);
    return;
  }
  // Without a Kavelin.cfg that the system leads to, nothing is unpacked:
  // said once, on standard error.
  if (ConfigFileName().empty()) {
    if (!toldNoConfig) {
      toldNoConfig = true;
      support::WriteErrorLineAtLineEnd(
          "Kavelin.cfg: the program's own directory cannot be told (no /proc) and no installed "
          "Kavelin.cfg was found; -x unpacks nothing");
      run::errorReported = true;
    }
    return;
  }
  const Limits limits = ResolveLimits(options);
  platform::KeepRunDirectory(options.keepExtracted);
  {
    std::string_view text;
    std::string_view errorText;
    std::int64_t figure = 0;
    if (RunLimitReached(limits, text, errorText, figure)) {
      Text note(texts::RunLimitPrefix);
      note += support::GroupedNumber(figure);
      note += text;
      support::AppendItem(report.note, ", ", note);
      support::WriteErrorLineAtLineEnd(shownArchive + ": not extracted, the run's limit of " +
                                       support::IntText(figure) + Text(errorText) + " is reached");
      run::errorReported = true;
      return;
    }
  }
  // The archive's directory, where the walk goes on afterwards.
  Text saved = dir;
  if (saved.size() > 1 && saved.back() == '/') saved.pop_back();
  const Text temp = MakeTempDir();
  if (temp.empty()) return;

  const Text lookupKey = Text(configKey) + "#";
  const Text line = FindConfigLine(lookupKey);
  const Text archiveName = InDirectory(saved, name);
  // The unpacker gets the archive through a link of ours beside its
  // directory, under a name that no unpacker reads as a pattern.
  const Text handedDir = temp + ".in";
  const Text handedName = InDirectory(handedDir, HandedName(name, configKey));
  const Text tempName = InDirectory(temp, name);

  if (line.find('!') == Text::npos) {
    Write(texts::ConfigLineError);
    Write(lookupKey);
    Write(texts::ConfigBangMissing);
    Write(FillInNames(line, archiveName, tempName));
    support::WriteLine();
  } else if (!platform::SameFile(request.device, request.inode, archiveName)) {
    // Another file stands under the archive's name now: it is not the one
    // that was examined, and it is not handed over.
    support::AppendItem(report.note, ", ", texts::ArchiveReplaced);
  } else if (HandOver(report, shownArchive, archiveName, handedDir, handedName) != 0) {
    // Without the link there is nothing to hand over; its error stands at
    // the end of the archive's line.
  } else {
    UnpackerCommand command = SplitConfigLine(line, handedName, tempName);
    support::WriteLine();
    Write(texts::ExtractingWith);
    Write(command.program);
    Write(texts::ExtractingInto);
    Write(temp);
    Write(" ... ----");
    support::WriteLine();

    // What was written comes first; the keyboard stays watched meanwhile
    // (the unpacker has no terminal), so Escape ends the run as ever.
    support::FlushOutput();
    platform::ProgramBounds bounds;
    bounds.timeLimitSeconds = static_cast<int>(std::min<std::int64_t>(limits.timeSeconds, 1 << 30));
    bounds.fileSizeLimit = limits.fileBytes;
    bounds.freeSpaceReserve = limits.reserveBytes;
    bounds.freeInodeReserve = -1;
    UnpackerOutput output{command.program, Text()};
    ++runTally.runs;
    const platform::ProgramRun started =
        platform::RunProgram(command.program, command.arguments, temp, bounds, TakeOutput, &output,
                             run::PollAbortKey);
    output.End();
    platform::TreeTally tally;
    if (started.startCode == 0) {
      // Set-uid and set-gid bits go before anything is examined; what came
      // out counts for the run's bounds.
      tally = platform::SettleUnpackedTree(temp);
      runTally.files += tally.files;
      runTally.bytes += tally.bytes;
    }
    platform::ProgramEnd end = started.end;
    // A file cut at the limit by the system, where the unpacker lived on.
    if (end == platform::ProgramEnd::Ended && limits.fileBytes > 0 && tally.largest >= limits.fileBytes) {
      end = platform::ProgramEnd::FileSizeLimit;
    }
    switch (end) {
      case platform::ProgramEnd::TimeLimit:
        TellStopped(texts::StoppedAtTime, limits.timeSeconds, texts::StoppedAtTimeEnd, shownArchive);
        break;
      case platform::ProgramEnd::FileSizeLimit:
        TellStopped(texts::StoppedAtFileSize, limits.fileBytes, texts::StoppedAtFileSizeEnd,
                    shownArchive);
        break;
      case platform::ProgramEnd::SpaceReserve:
        TellStopped(texts::StoppedAtReserve, platform::ReserveBytes(temp, limits.reserveBytes),
                    texts::StoppedAtReserveEnd, shownArchive);
        break;
      case platform::ProgramEnd::Ended:
        TellFailure(started, tally, command.program, shownArchive);
        break;
      default:
        break;
    }
    support::FlushOutput();
    Write(texts::Extracted);
    support::WriteLine();

    if (started.startCode == 0) {
      // An archive may have taken the owner's rights on its top directory
      // away (a "./" entry): they are given back first.
      platform::DirectoryMark unpacked;
      support::SetIoError(platform::OpenOwnDirectory(temp, unpacked));
      if (NoteError(report, temp, shownArchive) == 0) {
        ++extractDepth;
        walkTree(unpacked, shownArchive);
        --extractDepth;
      }
      platform::ReleaseMark(unpacked);
    } else {
      Write(" -- Exec.-Error:");
      Write(support::IntText(started.startCode));
      Write(" ");
      Write(command.program);
      Write(command.argumentText);
      support::WriteLine();
      // An error of the run: standard error tells it the Linux way.
      Text message = command.program + ": ";
      message += started.startError != 0 ? std::strerror(started.startError) : "cannot be started";
      support::WriteErrorLine(message);
      run::errorReported = true;
    }
  }

  // The link goes in any case (also with -xb): it is no unpacked file.
  if (platform::FileExists(handedDir)) DeleteTree(handedDir);

  if (!options.keepExtracted) {
    Write(texts::DeletingTemp);
    Write(temp);
    Write(texts::DeletingTempEnd);
    support::WriteLine();
    DeleteTree(temp);
  }

  Write(texts::BackIn);
  Write(saved);
  Write("-----");
  run::ReportIoError(saved);
}

}  // namespace kavelin::unpack
