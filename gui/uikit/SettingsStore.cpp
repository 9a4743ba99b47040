#include "uikit/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "uikit/SettingsTable.h"
#include "uikit/UserPrompts.h"

namespace formivex {
namespace {

QString Path(std::string_view section, std::string_view key) {
  return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + u'/' +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

SettingsStore::SettingsStore()
    : settings_(QString::fromUtf8(settings::kOrganization.data(),
                                  static_cast<qsizetype>(settings::kOrganization.size())),
                QCoreApplication::applicationName()) {}

QString SettingsStore::text(std::string_view section, std::string_view key,
                            const QString& fallback) const {
  const QString path = Path(section, key);
  if (!settings_.contains(path)) return fallback;
  return settings_.value(path).toString();
}

void SettingsStore::setText(std::string_view section, std::string_view key, const QString& value) {
  settings_.setValue(Path(section, key), value);
}

int SettingsStore::integer(std::string_view section, std::string_view key, int fallback) const {
  const QString path = Path(section, key);
  if (!settings_.contains(path)) return fallback;
  bool ok = false;
  const int value = settings_.value(path).toInt(&ok);
  return ok ? value : fallback;
}

void SettingsStore::setInteger(std::string_view section, std::string_view key, int value) {
  settings_.setValue(Path(section, key), value);
}

bool SettingsStore::sync() {
  settings_.sync();
  if (settings_.status() == QSettings::NoError) return true;
  // Without widgets (a command-line run) there is nobody to tell; the caller has the result.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QString path = QDir::toNativeSeparators(settings_.fileName());
  const QFileInfo file(settings_.fileName());
  QString reason;
  if (settings_.status() == QSettings::FormatError)
    reason = QStringLiteral("the file is not a settings file");
  else if (file.isDir())
    reason = QStringLiteral("that name is a folder");
  else if (file.exists() && !file.isWritable())
    reason = QStringLiteral("the file is read-only");
  else
    reason = QStringLiteral("the file or its folder cannot be written");
  UserPrompts::Current().message(
      QApplication::activeWindow(), QCoreApplication::applicationName(),
      QStringLiteral("The settings could not be saved to %1: %2.").arg(path, reason),
      QMessageBox::Warning, QMessageBox::Ok);
  return false;
}

QString SettingsStore::fileName() const { return settings_.fileName(); }

}  // namespace formivex
