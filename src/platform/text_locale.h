// The character set that library calls use to convert names.
#pragma once

#include <locale.h>

namespace kavelin::platform {

// While it lives, the thread converts characters as UTF-8 (the locale
// C.UTF-8 for the character class only), so that a library that turns names
// stored in UTF-16 into bytes gets them all, whatever the user's locale.
// Without C.UTF-8 on the system nothing changes.
class Utf8Characters {
 public:
  Utf8Characters();
  ~Utf8Characters();
  Utf8Characters(const Utf8Characters&) = delete;
  Utf8Characters& operator=(const Utf8Characters&) = delete;

 private:
  locale_t utf8_ = static_cast<locale_t>(0);
  locale_t previous_ = static_cast<locale_t>(0);
};

}  // namespace kavelin::platform
