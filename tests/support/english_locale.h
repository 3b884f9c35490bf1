#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tessik::testing {

/// A fixture for filters that follow the user's locale (sorting, duplicates, case): its tests run
/// in US English, and the locale the process had comes back after each.
class EnglishLocaleTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* old = std::getenv("LC_ALL"))
      saved_ = old;
    setenv("LC_ALL", "en_US.UTF-8", 1);
  }
  void TearDown() override { saved_ ? setenv("LC_ALL", saved_->c_str(), 1) : unsetenv("LC_ALL"); }

private:
  std::optional<std::string> saved_;
};

} // namespace tessik::testing
