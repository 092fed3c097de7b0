// Texts of the error codes and the reporting of the pending error.
//
// Codes 1 to 88 are the system's (as the platform layer maps them), 100 to
// 106 the file layer's, 150 to 162 device errors; unlisted system codes above
// 88 arrive negated. An edition without a text for a code (an empty text)
// shows the number instead.
#include "support/error_text.h"

#include <cstring>

#include "platform/errors.h"
#include "support/io_error.h"
#include "texts/texts.h"

namespace kavelin::support {

namespace {

std::string_view TableText(int code) {
  switch (code) {
    case 2: return texts::Error2;
    case 3: return texts::Error3;
    case 4: return texts::Error4;
    case 5: return texts::Error5;
    case 6: return texts::Error6;
    case 12: return texts::Error12;
    case 15: return texts::Error15;
    case 16: return texts::Error16;
    case 17: return texts::Error17;
    case 18: return texts::Error18;
    case 100: return texts::Error100;
    case 101: return texts::Error101;
    case 102: return texts::Error102;
    case 103: return texts::Error103;
    case 104: return texts::Error104;
    case 105: return texts::Error105;
    case 106: return texts::Error106;
    case 150: return texts::Error150;
    case 151: return texts::Error151;
    case 152: return texts::Error152;
    case 154: return texts::Error154;
    case 156: return texts::Error156;
    case 157: return texts::Error157;
    case 158: return texts::Error158;
    case 159: return texts::Error159;
    case 160: return texts::Error160;
    case 161: return texts::Error161;
    case 162: return texts::Error162;
    // Not a code of the old table: a file behind a link that loops.
    case platform::kLinkLoop: return texts::ErrorLinkLoop;
    default: return {};
  }
}

}  // namespace

Text ErrorLine(int code, std::string_view context) {
  Text line(texts::IoErrorPrefix);
  AppendText(line, ErrorMessage(code));
  AppendChar(line, ' ');
  AppendText(line, context);
  return line;
}

// The failure the Linux way, "PATH: text", with the system's own text.
std::string SystemMessage(const IoFailure& failure, std::string_view fallbackPath) {
  std::string message(failure.path.empty() ? fallbackPath : std::string_view(failure.path));
  message += ": ";
  if (failure.systemError != 0) {
    message += std::strerror(failure.systemError);
  } else if (failure.code == kReadError) {
    message += "unexpected end of file";
  } else {
    message += "error ";
    message += IntText(failure.code);
  }
  return message;
}

Text ErrorMessage(int code) {
  std::string_view text = TableText(code);
  if (!text.empty()) return Text(text);
  Text number(texts::ErrorNumberPrefix);
  AppendText(number, IntText(code));
  AppendChar(number, ')');
  return number;
}



}  // namespace kavelin::support
