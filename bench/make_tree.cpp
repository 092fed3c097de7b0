// Makes the mixed tree of the benchmark: every fixture family copied many
// times, among unknown binaries (some with a copyright notice somewhere in
// their first 400 KB), programs, long texts of several kinds, tiny files and
// empty ones, spread over nested directories. The same arguments make the
// same tree, byte for byte.
//
//   make_tree OUT COUNT [--seeds DIR] FIXTURE_DIR...
//
// FIXTURE_DIRs are copied as they are (all regular files below them); the
// files in a --seeds directory carry one option byte in front, which is cut
// off. OUT must not exist yet.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Family {
  std::string name;   // file name to copy it under
  std::string bytes;
};

// xorshift64*: the tree must be the same on every machine.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
  }
  std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }
  // Log-uniform between low and high: many small files, some large ones.
  std::size_t Size(std::size_t low, std::size_t high) {
    double u = static_cast<double>(Next() >> 11) / static_cast<double>(1ULL << 53);
    return static_cast<std::size_t>(std::exp(std::log(low) + u * (std::log(high) - std::log(low))));
  }
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CollectFamilies(const fs::path& dir, bool seeds, std::vector<Family>& families) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file() && !entry.is_symlink()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    std::string bytes = ReadWhole(path);
    if (seeds) {
      if (bytes.empty()) continue;
      bytes.erase(0, 1);
    }
    std::string name = path.filename().string();
    if (seeds && name.find('.') == std::string::npos) name += ".bin";
    families.push_back({name, bytes});
  }
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make_tree: cannot write %s\n", path.c_str());
    std::exit(2);
  }
}

std::string RandomBytes(Random& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; i += 8) {
    std::uint64_t word = random.Next();
    for (std::size_t k = 0; k < 8 && i + k < size; ++k) bytes[i + k] = static_cast<char>(word >> (8 * k));
  }
  return bytes;
}

const char* const kNotices[] = {
    "Copyright (C) 1994 Example Software Corp. All rights reserved.",
    "copyright 1991-1995 by Someone Else",
    "(C) Copyright Kavelin Test Systems 1996",
};

// Unknown data: random bytes; every third file holds a notice between two
// strings somewhere in its first 400 KB (so sometimes past the 300,000
// bytes that the notice search looks at).
std::string UnknownBinary(Random& random) {
  std::string bytes = RandomBytes(random, random.Size(200, 512 * 1024));
  // Random first bytes could match a signature; these never do.
  bytes[0] = static_cast<char>(0xC7);
  if (bytes.size() > 1) bytes[1] = static_cast<char>(0x3E);
  if (random.Below(3) == 0 && bytes.size() > 200) {
    std::string piece = std::string(1, '\0') + "PROGRAM.DAT" + '\0' +
                        kNotices[random.Below(std::size(kNotices))] + '\0';
    std::size_t at = random.Below(std::min<std::size_t>(bytes.size(), 400 * 1024) - piece.size());
    bytes.replace(at, piece.size(), piece);
  }
  return bytes;
}

// Something like a program: a DOS or ELF header, code-like bytes, strings.
std::string Program(Random& random) {
  std::string bytes = RandomBytes(random, random.Size(2048, 1024 * 1024));
  if (random.Below(2) == 0) {
    const unsigned char mz[] = {'M', 'Z', 0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00,
                                0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xB8, 0x00};
    bytes.replace(0, sizeof mz, reinterpret_cast<const char*>(mz), sizeof mz);
    for (std::size_t i = 0x18; i < 0x40; ++i) bytes[i] = 0;
    bytes[0x18] = 0x40;
  } else {
    const unsigned char elf[] = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 3, 0, 0x3E, 0, 1, 0, 0, 0};
    bytes.replace(0, sizeof elf, reinterpret_cast<const char*>(elf), sizeof elf);
  }
  // String tables: zero-separated names, and a notice now and then.
  for (int k = 0; k < 4; ++k) {
    std::string strings = std::string(1, '\0') + "libexample.so.1" + '\0' + "printf" + '\0';
    if (k == 0 && random.Below(2) == 0) strings += kNotices[random.Below(std::size(kNotices))];
    strings += '\0';
    std::size_t at = 256 + random.Below(bytes.size() - 256 - strings.size());
    bytes.replace(at, strings.size(), strings);
  }
  return bytes;
}

const char* const kEnglish[] = {"the", "and", "by", "file", "program", "reads", "first",
                                "bytes", "of", "each", "directory", "is", "walked", "with",
                                "a", "table", "signatures", "format", "readers", "result"};
const char* const kGerman[] = {"der", "und", "von", "Datei", "Programm", "liest", "die",
                               "ersten", "Bytes", "jeder", "Verzeichnis", "wird", "mit",
                               "einer", "Tabelle", "Signaturen", "Format", "Ergebnis"};
const char* const kCode[] = {"int", "return", "if", "(", ")", "{", "}", ";", "x", "count",
                             "static", "const", "char*", "=", "+", "0", "1", "while", "for"};
const char* const kNeutral[] = {"alpha", "beta", "gamma", "delta", "omega", "kappa", "lorem",
                                "ipsum", "dolor", "sit", "amet", "quux", "zeta", "theta"};

