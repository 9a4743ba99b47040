#pragma once

#include <QByteArray>
#include <QStringList>

#include "finderui/FinderInputs.h"
#include "uikit/SettingsStore.h"

namespace formivex {

/// The finder window's remembered query and window layout, in section "Finder" of the per-user
/// profile (keys in finderui/FinderSettingsTable.h). Texts are stored as typed; a missing key
/// gives the first-start value, an unreadable one (a parity or unit it does not know) too.
class FinderInputStore {
 public:
  FinderInputs load() const;
  void save(const FinderInputs& inputs);

  /// Saved QMainWindow geometry and dock state; empty when none was saved.
  QByteArray geometry() const;
  QByteArray windowState() const;
  void saveLayout(const QByteArray& geometry, const QByteArray& windowState);

  /// Titles of the candidate table's hidden columns; `fallback` when none were saved.
  QStringList hiddenColumns(const QStringList& fallback) const;
  void saveHiddenColumns(const QStringList& titles);

  /// Whether a Finder session was marked as running and not ended (SessionRunning).
  bool sessionRunning() const;
  void setSessionRunning(bool running);

  /// Writes pending changes now.
  void sync();

 private:
  SettingsStore store_;
};

}  // namespace formivex
