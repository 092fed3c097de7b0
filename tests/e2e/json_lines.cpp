/*
 * Checks --json output with python3's json module and turns it into maps the tests can query.
 * ParseJsonLines writes the output to a temporary file, runs the embedded flattener on it, and
 * reads back one tab-separated line per value: record index, dotted key, kind letter and escaped
 * value. Unescape undoes the script's escaping. Field looks up one key and returns the markers
 * "<absent>" and "null" as plain text.
 */
#include "e2e/json_lines.h"

#include <fstream>
#include <sstream>

#include "e2e/run_program.h"

namespace kavelin::e2e {

namespace {

// Reads the records from the file, checks them strictly and writes one line
// per value: record index, key, kind and the value with \, tab, CR and LF
// escaped.
constexpr const char* kFlattener = R"PY(
import json, sys

def reject_constant(name):
    raise ValueError("not JSON: " + name)

def unique_pairs(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("duplicate key")
    return dict(pairs)

def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
                .replace("\n", "\\n").replace("\r", "\\r"))

out = []
def flatten(index, key, value):
    if isinstance(value, dict):
        for name, inner in value.items():
            flatten(index, key + "." + name if key else name, inner)
    elif isinstance(value, list):
        out.append("%d\t%s\ta\t%d" % (index, key, len(value)))
        for position, inner in enumerate(value):
            flatten(index, "%s.%d" % (key, position), inner)
    elif value is None:
        out.append("%d\t%s\tz\t" % (index, key))
    elif isinstance(value, bool):
        out.append("%d\t%s\tb\t%s" % (index, key, "true" if value else "false"))
    elif isinstance(value, (int, float)):
        out.append("%d\t%s\tn\t%s" % (index, key, json.dumps(value)))
    else:
        value.encode("utf-8")  # a lone surrogate is no text
        out.append("%d\t%s\ts\t%s" % (index, key, escape(value)))

text = open(sys.argv[1], "rb").read().decode("utf-8")
if text and not text.endswith("\n"):
    raise ValueError("the last record has no line end")
for index, line in enumerate(text.split("\n")[:-1] if text else []):
    if "\r" in line:
        raise ValueError("a CR in line %d" % index)
    record = json.loads(line, parse_constant=reject_constant, object_pairs_hook=unique_pairs)
    if not isinstance(record, dict):
        raise ValueError("line %d is no object" % index)
    flatten(index, "", record)
sys.stdout.write("".join(entry + "\n" for entry in out))
)PY";

// Reverses the script's escape: a backslash and t, n or r becomes tab, LF or CR, and a backslash
// before any other character yields that character, so an escaped backslash becomes one backslash.
// A backslash at the very end is kept as it is.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

}  // namespace

JsonLines ParseJsonLines(const std::string& output) {
  JsonLines result;
  TempTree tree;
  fs::path file = tree.Write("records.jsonl", output);
  // A strict check that fails makes the script raise and exit nonzero. Its traceback on standard
  // error becomes problem, valid stays false and records stay empty.
  RunResult parsed = RunProgram("/usr/bin/python3", {"-c", kFlattener, file.string()}, tree.root);
  if (parsed.exitCode != 0) {
    result.problem = parsed.err;
    return result;
  }
  result.valid = true;
  std::istringstream lines(parsed.out);
  std::string line;
  // The escaped value holds no tab, so the first three tabs always split index, key, kind and
  // value.
  while (std::getline(lines, line)) {
    std::size_t tab1 = line.find('\t');
    std::size_t tab2 = line.find('\t', tab1 + 1);
    std::size_t tab3 = line.find('\t', tab2 + 1);
    std::size_t index = std::stoul(line.substr(0, tab1));
    // An object with no members gives no line, so it shows up only as an empty map left behind by
    // a later index.
    if (result.records.size() <= index) result.records.resize(index + 1);
    JsonValue value;
    // The null kind 'z', like any unknown letter, falls to kNull.
    switch (line[tab2 + 1]) {
      case 's': value.kind = JsonValue::kString; break;
      case 'n': value.kind = JsonValue::kNumber; break;
      case 'b': value.kind = JsonValue::kBool; break;
      case 'a': value.kind = JsonValue::kArray; break;
      default: value.kind = JsonValue::kNull; break;
    }
    value.text = Unescape(line.substr(tab3 + 1));
    // An array's length is stored under its own key, and its elements under "key.0", "key.1" and
    // so on.
    result.records[index][line.substr(tab1 + 1, tab2 - tab1 - 1)] = value;
  }
  return result;
}

std::string Field(const JsonRecord& record, const std::string& key) {
  auto found = record.find(key);
  // "<absent>" tells a missing key apart from a JSON null, which comes back as "null".
  if (found == record.end()) return "<absent>";
  return found->second.kind == JsonValue::kNull ? "null" : found->second.text;
}

}  // namespace kavelin::e2e
