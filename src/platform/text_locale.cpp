#include "platform/text_locale.h"

namespace kavelin::platform {

namespace {

// Made once and kept to the end of the process: making it loads the
// locale's tables from the disk, which every archive listed would pay.
locale_t Utf8Locale() {
  static const locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return made;
}

}  // namespace

Utf8Characters::Utf8Characters() {
  utf8_ = Utf8Locale();
  if (utf8_ != static_cast<locale_t>(0)) previous_ = uselocale(utf8_);
}

Utf8Characters::~Utf8Characters() {
  if (utf8_ == static_cast<locale_t>(0)) return;
  uselocale(previous_);
}

}  // namespace kavelin::platform
