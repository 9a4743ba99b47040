#pragma once

#include <QApplication>
#include <QString>

namespace formivex {

/// The program: sets the profile's organisation "Tarnwick Software Formivex" (the application name
/// stays Qt's default, the executable's name), then runs the calculator window modally; the
/// program ends when the window closes.
class CompositionApp : public QApplication {
  Q_OBJECT

 public:
  CompositionApp(int& argc, char** argv);

  /// Runs the calculator window; returns the program's exit code (0).
  int run();
  /// Runs the Formula Finder window alone (`formivex --finder [FILE]`) until it closes, with
  /// `file` (a spectrum file or peak list) opened in it when given; returns 0.
  int runFinder(const QString& file = {});

 private:
  /// The profile key, set before any window reads its inputs, and the window icon.
  void prepare();
};

}  // namespace formivex
