#pragma once

#include <QString>

namespace formivex::test {

/// The temporary folder that holds the test run's settings.
QString SettingsFolder();

/// Empties the application's profile (both sections), as on a first run.
void ClearSettings();

}  // namespace formivex::test
