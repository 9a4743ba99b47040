#include "finder/ElementBox.h"

#include "text/QuotedField.h"

namespace formivex {
namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// A count at `i`; nothing when there are no digits or the count exceeds the largest.
std::optional<std::int32_t> ReadCount(std::string_view text, std::size_t& i, bool& tooLarge) {
  const std::size_t start = i;
  std::int64_t value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    if (value <= kLargestRangeCount) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == start) return std::nullopt;
  tooLarge = value > kLargestRangeCount;
  return static_cast<std::int32_t>(tooLarge ? kLargestRangeCount : value);
}

}  // namespace

ParsedElementBox ParseElementRanges(std::string_view text, const ElementTable& table) {
  ParsedElementBox parsed;
  auto fail = [&](std::size_t index, const std::string& what) {
    parsed.error = "element ranges " + QuotedField(text, kQuotedPositionedLength) +
                   " at position " + std::to_string(index + 1) + ": " + what;
    return parsed;
  };
  ElementBox box;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    if (i >= text.size()) break;
    const std::size_t start = i;
    if (text[i] == '[') {
      ++i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      if (i < text.size() && text[i] == ']') ++i;
    }
    if (i < text.size() && IsUpper(text[i])) {
      ++i;
      while (i < text.size() && IsLower(text[i])) ++i;
    }
    const std::string_view symbol = text.substr(start, i - start);
    if (symbol.empty() || (!IsUpper(symbol.back()) && !IsLower(symbol.back()))) {
      return fail(start, "expected an element symbol such as C or [13]C");
    }
    const CatalogueEntry* entry = table.find(symbol);
    if (!entry)
      return fail(start, "unknown element " + QuotedField(symbol, kQuotedPositionedLength));
    for (const ElementRange& known : box.elements) {
      if (known.element.symbol == symbol) {
        return fail(start,
                    "element " + QuotedField(symbol, kQuotedPositionedLength) + " is given twice");
      }
    }
    bool tooLarge = false;
    const std::size_t countAt = i;
    const auto low = ReadCount(text, i, tooLarge);
    if (!low) return fail(i, "expected a range after " + std::string(symbol) + ", as in C0-60");
    std::int32_t high = *low;
    if (i < text.size() && text[i] == '-') {
      ++i;
      const auto read = ReadCount(text, i, tooLarge);
      if (!read) return fail(i, "expected the largest count after '-'");
      high = *read;
    }
    if (tooLarge) {
      return fail(countAt, "counts may be at most " + std::to_string(kLargestRangeCount));
    }
    if (i < text.size() && !IsSeparator(text[i])) {
      return fail(i, "unexpected character '" + EscapedControls(text.substr(i, 1)) + "'");
    }
    if (*low > high) {
      return fail(countAt, std::string(symbol) + ": the minimum " + std::to_string(*low) +
                               " is larger than the maximum " + std::to_string(high));
    }
    if (box.elements.size() == kMostBoxElements) {
      return fail(start, "more than " + std::to_string(kMostBoxElements) +
                             " elements; the search handles at most " +
                             std::to_string(kMostBoxElements));
    }
    box.elements.push_back({*entry, *low, high});
  }
  if (box.elements.empty()) {
    parsed.error =
        "element ranges " + QuotedField(text, kQuotedPositionedLength) + " name no element";
    return parsed;
  }
  parsed.box = std::move(box);
  return parsed;
}

std::string ElementRangesText(const ElementBox& box) {
  std::string out;
  for (const ElementRange& range : box.elements) {
    if (!out.empty()) out += ' ';
    out += range.element.symbol + std::to_string(range.minCount) + "-" +
           std::to_string(range.maxCount);
  }
  return out;
}

}  // namespace formivex
