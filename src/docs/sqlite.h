// SQLite 3 databases.
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// "SQLite format 3" 00: pages, page size and text encoding. Always decides.
void AnalyseSqlite(model::FileContext& info);

}  // namespace kavelin::docs
