// Compound documents (D0 CF 11 E0): Word, Excel and other OLE files.
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// Prints the application's name for the document type, and the title and
// author of the summary information; with -c lists its properties.
void AnalyseCompoundDoc(model::FileContext& info);

}  // namespace kavelin::docs
