// Word for DOS documents and Windows Write documents (31 BE).
#pragma once

#include "ident/file_context.h"

namespace kavelin::docs {

// Prints the kind of document, and for Write its opening text.
void AnalyseWordWrite(ident::FileContext& info);

}  // namespace kavelin::docs
