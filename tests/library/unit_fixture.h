// A GUI library that reports a chosen version text, and a fixture that starts the class units
// of this folder afresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kesh/recorder.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system_constants.h"
#include "library/timeutil.h"

namespace testlib {

class VersionKesh : public kesh::Recorder {
 public:
  explicit VersionKesh(std::string version = "1.3") : version_(std::move(version)) {}
  int32_t GetProductInformation(int32_t code, char* buf, int32_t size) override {
    calls.emplace_back("GetProductInformation");
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", code == kesh::PRODUCT_VERSION_CODE ? version_.c_str() : "");
    return 0;
  }

 private:
  std::string version_;
};

// Every unit of the class library is not yet started when a test begins (as every unit is
// before every test: tests/support/fresh_state.cpp).
class FreshUnits : public ::testing::Test {};

}  // namespace testlib
