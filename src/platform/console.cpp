#include "platform/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace kavelin::platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Exit code of a run whose output could not be written.
constexpr int kWriteFailedExit = 2;

// What an OS/2 text console shows for the bytes 00h..1Fh: a blank for 00h,
// the symbols of the video font for the control bytes.
constexpr char16_t kControlGlyphs[32] = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};
constexpr char16_t kDeleteGlyph = u'\u2302';

// Code page 850, bytes 80h..FFh.
constexpr char16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

struct ConsoleState {
  std::string pending;      // bytes as the program wrote them, not yet converted
  std::string out;          // bytes ready for standard output
  bool terminal = false;    // standard output is a terminal
  bool glyphs = false;      // standard output gets UTF-8 text with console glyphs
  bool errorGlyphs = false;    // ... and so do the program's lines on standard error
  bool errorTerminal = false;  // standard error is a terminal
  std::string_view lineEnd = "\r\n";
};

ConsoleState console;

void AppendUtf8(std::string& out, char16_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// CR and LF too: only the program's own line ends move the cursor.
void AppendGlyph(std::string& out, unsigned char byte) {
  if (byte < 0x20) {
    AppendUtf8(out, kControlGlyphs[byte]);
  } else if (byte == 0x7F) {
    AppendUtf8(out, kDeleteGlyph);
  } else if (byte >= 0x80) {
    AppendUtf8(out, kCp850High[byte - 0x80]);
  } else {
    out += static_cast<char>(byte);
  }
}

// Length of the UTF-8 sequence that may pass to the terminal at bytes[at]:
// well-formed, shortest form, no surrogate, at most U+10FFFF, and no C1
// control (U+0080..U+009F, which a terminal may take as the start of a
// control sequence). 0 when the bytes there do not form one; -1 when they
// could still become one but the text ends first.
int PassingSequence(std::string_view bytes, std::size_t at) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  int length;
  unsigned char low = 0x80;  // range of the second byte
  unsigned char high = 0xBF;
  if (lead == 0xC2) {
    length = 2;
    low = 0xA0;  // C2 80..C2 9F are the C1 controls
  } else if (lead > 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    low = 0xA0;
  } else if (lead == 0xED) {
    length = 3;
    high = 0x9F;  // no surrogates
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4;
    high = 0x8F;
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    if (at + static_cast<std::size_t>(k) >= bytes.size()) return -1;
    auto next = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Converts bytes for the terminal into out. Unless final, a sequence cut off
// at the end is left for the next call; returns the number of bytes used.
std::size_t ConvertForTerminal(std::string_view bytes, std::string& out, bool final) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Printable ASCII, nearly all of the text, goes over in one piece.
    std::size_t plain = i;
    while (plain < bytes.size() && IsPrintableAscii(static_cast<unsigned char>(bytes[plain]))) ++plain;
    if (plain > i) {
      out.append(bytes.substr(i, plain - i));
      i = plain;
      if (i == bytes.size()) break;
    }
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      AppendGlyph(out, byte);
      ++i;
      continue;
    }
    int length = PassingSequence(bytes, i);
    if (length < 0 && !final) break;
    if (length > 0) {
      out.append(bytes.substr(i, static_cast<std::size_t>(length)));
      i += static_cast<std::size_t>(length);
    } else {
      AppendGlyph(out, byte);
      ++i;
    }
  }
  return i;
}

// "UTF-8", "utf8" and the like: the character set's name in any case,
// with or without the hyphen.
bool IsUtf8Codeset(std::string_view codeset) {
  auto same = [codeset](std::string_view name) {
    if (codeset.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = codeset[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != name[i]) return false;
    }
    return true;
  };
  return same("UTF-8") || same("UTF8");
}

// A closed pipe shows up as EPIPE from write(); the handler only keeps the
// signal from ending the process (and, unlike SIG_IGN, is not inherited by
// the unpackers the program starts).
void OnBrokenPipe(int) {}

void WriteText(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EINTR) {
      return;
    }
  }
}

// The line on standard error, shown safely where that is a terminal.
void WriteErrorText(std::string_view message) {
  std::string line(ProgramName());
  line += ": ";
  line += message;
  if (console.errorGlyphs) {
    line = ConsoleGlyphs(line);
  } else if (console.errorTerminal) {
    line = ConsoleMasked(line);
  }
  line += '\n';
  WriteText(STDERR_FILENO, line);
}

void WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      // Standard output was handed over non-blocking; wait until it takes more.
      pollfd wait = {STDOUT_FILENO, POLLOUT, 0};
      poll(&wait, 1, -1);
      continue;
    }
    int error = errno;
    KeyboardRestore();
    // Nobody reads any more (kavelin -s / | head): end quietly. quick_exit
    // skips the handlers that would write again, and runs those that only
    // clean up (temporary directories of an extraction).
    if (error == EPIPE) std::quick_exit(0);
    // The output is lost (a full disk, a closed standard output): say so
    // once and end the run as failed.
    std::string message = "write error: ";
    message += std::strerror(error);
    WriteErrorText(message);
    std::quick_exit(kWriteFailedExit);
  }
}

