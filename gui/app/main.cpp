// Formivex: elemental-composition calculator for mass spectrometry; `--finder` opens the
// Formula Finder window instead of the calculator.
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/CompositionApp.h"

int main(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // Without a display Qt would only abort with a platform-plugin error; say what to do instead.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs(
        "formivex: no graphical display is available (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set).\n"
        "Run it on a desktop, or headless under a virtual X server:\n"
        "    xvfb-run -a build/bin/formivex\n",
        stderr);
    return 1;
  }
#endif
  const bool finder = std::any_of(
      argv + 1, argv + argc, [](const char* arg) { return std::strcmp(arg, "--finder") == 0; });
  formivex::CompositionApp app(argc, argv);
  return finder ? app.runFinder() : app.run();
}
