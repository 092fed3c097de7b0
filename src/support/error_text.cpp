// Texts of the error codes and the reporting of the pending error.
//
// Codes 1 to 88 are the system's (as the platform layer maps them), 100 to
// 106 the file layer's, 150 to 162 device errors; unlisted system codes above
// 88 arrive negated. An edition without a text for a code (an empty text)
// shows the number instead.
#include "support/error_text.h"

#include "ident/file_context.h"
#include "support/io_error.h"
#include "support/output.h"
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
    default: return {};
  }
}

Text ErrorLine(int code, std::string_view context) {
  Text line(texts::IoErrorPrefix);
  AppendText(line, ErrorMessage(code));
  AppendChar(line, ' ');
  AppendText(line, context);
  return line;
}

}  // namespace

Text ErrorMessage(int code) {
  std::string_view text = TableText(code);
  if (!text.empty()) return Text(text);
  Text number(texts::ErrorNumberPrefix);
  AppendText(number, IntText(code));
  AppendChar(number, ')');
  return number;
}

int ReportIoError(std::string_view context) {
  // Taken first: while it is pending the line itself would be suppressed.
  int code = TakeIoError();
  if (code != 0) WriteLine(ErrorLine(code, context));
  return code;
}

int NoteIoError(ident::FileContext& info, std::string_view context) {
  int code = TakeIoError();
  if (code != 0) info.errorText = ErrorLine(code, context);
  return code;
}

}  // namespace kavelin::support
