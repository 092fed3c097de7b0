#include "archive/extract.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/directory.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/remove_tree.h"
#include "platform/terminal.h"
#include "run/run_state.h"
#include "support/error_text.h"
#include "support/io_error.h"
#include "support/output.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

using support::InDirectory;

namespace {

using support::Write;

constexpr int kMaxTempNumber = 999;
constexpr char kTempStem[] = "$KAVELIN.";
constexpr char kConfigName[] = "Kavelin.cfg";
constexpr std::size_t kReadBlock = 4096;

std::string configFileOverride;

// Archives being unpacked around the current one.
int extractDepth = 0;

// The temporary directories of the extractions in progress, outermost
// first. A run that ends in the middle (the abort key, a closed pipe as with
// "kavelin -x * | head") takes them along, unless -xb keeps them.
std::vector<Text> unpacking;

void RemoveUnfinished() {
  if (!run::runOptions.keepExtracted) {
    for (auto it = unpacking.rbegin(); it != unpacking.rend(); ++it) platform::RemoveTree(*it);
  }
  unpacking.clear();
}

struct Unpacking {
  explicit Unpacking(const Text& temp) {
    static const bool registered =
        std::atexit(RemoveUnfinished) == 0 && std::at_quick_exit(RemoveUnfinished) == 0;
    (void)registered;
    unpacking.push_back(temp);
  }
  ~Unpacking() { unpacking.pop_back(); }
  Unpacking(const Unpacking&) = delete;
  Unpacking& operator=(const Unpacking&) = delete;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The base of the temporary directories, absolute: a relative $TMP would
// name another place once the walk has moved into a directory.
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

// The directory is left as it was when a step fails; nothing more can be
// done about it, and the walk goes on in the saved directory.
void ReturnQuietly(const Text& saved) { platform::ChangeDirectory(saved); }

}  // namespace

std::string ConfigFileName() {
  if (!configFileOverride.empty()) return configFileOverride;
  return InDirectory(platform::ProgramDirectory(), kConfigName);
}

void SetConfigFileName(std::string name) { configFileOverride = std::move(name); }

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
  Text base = TempBase();
  for (int n = 1; n <= kMaxTempNumber; ++n) {
    Text name = InDirectory(base, kTempStem + support::IntText(n));
    int code = platform::MakePrivateDirectory(name);
    if (code == 0) return name;
    if (code == platform::kAlreadyExists) continue;
    support::SetIoError(code);
    support::ReportIoError("md" + name);
    return Text();
  }
  return Text();  // all names in use: extraction is skipped without a word
}

Text FindConfigLine(std::string_view lookupKey) {
  std::string fileName = ConfigFileName();
  platform::FileHandle file;
  support::SetIoError(platform::OpenReadOnly(fileName, file));
  if (support::ReportIoError("Configuration:" + fileName) != 0) return Text();

  const Text upperKey = support::UpperText(lookupKey);
  // Lines end with LF or CR LF; the last line counts without an end too.
  auto candidate = [&upperKey](Text line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool comment = !line.empty() && line.front() == ';';
    return !comment && support::UpperText(line).find(upperKey) != Text::npos ? line : Text();
  };
  Text found;
  Text pending;  // what was read and not yet taken as lines
  std::vector<char> block(kReadBlock);
  bool atEnd = false;
  while (found.empty() && !atEnd) {
    std::size_t got = 0;
    atEnd = platform::ReadFile(file, block.data(), block.size(), got) != 0 || got == 0;
    pending.append(block.data(), got);
    std::size_t start = 0;
    for (std::size_t end; found.empty() && (end = pending.find('\n', start)) != Text::npos;
         start = end + 1) {
      found = candidate(pending.substr(start, end - start));
    }
    pending.erase(0, start);
    if (found.empty() && atEnd && !pending.empty()) found = candidate(pending);
  }
  platform::CloseFile(file);
  return found;
}

