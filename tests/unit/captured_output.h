// A test fixture that captures standard output and starts and ends with no
// I/O error pending.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/io_error.h"
#include "support/output.h"

namespace kavelin::support {

class CapturedOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeIoError();
    CaptureOutput(&captured);
  }
  void TearDown() override {
    CaptureOutput(nullptr);
    TakeIoError();
  }
  std::string captured;
};

}  // namespace kavelin::support
