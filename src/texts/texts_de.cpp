// The German edition's texts.
#include "support/cp850.h"
#include "texts/texts.h"

namespace kavelin::texts {

#define TEXT(name, german, english) const std::string_view name = CP850(german);
#include "texts/texts.def"
#undef TEXT

}  // namespace kavelin::texts
