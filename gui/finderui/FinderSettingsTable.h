#pragma once

#include <array>
#include <string_view>

namespace formivex::settings {

// Every key of the finder window in the per-user profile, declared once. The window keeps its
// own section; the calculator's sections and keys (uikit/SettingsTable.h) are never touched.

inline constexpr std::string_view kFinderSection = "Finder";

/// Which remembered value a "Finder" key holds.
enum class FinderKey {
  Mz,
  Adducts,       ///< checked common adducts, one per line
  OtherAdducts,  ///< the free adduct text
  Tolerance,
  ToleranceUnit,  ///< "ppm" or "mDa"
  Elements,       ///< element rows, one per line: symbol TAB min TAB max
  RdbMin,
  RdbMax,
  Parity,          ///< "any", "even" or "odd"
  Rules,           ///< required rules, comma-separated names
  Geometry,        ///< QMainWindow::saveGeometry, base64
  WindowState,     ///< QMainWindow::saveState (docks), base64
  HiddenColumns,   ///< titles of the candidate table's hidden columns, one per line
  SessionRunning,  ///< "true" while a Finder window is open: left so, the last one ended abnormally
  SpectrumIonTypes,  ///< "usual" or "checked" (SpectrumIonTypes)
  SpectrumElements,  ///< "auto" or "table" (SpectrumElements)
};

struct FinderSetting {
  FinderKey value;
  std::string_view key;
};

/// The keys of "Finder". A missing key gives the first-start value (DefaultFinderInputs()).
inline constexpr std::array<FinderSetting, 16> kFinderKeys = {{
    {FinderKey::Mz, "Mz"},
    {FinderKey::Adducts, "Adducts"},
    {FinderKey::OtherAdducts, "OtherAdducts"},
    {FinderKey::Tolerance, "Tolerance"},
    {FinderKey::ToleranceUnit, "ToleranceUnit"},
    {FinderKey::Elements, "Elements"},
    {FinderKey::RdbMin, "RdbMin"},
    {FinderKey::RdbMax, "RdbMax"},
    {FinderKey::Parity, "Parity"},
    {FinderKey::Rules, "Rules"},
    {FinderKey::Geometry, "Geometry"},
    {FinderKey::WindowState, "WindowState"},
    {FinderKey::HiddenColumns, "HiddenColumns"},
    {FinderKey::SessionRunning, "SessionRunning"},
    {FinderKey::SpectrumIonTypes, "SpectrumIonTypes"},
    {FinderKey::SpectrumElements, "SpectrumElements"},
}};

/// The key text of `value`.
constexpr std::string_view FinderKeyText(FinderKey value) {
  for (const FinderSetting& setting : kFinderKeys) {
    if (setting.value == value) return setting.key;
  }
  return {};
}

}  // namespace formivex::settings
