// Every test starts with the run-time's global cells as at program start, and with every class
// unit not yet started (the units a test starts run their start-up in full, binding their windows
// in this test's window model).
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/unit.h"

namespace {

class FreshState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    rt::reset_error_state();
    rt::reset_started_units();
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
  return true;
}();

}  // namespace