// Converts what the program wrote into the form standard output gets;
// unless final, a UTF-8 sequence cut off at the end waits for the next piece.
void Convert(bool final) {
  if (console.pending.empty()) return;
  if (console.glyphs) {
    std::size_t used = ConvertForTerminal(console.pending, console.out, final);
    console.pending.erase(0, used);
  } else if (console.terminal) {
    console.out += ConsoleMasked(console.pending);
    console.pending.clear();
  } else {
    console.out += console.pending;
    console.pending.clear();
  }
}

void WriteBuffer(bool final) {
  Convert(final);
  if (console.out.empty()) return;
  std::string bytes;
  bytes.swap(console.out);
  WriteOut(bytes);
}

// A closed standard descriptor would be handed out by the next open(), and
// output meant for it would land in whatever was opened there. /dev/null
// takes its place; standard output is held open for reading only, so that
// writing to it still fails and is told.
void HoldStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = open("/dev/null", (fd == STDERR_FILENO ? O_WRONLY : O_RDONLY));
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace

bool Utf8LocaleNamed(const char* all, const char* ctype, const char* lang) {
  const char* name = "C";
  for (const char* setting : {all, ctype, lang}) {
    if (setting != nullptr && *setting != '\0') {
      name = setting;
      break;
    }
  }
  // Asked of a locale object of its own: the process keeps the C locale, so
  // that nothing else in the program depends on the environment.
  if (locale_t made = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) {
    const char* codeset = nl_langinfo_l(CODESET, made);
    const bool utf8 = codeset != nullptr && IsUtf8Codeset(codeset);
    freelocale(made);
    return utf8;
  }
  // Not on this system: "language_TERRITORY.CHARSET@modifier".
  std::string_view named = name;
  const std::size_t dot = named.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view charset = named.substr(dot + 1);
  charset = charset.substr(0, charset.find('@'));
  return IsUtf8Codeset(charset);
}

void ConsoleStart(OutputForm form, OutputForm errorForm) {
  HoldStandardDescriptors();
  struct sigaction action {};
  action.sa_handler = OnBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);

  console.out.reserve(kBufferSize);
  // Whatever way the run ends through exit(), nothing written stays behind.
  static bool flushAtExit = false;
  if (!flushAtExit) flushAtExit = std::atexit([] { ConsoleFlush(); }) == 0;
  console.terminal = isatty(STDOUT_FILENO) == 1;
  console.errorTerminal = isatty(STDERR_FILENO) == 1;
  const bool utf8Locale =
      Utf8LocaleNamed(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  auto utf8 = [utf8Locale](OutputForm chosen) {
    return chosen == OutputForm::kUtf8 || (chosen == OutputForm::kLocale && utf8Locale);
  };
  console.glyphs = utf8(form);
  console.errorGlyphs = utf8(errorForm);
  // UTF-8 text has the line ends of Linux text, on a terminal too (which
  // shows either alike).
  console.lineEnd = console.glyphs ? "\n" : "\r\n";
}

void ConsoleWrite(std::string_view bytes) {
  if (!console.glyphs && !console.terminal) {
    // Bytes unchanged: the common case of a file or a pipe.
    if (console.out.size() + bytes.size() > kBufferSize) WriteBuffer(false);
    if (bytes.size() >= kBufferSize) {
      WriteOut(bytes);
      return;
    }
    console.out.append(bytes);
    return;
  }
  console.pending.append(bytes);
  // A terminal shows every piece at once, as a console does: the name of
  // the file under examination, and all there is when the run is held.
  if (console.terminal) {
    WriteBuffer(false);
    return;
  }
  Convert(false);
  if (console.out.size() >= kBufferSize) WriteBuffer(false);
}

void ConsoleLineEnd() {
  Convert(true);
  console.out.append(console.lineEnd);
  if (console.terminal || console.out.size() >= kBufferSize) WriteBuffer(true);
}

void ConsoleFlush() { WriteBuffer(true); }

std::string_view ProgramName() {
  std::string_view name = program_invocation_short_name;
  return name.empty() ? std::string_view("kavelin") : name;
}

void ConsoleErrorLine(std::string_view message) {
  // Where both go to one place, what stands before the error comes first.
  WriteBuffer(false);
  WriteErrorText(message);
}

std::size_t ConsoleShownLength(std::string_view bytes) {
  if (!console.glyphs) return bytes.size();
  std::size_t shown = 0;
  for (std::size_t i = 0; i < bytes.size(); ++shown) {
    int length = static_cast<unsigned char>(bytes[i]) < 0x80 ? 1 : PassingSequence(bytes, i);
    i += length > 0 ? static_cast<std::size_t>(length) : 1;
  }
  return shown;
}

std::string ConsoleMasked(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    auto byte = static_cast<unsigned char>(c);
    bool control = byte < 0x20 || byte == 0x7F ||
                   (byte >= 0x80 && byte <= 0x9F);
    if (control) c = '?';
  }
  return out;
}

std::string ConsoleGlyphs(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  ConvertForTerminal(bytes, out, true);
  return out;
}

}  // namespace kavelin::platform
