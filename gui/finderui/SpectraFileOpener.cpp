/*
 * Runs the reading on a worker thread while a local event loop keeps the window alive, then hands
 * back the result. The caller, the dialog and the worker share one cancel flag, and the member
 * pointer to it also marks the opener as busy.
 */
#include "finderui/SpectraFileOpener.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace formivex {

SpectraFileOpener::SpectraFileOpener(QWidget* parent) : QObject(parent), parent_(parent) {}

SpectraFileOpener::~SpectraFileOpener() { cancel(); }

std::optional<SpectraFile> SpectraFileOpener::open(const QString& path) {
  // The event loop below lets the user ask for another file before this call returns; that request
  // is turned away here.
  if (busy()) return std::nullopt;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancel_ = cancel;
  // A range of 0 to 0 shows a busy bar, as the progress is not known.
  QProgressDialog dialog(
      QStringLiteral("Reading %1...").arg(QDir::toNativeSeparators(QFileInfo(path).fileName())),
      QStringLiteral("Cancel"), 0, 0, parent_);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(500);
  connect(&dialog, &QProgressDialog::canceled, this, [cancel] { *cancel = true; });
  QEventLoop loop;
  QFutureWatcher<SpectraFile> watcher;
  // Connected before the future is set, so that even a very quick reading ends the loop.
  connect(&watcher, &QFutureWatcher<SpectraFile>::finished, &loop, &QEventLoop::quit);
  // The worker holds the flag, so it outlives this call whatever happens to the window.
  watcher.setFuture(
      QtConcurrent::run([path, cancel] { return ReadSpectraFile(path, cancel.get()); }));
  loop.exec();
  SpectraFile read = watcher.result();
  cancel_.reset();
  // The flag is checked too, for a cancel that came after the worker had read its last byte.
  if (read.cancelled || *cancel) return std::nullopt;
  return read;
}

// Only raises the flag and returns at once; the worker stops when it next looks at it. Without a
// reading under way nothing happens.
void SpectraFileOpener::cancel() {
  if (cancel_) *cancel_ = true;
}

}  // namespace formivex
