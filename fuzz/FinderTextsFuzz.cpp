// libFuzzer target: the texts the find command reads from its user: formulas, adducts, element
// ranges, peak lists, rule lists and strict numbers. The first byte chooses the reader; the
// shipped catalogue gives the elements. Promise checked: each reader gives a value or an error
// text, never both and never neither.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chemistry/Adduct.h"
#include "chemistry/Formula.h"
#include "chemistry/FormulaRules.h"
#include "elements/CatalogueReader.h"
#include "finder/ElementBox.h"
#include "finder/PeakList.h"
#include "text/StrictNumber.h"

namespace {

const formivex::ElementTable& Table() {
  static const formivex::ElementTable table(
      formivex::ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  return table;
}

void Check(bool hasValue, const std::string& error) {
  if (hasValue == !error.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 7) {
    case 0: {
      const auto read = formivex::ParseFormula(text, &Table());
      Check(read.formula.has_value(), read.error);
      break;
    }
    case 1: {
      const auto read = formivex::ParseFormula(text);
      Check(read.formula.has_value(), read.error);
      break;
    }
    case 2: {
      const auto read = formivex::ParseAdduct(text, Table());
      Check(read.adduct.has_value(), read.error);
      break;
    }
    case 3: {
      const auto read = formivex::ParseElementRanges(text, Table());
      Check(read.box.has_value(), read.error);
      break;
    }
    case 4:
      (void)formivex::ParsePeakList(text);
      break;
    case 5: {
      std::string error;
      const auto rules = formivex::ParseRuleList(text, error);
      Check(rules.has_value(), error);
      break;
    }
    case 6:
      (void)formivex::ParseStrictNumber(text);
      (void)formivex::ParseStrictInteger(text);
      break;
  }
  return 0;
}
