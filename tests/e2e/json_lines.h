// Standard output of --json read with a real JSON parser: python3's json
// module, strict (no NaN, no duplicate keys, valid UTF-8, no lone
// surrogates, one object a line), flattened for the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kavelin::e2e {

struct JsonValue {
  enum Kind { kNull, kString, kNumber, kBool, kArray } kind = kNull;
  std::string text;  // the string, the number or "true"/"false" as written; an array's length
};

// One object; nested members as "members.0.name".
using JsonRecord = std::map<std::string, JsonValue>;

struct JsonLines {
  bool valid = false;
  std::string problem;  // what the parser said when not valid
  std::vector<JsonRecord> records;
};

JsonLines ParseJsonLines(const std::string& output);

// The value's text, or "null" for null.
std::string Field(const JsonRecord& record, const std::string& key);

}  // namespace kavelin::e2e
