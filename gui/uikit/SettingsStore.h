#pragma once

#include <QSettings>
#include <QString>
#include <string_view>

namespace formivex {

/// Texts and integers of the per-user profile, by section and key (uikit/SettingsTable.h).
/// The profile is the application's: organisation "Tarnwick Software Formivex", application name
/// the executable's. A missing key gives the caller's default; an empty text is a present value.
class SettingsStore {
 public:
  SettingsStore();

  QString text(std::string_view section, std::string_view key, const QString& fallback) const;
  void setText(std::string_view section, std::string_view key, const QString& value);

  int integer(std::string_view section, std::string_view key, int fallback) const;
  void setInteger(std::string_view section, std::string_view key, int value);

  /// Writes pending changes to the store now. When the store cannot be written (its file is a
  /// folder, not writable, or in a folder that cannot be written), returns false and, in a
  /// program with widgets, says so through UserPrompts, naming the file and the reason.
  bool sync();

  /// The file that holds the store.
  QString fileName() const;

 private:
  mutable QSettings settings_;
};

}  // namespace formivex
