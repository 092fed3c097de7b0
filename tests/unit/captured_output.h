// A test fixture that captures standard output and standard error and
// starts and ends with no I/O error pending and no error reported.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "run/run_state.h"
#include "support/io_error.h"
#include "support/output.h"

namespace kavelin::support {

class CapturedOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeIoError();
    CaptureOutput(&captured);
    CaptureErrors(&capturedErrors);
    run::errorReported = false;
  }
  void TearDown() override {
    CaptureOutput(nullptr);
    CaptureErrors(nullptr);
    TakeIoError();
    run::errorReported = false;
  }
  std::string captured;
  std::string capturedErrors;
};

}  // namespace kavelin::support
