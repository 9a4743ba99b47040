#include "finderui/FinderInputs.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "text/QuotedField.h"
#include "text/StrictNumber.h"

namespace formivex {
namespace {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The pieces of a text separated by blanks, commas or semicolons.
std::vector<std::string> SplitItems(std::string_view text) {
  std::vector<std::string> items;
  std::string item;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\n' || c == '\r') {
      if (!item.empty()) items.push_back(std::move(item));
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(std::move(item));
  return items;
}

// Length of the symbol at the start of an item: "[13]C0-20" gives 5, "Cl0-3" gives 2.
std::size_t SymbolLength(std::string_view item) {
  std::size_t i = 0;
  if (i < item.size() && item[i] == '[') {
    const std::size_t close = item.find(']');
    if (close == std::string_view::npos) return 0;
    i = close + 1;
  }
  if (i >= item.size() || !std::isupper(static_cast<unsigned char>(item[i]))) return 0;
  ++i;
  while (i < item.size() && std::islower(static_cast<unsigned char>(item[i]))) ++i;
  return i;
}

}  // namespace

FinderInputs DefaultFinderInputs() {
  FinderInputs inputs;
  inputs.elements = ElementRowsOfRanges(kDefaultElementRanges);
  return inputs;
}

std::vector<ElementRowText> ElementRowsOfRanges(std::string_view ranges) {
  std::vector<ElementRowText> rows;
  for (const std::string& item : SplitItems(ranges)) {
    const std::size_t length = SymbolLength(item);
    if (length == 0 || length == item.size()) continue;
    const std::string counts = item.substr(length);
    const std::size_t dash = counts.find('-', 1);
    ElementRowText row{item.substr(0, length), counts, counts};
    if (dash != std::string::npos) {
      row.min = counts.substr(0, dash);
      row.max = counts.substr(dash + 1);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ElementRowText> ApplyPreset(std::vector<ElementRowText> rows,
                                        const ElementPreset& preset) {
  std::vector<ElementRowText> added = ElementRowsOfRanges(preset.ranges);
  if (!preset.adds) return added;
  for (ElementRowText& row : added) {
    bool replaced = false;
    for (ElementRowText& existing : rows) {
      if (existing.symbol == row.symbol) {
        existing = row;
        replaced = true;
      }
    }
    if (!replaced) rows.push_back(std::move(row));
  }
  return rows;
}

FinderInputsRead ReadFinderInputs(const FinderInputs& inputs, const ElementTable& table,
                                  bool requireMz) {
  FinderInputsRead read;
  FinderQuery query;
  auto fault = [&read](InputField field, std::string message, int row = -1) {
    read.faults.push_back({field, row, std::move(message)});
  };

  if (requireMz) {
    const StrictNumber mz = ParseStrictNumber(inputs.mz);
    if (!mz.value) {
      fault(InputField::Mz, mz.error);
    } else if (!(*mz.value > 0.0) || !std::isfinite(*mz.value)) {
      fault(InputField::Mz, "m/z must be above 0, got " + inputs.mz);
    } else {
      query.mz = *mz.value;
    }
  }

  std::vector<std::string> adductTexts = inputs.adducts;
  for (std::string& text : SplitItems(inputs.otherAdducts)) adductTexts.push_back(std::move(text));
  for (const std::string& text : adductTexts) {
    ParsedAdduct adduct = ParseAdduct(text, table);
    if (adduct.adduct) {
      query.adducts.push_back(std::move(*adduct.adduct));
    } else {
      fault(InputField::Adducts, QuotedField(text) + ": " + adduct.error);
    }
  }
  if (adductTexts.empty()) fault(InputField::Adducts, "choose at least one adduct");

  const StrictNumber tolerance = ParseStrictNumber(inputs.tolerance);
  if (!tolerance.value) {
    fault(InputField::Tolerance, tolerance.error);
  } else if (!(*tolerance.value >= 0.0)) {
    fault(InputField::Tolerance, "the tolerance must be 0 or more");
  } else if (inputs.toleranceUnit == ToleranceUnit::Ppm) {
    query.settings.tolerance = {*tolerance.value, 0.0};
  } else {
    query.settings.tolerance = {0.0, *tolerance.value};
  }

  std::string ranges;
  bool rowsRead = true;
  for (std::size_t i = 0; i < inputs.elements.size(); ++i) {
    const ElementRowText& row = inputs.elements[i];
    const int index = static_cast<int>(i);
    if (IsBlank(row.symbol) && IsBlank(row.min) && IsBlank(row.max)) continue;
    std::string message;
    const StrictInteger min = ParseStrictInteger(row.min);
    const StrictInteger max = ParseStrictInteger(row.max);
    if (IsBlank(row.symbol)) {
      message = "choose an element";
    } else if (!table.find(row.symbol)) {
      message = "unknown element " + QuotedField(row.symbol);
    } else if (!min.value) {
      message = "min: " + min.error;
    } else if (!max.value) {
      message = "max: " + max.error;
    } else if (*min.value < 0) {
      message = "min must be 0 or more";
    } else if (*min.value > *max.value) {
      message = "min is larger than max";
    }
    if (!message.empty()) {
      fault(InputField::Elements, row.symbol + ": " + message, index);
      rowsRead = false;
      continue;
    }
    if (!ranges.empty()) ranges += ' ';
    ranges += row.symbol + std::to_string(*min.value) + "-" + std::to_string(*max.value);
  }
  if (rowsRead) {
    ParsedElementBox box = ParseElementRanges(ranges, table);
    if (box.box) {
      query.box = std::move(*box.box);
    } else {
      fault(InputField::Elements, ranges.empty() ? "add at least one element" : box.error);
    }
  }

  query.settings.rdbMin = -std::numeric_limits<double>::infinity();
  if (!IsBlank(inputs.rdbMin)) {
    const StrictNumber min = ParseStrictNumber(inputs.rdbMin);
    if (min.value)
      query.settings.rdbMin = *min.value;
    else
      fault(InputField::RdbMin, min.error);
  }
  if (!IsBlank(inputs.rdbMax)) {
    const StrictNumber max = ParseStrictNumber(inputs.rdbMax);
    if (!max.value) {
      fault(InputField::RdbMax, max.error);
    } else if (*max.value < query.settings.rdbMin) {
      fault(InputField::RdbMax, "the maximum is below the minimum");
    } else {
      query.settings.rdbMax = *max.value;
    }
  }
  query.settings.parity = inputs.parity;
  query.settings.rules.required = inputs.rules;

  if (read.faults.empty()) read.query = std::move(query);
  return read;
}

}  // namespace formivex
