#include "chemistry/Adduct.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "text/QuotedField.h"

namespace formivex {
namespace {

// The counts of n·M plus the adduct's change, both sorted by symbol, handed to `emit` in the
// byte order of the symbols, counts of 0 left out.
template <typename Pairs, typename Emit>
void MergeIon(const Adduct& adduct, const Pairs& neutral, const Emit& emit) {
  const Formula::Counts& change = adduct.change.counts();
  auto a = std::begin(neutral);
  const auto aEnd = std::end(neutral);
  auto b = change.begin();
  while (a != aEnd || b != change.end()) {
    const bool takeA = a != aEnd && (b == change.end() ||
                                     std::string_view(a->first) <= std::string_view(b->first));
    const bool takeB = b != change.end() &&
                       (a == aEnd || std::string_view(b->first) <= std::string_view(a->first));
    const std::string_view symbol = takeA ? std::string_view(a->first) : std::string_view(b->first);
    std::int64_t n = 0;
    if (takeA) n += (a++)->second * adduct.multiplier;
    if (takeB) n += (b++)->second;
    if (n != 0) emit(symbol, n);
  }
}

}  // namespace
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Solvent and acid abbreviations of adduct notation.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kAbbreviations = {{
    {"ACN", "C2H3N"},    // acetonitrile
    {"FA", "CH2O2"},     // formic acid
    {"MeOH", "CH4O"},    // methanol
    {"DMSO", "C2H6OS"},  // dimethyl sulfoxide
    {"TFA", "C2HF3O2"},  // trifluoroacetic acid
}};

// Reads up to three digits at `i`; nothing when there are none.
std::optional<int> ReadSmallNumber(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  int value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    if (i - start >= 3) return -1;
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == start) return std::nullopt;
  return value;
}

}  // namespace

ParsedAdduct ParseAdduct(std::string_view text, const ElementTable& table) {
  ParsedAdduct parsed;
  auto fail = [&](std::size_t index, const std::string& what) {
    parsed.error = "adduct " + QuotedField(text, kQuotedPositionedLength) + " at position " +
                   std::to_string(index + 1) + ": " + what;
    return parsed;
  };
  Adduct adduct;
  adduct.text = std::string(text);
  std::size_t i = 0;
  if (i >= text.size() || text[i] != '[') return fail(i, "expected '[' as in [M+H]+");
  ++i;
  if (const auto n = ReadSmallNumber(text, i)) {
    if (*n < 1 || *n > 999) return fail(i - 1, "the number of molecules must be 1 to 999");
    adduct.multiplier = *n;
  }
  if (i >= text.size() || text[i] != 'M') return fail(i, "expected 'M'");
  ++i;
  while (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    const int sign = text[i] == '+' ? 1 : -1;
    ++i;
    const std::size_t countAt = i;
    int count = 1;
    if (const auto k = ReadSmallNumber(text, i)) {
      if (*k < 1 || *k > 999) return fail(countAt, "a group count must be 1 to 999");
      count = *k;
    }
    const std::size_t groupAt = i;
    // The group runs to the next sign or to the closing bracket; "[13]" belongs to the group.
    while (i < text.size() && text[i] != '+' && text[i] != '-' && text[i] != ']') {
      if (text[i] == '[') {
        while (i < text.size() && text[i] != ']') ++i;
        if (i == text.size()) break;
      }
      ++i;
    }
    const std::string_view group = text.substr(groupAt, i - groupAt);
    if (group.empty()) return fail(groupAt, "expected a formula after the sign");
    std::string_view formulaText = group;
    for (const auto& [name, formula] : kAbbreviations) {
      if (group == name) formulaText = formula;
    }
    const ParsedFormula read = ParseFormula(formulaText, &table);
    if (!read.formula) {
      // Positions inside the group count from the start of the adduct text.
      return fail(groupAt + (formulaText == group ? read.position : 0), read.error);
    }
    adduct.change += read.formula->times(sign * count);
  }
  if (i >= text.size() || text[i] != ']') {
    return fail(i, i < text.size() ? "expected '+', '-' or ']'" : "missing ']'");
  }
  ++i;
  if (i < text.size()) {
    const std::size_t chargeAt = i;
    int z = 1;
    if (const auto n = ReadSmallNumber(text, i)) {
      if (*n < 1 || *n > 99) return fail(chargeAt, "the charge must be 1 to 99");
      z = *n;
    }
    if (i >= text.size() || (text[i] != '+' && text[i] != '-')) {
      return fail(i, "expected the charge sign '+' or '-'");
    }
    adduct.charge = text[i] == '+' ? z : -z;
    ++i;
    // The radical mark: "." or the bullet "•" (UTF-8 E2 80 A2).
    constexpr std::string_view kBullet = "\xE2\x80\xA2";
    if (i < text.size() && text[i] == '.') {
      adduct.radical = true;
      ++i;
    } else if (text.substr(i, kBullet.size()) == kBullet) {
      adduct.radical = true;
      i += kBullet.size();
    }
    if (i < text.size()) return fail(i, "unexpected text after the charge");
  }
  adduct.changeMass = *MonoisotopicMass(adduct.change, table);
  parsed.adduct = std::move(adduct);
  return parsed;
}

Formula IonFormula(const Adduct& adduct, const Formula& neutral) {
  Formula::Counts counts;
  counts.reserve(neutral.counts().size() + adduct.change.counts().size());
  MergeIon(adduct, neutral.counts(),
           [&counts](std::string_view symbol, std::int64_t n) { counts.emplace_back(symbol, n); });
  return Formula::FromCounts(std::move(counts));
}

void AppendIonCounts(const Adduct& adduct, CountsView neutral,
                     std::vector<std::pair<std::string_view, std::int64_t>>& out) {
  MergeIon(adduct, neutral,
           [&out](std::string_view symbol, std::int64_t n) { out.emplace_back(symbol, n); });
}

double IonMass(const Adduct& adduct, double neutralMass) {
  return static_cast<double>(adduct.multiplier) * neutralMass + adduct.changeMass -
         static_cast<double>(adduct.charge) * kElectronMass;
}

double IonMz(const Adduct& adduct, double neutralMass) {
  const double mass = IonMass(adduct, neutralMass);
  return adduct.charge == 0 ? mass : mass / static_cast<double>(std::abs(adduct.charge));
}

}  // namespace formivex
