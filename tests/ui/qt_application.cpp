#include <QApplication>
#include <gtest/gtest.h>

namespace {

/// One application object for every window test, on the offscreen platform.
class QtApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    app = new QApplication(argc, argv);
  }
  void TearDown() override { delete app; }

private:
  int argc = 1;
  char name[8] = "ui_test";
  char* argv[2] = {name, nullptr};
  QApplication* app = nullptr;
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
