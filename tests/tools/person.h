// A person at the display for the Tools tests: answers every box with a chosen button and keeps
// a log of the boxes shown; counts the program's ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kesh/recorder.h"
#include "library/system_errorhandler.h"
#include "runtime/errors.h"

namespace testtools {

struct Person : kesh::Recorder {
  int32_t button = 101;  // the answer to boxes with buttons: 101 the first, 102 the second
  std::string log;

  int32_t MsgBoxEx(int32_t, const char* text, int32_t, const char* title, const char*, const char*,
                   int32_t) override {
    log += std::string("box ") + title + " | " + text + "\n";
    return 1;
  }
  int32_t MsgBox(int32_t, const char* title, const char* text, const char* captions, int32_t) override {
    log += std::string("ask ") + title + " | " + text + " | " + captions + "\n";
    return button;
  }
};

// Every test starts without an error handler running and with the program's ends counted.
class WithPerson : public ::testing::Test {
 protected:
  void SetUp() override {
    SYSTEM::reset_errorhandler();
    rt::set_halt_hook([this] { ++halts; });
  }
  void TearDown() override {
    SYSTEM::reset_errorhandler();
    rt::clear();
  }

  Person person;
  kesh::ScopedApi use{person};
  int halts = 0;
};

}  // namespace testtools