template <std::size_t N>
void Words(Random& random, const char* const (&words)[N], std::size_t size, bool crlf,
           std::string& text) {
  std::size_t column = 0;
  while (text.size() < size) {
    const char* word = words[random.Below(N)];
    text += word;
    column += std::strlen(word) + 1;
    if (column > 60 + random.Below(20)) {
      text += crlf ? "\r\n" : "\n";
      column = 0;
    } else {
      text += ' ';
    }
  }
}

// A long text of one of several kinds; some kinds show only in later
// blocks, so the classification reads further into the file.
std::string LongText(Random& random) {
  const std::size_t size = random.Size(700, 256 * 1024);
  const bool crlf = random.Below(4) == 0;
  std::string text;
  switch (random.Below(8)) {
    case 0:
      text = "/* Example source */\n#include <stdio.h>\n";
      Words(random, kCode, size, crlf, text);
      break;
    case 1:
      Words(random, kEnglish, size, crlf, text);
      break;
    case 2:
      Words(random, kGerman, size, crlf, text);
      break;
    case 3:
      text = "<HTML><HEAD><TITLE>An example page</TITLE></HEAD><BODY>\n";
      Words(random, kEnglish, size, crlf, text);
      break;
    case 4:
      text = "From: someone@example.org\nSubject: a long mail\n\n";
      Words(random, kEnglish, size, crlf, text);
      break;
    case 5:
      text = "[settings]\nwidth=80\n";
      Words(random, kNeutral, size, crlf, text);
      break;
    case 6: {
      // Neutral words; a kind word only far in (block 3 or 4) or nowhere.
      Words(random, kNeutral, size, crlf, text);
      if (text.size() > 3000 && random.Below(2) == 0) text.replace(1900, 6, " equ  ");
      break;
    }
    default:
      Words(random, kNeutral, size, crlf, text);
      break;
  }
  return text;
}

std::string TinyFile(Random& random) {
  std::size_t size = 1 + random.Below(119);
  if (random.Below(2) == 0) return RandomBytes(random, size);
  std::string text;
  Words(random, kNeutral, size, false, text);
  text.resize(size);
  return text;
}

const char* const kUnknownNames[] = {".dat", ".bin", "", ".tmp", ".idx", ".db"};
const char* const kTextNames[] = {".txt", ".c", ".h", ".html", ".msg", ".ini", "", ".doc"};
const char* const kProgramNames[] = {".exe", "", ".so", ".dll", ".com"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_tree OUT COUNT [--seeds DIR] FIXTURE_DIR...\n");
    return 2;
  }
  const fs::path out = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  std::vector<Family> families;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
      CollectFamilies(argv[++i], true, families);
    } else {
      CollectFamilies(argv[i], false, families);
    }
  }
  if (families.empty() || count <= 0) {
    std::fprintf(stderr, "make_tree: no fixtures, or no count\n");
    return 2;
  }
  std::error_code error;
  if (!fs::create_directory(out, error)) {
    std::fprintf(stderr, "make_tree: cannot create %s\n", out.c_str());
    return 2;
  }

  // 20 directories, each with 8 subdirectories, each with 2 more: 500
  // directories of about the same number of files.
  std::vector<fs::path> dirs;
  for (int a = 0; a < 20; ++a) {
    fs::path top = out / ("d" + std::to_string(a));
    fs::create_directory(top);
    dirs.push_back(top);
    for (int b = 0; b < 8; ++b) {
      fs::path mid = top / ("sub" + std::to_string(b));
      fs::create_directory(mid);
      dirs.push_back(mid);
      for (int c = 0; c < 2; ++c) {
        fs::path low = mid / ("leaf" + std::to_string(c));
        fs::create_directory(low);
        dirs.push_back(low);
      }
    }
  }

  Random random{0x4B6176656C696E21ULL};
  std::size_t nextFamily = 0;
  std::uint64_t bytes = 0;
  for (long i = 0; i < count; ++i) {
    const fs::path& dir = dirs[static_cast<std::size_t>(i) % dirs.size()];
    const std::string stem = "f" + std::to_string(i);
    std::string name;
    std::string data;
    const std::uint64_t pick = random.Below(100);
    if (pick < 45) {
      // The families in turn, so every one is copied about equally often.
      const Family& family = families[nextFamily++ % families.size()];
      name = stem + "_" + family.name;
      data = family.bytes;
    } else if (pick < 60) {
      name = stem + kUnknownNames[random.Below(std::size(kUnknownNames))];
      data = UnknownBinary(random);
    } else if (pick < 80) {
      name = stem + kTextNames[random.Below(std::size(kTextNames))];
      data = LongText(random);
    } else if (pick < 90) {
      name = stem + kProgramNames[random.Below(std::size(kProgramNames))];
      data = Program(random);
    } else if (pick < 98) {
      name = stem + ".tiny";
      data = TinyFile(random);
    } else {
      name = stem + ".empty";
    }
    WriteFile(dir / name, data);
    bytes += data.size();
  }
  std::printf("%ld files, %zu directories, %llu bytes in %s\n", count, dirs.size() + 1,
              static_cast<unsigned long long>(bytes), out.c_str());
  return 0;
}
