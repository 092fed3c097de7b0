#include "archive/extract.h"

#include "run/run_state.h"

namespace kavelin::archive {

void ExtractArchive(ident::FileContext& info, std::string_view configKey) {
  (void)info;
  (void)configKey;
  if (!run::runOptions.extract) return;
  // Unpacking through external unpackers is not built yet.
}

}  // namespace kavelin::archive
