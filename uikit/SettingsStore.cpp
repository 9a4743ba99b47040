#include "uikit/SettingsStore.h"

#include <QCoreApplication>

#include "uikit/SettingsTable.h"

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

void SettingsStore::sync() { settings_.sync(); }

}  // namespace formivex
