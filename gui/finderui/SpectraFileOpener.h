#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

#include "finderui/SpectraFile.h"

class QWidget;

namespace formivex {

/// Reads a spectrum file for a window without blocking its main thread: a worker reads
/// (ReadSpectraFile) while the window's events go on, and after half a second a progress dialog
/// with Cancel shows over `parent`. A named pipe nobody writes, a device or a large file can so
/// always be cancelled, and closing the window cancels too.
/// @code
///   if (std::optional<SpectraFile> read = opener.open(path)) listSpectra(path, *read);
/// @endcode
class SpectraFileOpener : public QObject {
  Q_OBJECT

 public:
  explicit SpectraFileOpener(QWidget* parent);
  ~SpectraFileOpener() override;

  /// The file as ReadSpectraFile reads it, once read; nothing when cancelled, or when another
  /// file is being read already. Runs the window's events while it waits.
  std::optional<SpectraFile> open(const QString& path);
  /// Stops the reading under way; open() then gives nothing.
  void cancel();
  bool busy() const { return cancel_ != nullptr; }

 private:
  QWidget* parent_;
  std::shared_ptr<std::atomic<bool>> cancel_;
};

}  // namespace formivex
