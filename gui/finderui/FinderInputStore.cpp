#include "finderui/FinderInputStore.h"

#include <QStringList>

#include "finderui/FinderSettingsTable.h"

namespace formivex {
namespace {

using settings::FinderKey;
using settings::FinderKeyText;
using settings::kFinderSection;

QString ToQ(const std::string& text) { return QString::fromStdString(text); }
std::string Std(const QString& text) { return text.toStdString(); }

constexpr std::array<std::string_view, 3> kParityTexts = {"any", "even", "odd"};

}  // namespace

FinderInputs FinderInputStore::load() const {
  const FinderInputs first = DefaultFinderInputs();
  FinderInputs inputs = first;
  auto text = [this](FinderKey key, const std::string& fallback) {
    return Std(store_.text(kFinderSection, FinderKeyText(key), ToQ(fallback)));
  };
  inputs.mz = text(FinderKey::Mz, first.mz);
  const QString missing = QStringLiteral("\x01");
  const QString adducts = store_.text(kFinderSection, FinderKeyText(FinderKey::Adducts), missing);
  if (adducts != missing) {
    inputs.adducts.clear();
    for (const QString& adduct : adducts.split(u'\n', Qt::SkipEmptyParts))
      inputs.adducts.push_back(Std(adduct));
  }
  inputs.otherAdducts = text(FinderKey::OtherAdducts, first.otherAdducts);
  inputs.tolerance = text(FinderKey::Tolerance, first.tolerance);
  inputs.toleranceUnit = text(FinderKey::ToleranceUnit, "ppm") == "mDa" ? ToleranceUnit::MilliDalton
                                                                        : ToleranceUnit::Ppm;
  const QString elements = store_.text(kFinderSection, FinderKeyText(FinderKey::Elements), missing);
  if (elements != missing) {
    inputs.elements.clear();
    for (const QString& line : elements.split(u'\n', Qt::SkipEmptyParts)) {
      const QStringList fields = line.split(u'\t');
      inputs.elements.push_back({Std(fields.value(0)), Std(fields.value(1)), Std(fields.value(2))});
    }
  }
  inputs.rdbMin = text(FinderKey::RdbMin, first.rdbMin);
  inputs.rdbMax = text(FinderKey::RdbMax, first.rdbMax);
  const std::string parity = text(FinderKey::Parity, "any");
  for (std::size_t i = 0; i < kParityTexts.size(); ++i) {
    if (parity == kParityTexts[i]) inputs.parity = static_cast<Parity>(i);
  }
  std::string error;
  const std::string rules = text(FinderKey::Rules, "");
  if (!rules.empty()) {
    if (const std::optional<RuleSet> set = ParseRuleList(rules, error))
      inputs.rules = set->required;
  }
  if (text(FinderKey::SpectrumIonTypes, "usual") == "checked")
    inputs.spectrumIonTypes = SpectrumIonTypes::Checked;
  if (text(FinderKey::SpectrumElements, "auto") == "table")
    inputs.spectrumElements = SpectrumElements::Table;
  return inputs;
}

void FinderInputStore::save(const FinderInputs& inputs) {
  auto setText = [this](FinderKey key, const QString& value) {
    store_.setText(kFinderSection, FinderKeyText(key), value);
  };
  setText(FinderKey::Mz, ToQ(inputs.mz));
  QStringList adducts;
  for (const std::string& adduct : inputs.adducts) adducts << ToQ(adduct);
  setText(FinderKey::Adducts, adducts.join(u'\n'));
  setText(FinderKey::OtherAdducts, ToQ(inputs.otherAdducts));
  setText(FinderKey::Tolerance, ToQ(inputs.tolerance));
  setText(FinderKey::ToleranceUnit, inputs.toleranceUnit == ToleranceUnit::Ppm
                                        ? QStringLiteral("ppm")
                                        : QStringLiteral("mDa"));
  QStringList rows;
  for (const ElementRowText& row : inputs.elements)
    rows << ToQ(row.symbol) + u'\t' + ToQ(row.min) + u'\t' + ToQ(row.max);
  setText(FinderKey::Elements, rows.join(u'\n'));
  setText(FinderKey::RdbMin, ToQ(inputs.rdbMin));
  setText(FinderKey::RdbMax, ToQ(inputs.rdbMax));
  const std::string_view parity = kParityTexts[static_cast<std::size_t>(inputs.parity)];
  setText(FinderKey::Parity,
          QString::fromLatin1(parity.data(), static_cast<qsizetype>(parity.size())));
  QStringList rules;
  for (std::size_t r = 0; r < kRuleCount; ++r) {
    if (inputs.rules[r])
      rules << QString::fromLatin1(kRuleNames[r].data(),
                                   static_cast<qsizetype>(kRuleNames[r].size()));
  }
  setText(FinderKey::Rules, rules.join(u','));
  setText(FinderKey::SpectrumIonTypes, inputs.spectrumIonTypes == SpectrumIonTypes::Checked
                                           ? QStringLiteral("checked")
                                           : QStringLiteral("usual"));
  setText(FinderKey::SpectrumElements, inputs.spectrumElements == SpectrumElements::Table
                                           ? QStringLiteral("table")
                                           : QStringLiteral("auto"));
}

QByteArray FinderInputStore::geometry() const {
  return QByteArray::fromBase64(
      store_.text(kFinderSection, FinderKeyText(FinderKey::Geometry), {}).toLatin1());
}

QByteArray FinderInputStore::windowState() const {
  return QByteArray::fromBase64(
      store_.text(kFinderSection, FinderKeyText(FinderKey::WindowState), {}).toLatin1());
}

void FinderInputStore::saveLayout(const QByteArray& geometry, const QByteArray& windowState) {
  store_.setText(kFinderSection, FinderKeyText(FinderKey::Geometry),
                 QString::fromLatin1(geometry.toBase64()));
  store_.setText(kFinderSection, FinderKeyText(FinderKey::WindowState),
                 QString::fromLatin1(windowState.toBase64()));
}

QStringList FinderInputStore::hiddenColumns(const QStringList& fallback) const {
  const QString missing = QStringLiteral("\x01");
  const QString text =
      store_.text(kFinderSection, FinderKeyText(FinderKey::HiddenColumns), missing);
  return text == missing ? fallback : text.split(u'\n', Qt::SkipEmptyParts);
}

void FinderInputStore::saveHiddenColumns(const QStringList& titles) {
  store_.setText(kFinderSection, FinderKeyText(FinderKey::HiddenColumns), titles.join(u'\n'));
}

bool FinderInputStore::sessionRunning() const {
  return store_.text(kFinderSection, FinderKeyText(FinderKey::SessionRunning), QString()) ==
         u"true";
}

void FinderInputStore::setSessionRunning(bool running) {
  store_.setText(kFinderSection, FinderKeyText(FinderKey::SessionRunning),
                 running ? QStringLiteral("true") : QStringLiteral("false"));
}

void FinderInputStore::sync() { store_.sync(); }

}  // namespace formivex
