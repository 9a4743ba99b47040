#include "chemistry/Formula.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "text/QuotedField.h"

namespace formivex {
namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::int64_t kLargestCount = 1'000'000'000;

void AppendInteger(std::string& out, std::int64_t value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

void AppendCount(std::string& out, std::string_view symbol, std::int64_t count) {
  out += symbol;
  if (count != 1) AppendInteger(out, count);
}

// First pair whose symbol is not below `symbol`.
template <typename Pairs>
auto LowerBound(Pairs& counts, std::string_view symbol) {
  return std::lower_bound(counts.begin(), counts.end(), symbol,
                          [](const auto& pair, std::string_view s) { return pair.first < s; });
}

// Hill order of symbol and count pairs sorted by symbol: C first, then H, then the rest;
// without carbon all in byte order.
template <typename Pairs>
void AppendHill(std::string& out, const Pairs& counts) {
  const auto* carbon = static_cast<decltype(&*std::begin(counts))>(nullptr);
  const auto* hydrogen = carbon;
  for (const auto& pair : counts) {
    if (pair.first.size() != 1) continue;
    if (pair.first[0] == 'C') carbon = &pair;
    if (pair.first[0] == 'H') hydrogen = &pair;
  }
  if (carbon) {
    AppendCount(out, "C", carbon->second);
    if (hydrogen) AppendCount(out, "H", hydrogen->second);
  }
  for (const auto& pair : counts) {
    if (carbon && (&pair == carbon || &pair == hydrogen)) continue;
    AppendCount(out, pair.first, pair.second);
  }
}

// The ion's text: "C8H11N4O2+", "[C50H73N13O12]2+", the formula alone for charge 0.
template <typename Pairs>
void AppendIon(std::string& out, const Pairs& counts, int charge) {
  const int magnitude = std::abs(charge);
  if (magnitude > 1) out += '[';
  AppendHill(out, counts);
  if (charge == 0) return;
  const char sign = charge > 0 ? '+' : '-';
  if (magnitude > 1) {
    out += ']';
    AppendInteger(out, magnitude);
  }
  out += sign;
}

// std::string's order and equality (bytes as unsigned char, then length), written out so that
// the one- and two-letter symbols of a formula compare without a library call.
bool SymbolLess(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool SymbolEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

Formula Formula::FromCounts(Counts counts) {
  // Insertion sort: stable, no scratch memory, and one comparison a pair when already sorted.
  for (std::size_t i = 1; i < counts.size(); ++i) {
    if (!SymbolLess(counts[i].first, counts[i - 1].first)) continue;
    auto pair = std::move(counts[i]);
    std::size_t j = i;
    for (; j > 0 && SymbolLess(pair.first, counts[j - 1].first); --j)
      counts[j] = std::move(counts[j - 1]);
    counts[j] = std::move(pair);
  }
  // Merged in place: the pairs' own storage becomes the formula's.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (kept != 0 && SymbolEqual(counts[kept - 1].first, counts[i].first)) {
      counts[kept - 1].second += counts[i].second;
      if (counts[kept - 1].second == 0) --kept;
    } else if (counts[i].second != 0) {
      if (kept != i) counts[kept] = std::move(counts[i]);
      ++kept;
    }
  }
  counts.resize(kept);
  Formula formula;
  formula.counts_ = std::move(counts);
  return formula;
}

void Formula::add(std::string_view symbol, std::int64_t count) {
  if (count == 0) return;
  const auto found = LowerBound(counts_, symbol);
  if (found == counts_.end() || found->first != symbol) {
    counts_.emplace(found, std::string(symbol), count);
    return;
  }
  found->second += count;
  if (found->second == 0) counts_.erase(found);
}

std::int64_t Formula::count(std::string_view symbol) const {
  const auto found = LowerBound(counts_, symbol);
  return found == counts_.end() || found->first != symbol ? 0 : found->second;
}

bool Formula::hasNegativeCount() const {
  for (const auto& [symbol, n] : counts_) {
    if (n < 0) return true;
  }
  return false;
}

Formula& Formula::operator+=(const Formula& other) {
  for (const auto& [symbol, n] : other.counts_) add(symbol, n);
  return *this;
}

Formula& Formula::operator-=(const Formula& other) {
  for (const auto& [symbol, n] : other.counts_) add(symbol, -n);
  return *this;
}

Formula Formula::times(std::int64_t factor) const {
  Formula out;
  if (factor == 0) return out;
  out.counts_ = counts_;
  for (auto& pair : out.counts_) pair.second *= factor;
  return out;
}

std::string Formula::hillText() const {
  std::string out;
  appendHillText(out);
  return out;
}

void Formula::appendHillText(std::string& out) const { AppendHill(out, counts_); }

void AppendHillText(std::string& out, CountsView counts) { AppendHill(out, counts); }

std::string ParsedFormula::message() const {
  return "at position " + std::to_string(position + 1) + ": " + error;
}

ParsedFormula ParseFormula(std::string_view text, const ElementTable* table) {
  ParsedFormula parsed;
  auto fail = [&parsed](std::size_t index, std::string what) {
    parsed.error = std::move(what);
    parsed.position = index;
  };
  if (text.empty()) {
    parsed.error = "empty formula";
    return parsed;
  }
  Formula formula;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    if (text[i] == '[') {
      ++i;
      const std::size_t digits = i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      if (i == digits || i >= text.size() || text[i] != ']') {
        fail(start, "expected a mass number in brackets, as in [13]C");
        return parsed;
      }
      ++i;
    }
    if (i >= text.size() || !IsUpper(text[i])) {
      fail(i, i < text.size() ? "unexpected character '" + EscapedControls(text.substr(i, 1)) +
                                    "'; expected an element symbol"
                              : "expected an element symbol");
      return parsed;
    }
    ++i;
    while (i < text.size() && IsLower(text[i])) ++i;
    const std::string_view symbol = text.substr(start, i - start);
    if (table && !table->find(symbol)) {
      fail(start, "unknown element " + QuotedField(symbol, kQuotedPositionedLength));
      return parsed;
    }
    std::int64_t count = 1;
    if (i < text.size() && IsDigit(text[i])) {
      count = 0;
      const std::size_t digits = i;
      while (i < text.size() && IsDigit(text[i])) {
        if (count <= kLargestCount) count = count * 10 + (text[i] - '0');
        ++i;
      }
      if (count > kLargestCount) {
        fail(digits, "count too large");
        return parsed;
      }
    }
    formula.add(symbol, count);
  }
  parsed.formula = std::move(formula);
  return parsed;
}

std::string IonText(const Formula& formula, int charge) {
  std::string out;
  AppendIonText(out, formula, charge);
  return out;
}

void AppendIonText(std::string& out, const Formula& formula, int charge) {
  AppendIon(out, formula.counts(), charge);
}

void AppendIonText(std::string& out, CountsView counts, int charge) {
  AppendIon(out, counts, charge);
}

std::optional<double> MonoisotopicMass(const Formula& formula, const ElementTable& table) {
  double sum = 0.0;
  for (const auto& [symbol, n] : formula.counts()) {
    const CatalogueEntry* entry = table.find(symbol);
    if (!entry) return std::nullopt;
    sum += static_cast<double>(n) * entry->exactMass;
  }
  return sum;
}

}  // namespace formivex
