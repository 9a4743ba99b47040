// Formivex: elemental-composition calculator for mass spectrometry; `--finder [FILE]` opens the
// Formula Finder window instead of the calculator, `--help` prints the options.
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/CompositionApp.h"

namespace {

constexpr const char* kUsage =
    "Usage: formivex [--finder [FILE]] [Qt options]\n"
    "       formivex --help\n"
    "\n"
    "Without options, opens the elemental-composition calculator.\n"
    "\n"
    "  --finder [FILE]  open the Formivex Finder window (formulas from m/z, adducts, isotope\n"
    "                   clusters and MS/MS); FILE, when given, is opened in it: a spectrum file\n"
    "                   (MGF, MSP, MassBank record, SIRIUS .ms), an LC-MS run (mzML, mzXML)\n"
    "                   or a peak list\n"
    "  --help, -h       print this help and exit\n"
    "\n"
    "The same searches for scripts: formivex-cli find --input FILE (see formivex-cli --help).\n"
    "The user's guide: the README (/usr/share/doc/formivex/README.md), man formivex.\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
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
  const auto finder = std::find_if(
      argv + 1, argv + argc, [](const char* arg) { return std::strcmp(arg, "--finder") == 0; });
  // The file after --finder, when one follows that is not an option.
  const char* file = finder != argv + argc && finder + 1 != argv + argc && finder[1][0] != '-'
                         ? finder[1]
                         : nullptr;
  formivex::CompositionApp app(argc, argv);
  if (finder == argv + argc) return app.run();
  return app.runFinder(file ? QString::fromLocal8Bit(file) : QString());
}
