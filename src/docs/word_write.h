// Word for DOS documents and Windows Write documents (31 BE).
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// Prints the kind of document, and for Write its opening text.
void AnalyseWordWrite(model::FileContext& info);

}  // namespace kavelin::docs