void DeleteTree(const Text& directory) {
  for (const platform::RemoveFailure& left : platform::RemoveTree(directory)) {
    // The directory itself is named in full, what was in it by its name.
    bool top = left.path == directory;
    Text name = top ? left.path : left.path.substr(left.path.rfind('/') + 1);
    platform::ErrorSite site = left.directory ? platform::ErrorSite::Directory
                                              : platform::ErrorSite::File;
    support::SetIoError(platform::MapErrnoAt(left.error, site, left.path));
    support::ReportIoError((left.directory ? "RmDir:" : "Rm:") + name);
  }
}

void ExtractArchive(ident::FileContext& info, std::string_view configKey) {
  if (!run::runOptions.extract) return;
  if (extractDepth >= kMaxExtractDepth) {
    support::AppendItem(info.note, ", ", texts::NestedTooDeep);
    return;
  }
  int error = 0;
  const Text saved = platform::CurrentDirectory(error);
  if (error != 0) return;  // there would be no way back
  const Text temp = MakeTempDir();
  if (temp.empty()) return;
  Unpacking inProgress(temp);

  const Text lookupKey = Text(configKey) + "#";
  const Text line = FindConfigLine(lookupKey);
  const Text archiveName = InDirectory(saved, info.entry.name);
  const Text tempName = InDirectory(temp, info.entry.name);

  if (line.find('!') == Text::npos) {
    Write(texts::ConfigLineError);
    Write(lookupKey);
    Write(texts::ConfigBangMissing);
    Write(FillInNames(line, archiveName, tempName));
    support::WriteLine();
  } else {
    UnpackerCommand command = SplitConfigLine(line, archiveName, tempName);
    support::SetIoError(platform::ChangeDirectory(temp));
    support::NoteIoError(info, "ChDir:" + temp);

    support::TakeIoError();
    platform::CloseFile(info.file);
    support::WriteLine();
    Write(texts::ExtractingWith);
    Write(command.program);
    Write(texts::ExtractingInto);
    Write(temp);
    Write(" ... ----");
    support::WriteLine();

    // The unpacker writes to the same output and may ask the user: what was
    // written comes first, and the terminal is in its normal state.
    support::FlushOutput();
    platform::KeyboardPause();
    // Under --json standard output carries only records: what the unpacker
    // says goes to standard error.
    int code = platform::StartAndWait(command.program, command.arguments, temp,
                                      support::TextSilent());
    const platform::SystemFailure startFailure = platform::TakeLastFailure();
    platform::KeyboardResume();
    support::FlushOutput();
    Write(texts::Extracted);
    support::WriteLine();

    support::SetIoError(platform::ChangeDirectory(saved));
    support::NoteIoError(info, "ChDir:" + saved);
    support::SetIoError(platform::OpenReadOnly(info.entry.name, info.file));
    support::NoteIoError(info, "Reseting:" + info.entry.name);

    if (code == 0) {
      support::SetIoError(platform::ChangeDirectory(temp));
      if (support::NoteIoError(info, temp) != 0) return;
      ++extractDepth;
      run::WalkUnpackedTree(InDirectory(temp, "*.*"), info.dir + info.entry.name);
      --extractDepth;
    } else {
      Write(" -- Exec.-Error:");
      Write(support::IntText(code));
      Write(" ");
      Write(command.program);
      Write(command.argumentText);
      support::WriteLine();
      // An error of the run: standard error tells it the Linux way.
      Text message = command.program + ": ";
      message += startFailure.error != 0 ? std::strerror(startFailure.error) : "cannot be started";
      support::WriteErrorLine(message);
      run::errorReported = true;
    }
  }

  if (!run::runOptions.keepExtracted) {
    Write(texts::DeletingTemp);
    Write(temp);
    Write(texts::DeletingTempEnd);
    support::WriteLine();
    if (platform::EnterOwnDirectory(temp) != 0) {
      ReturnQuietly(saved);
      return;
    }
    DeleteTree(temp);
  }

  support::SetIoError(platform::ChangeDirectory(saved));
  Write(texts::BackIn);
  Write(saved);
  Write("-----");
  support::ReportIoError(saved);
}

}  // namespace kavelin::archive
