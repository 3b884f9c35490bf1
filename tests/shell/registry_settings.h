#pragma once

#include "model/registry.h"
#include "model/registry_store.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace tessik::testing {

/// The entries' remembered values in the settings file, the one TESSIK_SETTINGS names while a
/// test of RegistrySettingsTest runs.
inline TSettingsStore& registrySettings() {
  static TRegistryStore store;
  return store;
}

/// Points the settings file at a fresh temporary folder for the length of one test. New lists
/// start in "Windows" text.
class RegistrySettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    settingsPath = folder.filePath("settings.ini").toStdString();
    setenv("TESSIK_SETTINGS", settingsPath.c_str(), 1);
    TRegistryKey key;
    writeRegInteger(key, "textMode", 0);
  }
  void TearDown() override { unsetenv("TESSIK_SETTINGS"); }

  std::string tempPath(const char* name) const { return folder.filePath(name).toStdString(); }

  QTemporaryDir folder;
  std::string settingsPath;
};

} // namespace tessik::testing
