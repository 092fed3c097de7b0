#include "platform/text_locale.h"

namespace kavelin::platform {

Utf8Characters::Utf8Characters() {
  utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8_ != static_cast<locale_t>(0)) previous_ = uselocale(utf8_);
}

Utf8Characters::~Utf8Characters() {
  if (utf8_ == static_cast<locale_t>(0)) return;
  uselocale(previous_);
  freelocale(utf8_);
}

}  // namespace kavelin::platform
