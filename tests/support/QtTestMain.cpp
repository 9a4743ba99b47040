// Entry point of the Qt test executables: an offscreen QApplication whose settings live in a
// temporary folder, so no test ever touches the user's real profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/support/TestSettings.h"

namespace formivex::test {

static QTemporaryDir* settingsDir = nullptr;

QString SettingsFolder() { return settingsDir->path(); }

void ClearSettings() {
  QSettings settings(QStringLiteral("Tarnwick Software Formivex"), QCoreApplication::applicationName());
  settings.clear();
  settings.sync();
}

}  // namespace formivex::test

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  formivex::test::settingsDir = &dir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("formivex"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
