// A test fixture for readers: a file context over options of its own, whose
// report is rendered as the file's line shows it.
#pragma once

#include <memory>
#include <string>

#include "model/file_context.h"
#include "print/text_line.h"
#include "support/output.h"
#include "unit/captured_output.h"

namespace kavelin::support {

class ReaderContext : public CapturedOutput {
 protected:
  void SetUp() override {
    CapturedOutput::SetUp();
    NewContext();
  }
  // A fresh context (a fresh report) over the fixture's options.
  void NewContext() { info = std::make_unique<model::FileContext>(options); }

  // The pieces of the report as the line shows them (without the result
  // fields), with what was written to standard output before.
  std::string Shown() {
    std::string shown = captured;
    CaptureOutput(&shown);
    print::WritePieces(info->report, {});
    CaptureOutput(&captured);
    return shown;
  }

  model::Options options;
  std::unique_ptr<model::FileContext> info;
};

}  // namespace kavelin::support
