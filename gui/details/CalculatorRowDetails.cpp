#include "details/CalculatorRowDetails.h"

#include "chemistry/FormulaRules.h"
#include "search/TextNumber.h"

namespace formivex {

RowDetails CalculatorRowDetails(const ResultRow& row, double measuredMass, double charge,
                                double electronMass, const ElementTable& table) {
  RowDetails result;
  const ParsedFormula formula = ParseFormula(row[0], &table);
  if (!formula.formula) {
    result.error = "\"" + row[0] + "\" is not a formula: " + formula.message();
    return result;
  }
  FormulaDetails details;
  details.title = row[0];
  details.formula = *formula.formula;
  details.charge = 0;
  details.positionOffset = -charge * electronMass;
  details.calculated = ParseReal(row[2]);
  details.measured = measuredMass;
  details.rdb = ParseReal(row[1]);
  const RuleVerdicts verdicts =
      JudgeFormula(details.formula, table, MonoisotopicMass(details.formula, table).value_or(0));
  for (std::size_t rule = 0; rule < kRuleCount; ++rule) {
    details.rules.emplace_back(kRuleNames[rule], verdicts.passed[rule]);
  }
  result.details = std::move(details);
  return result;
}

}  // namespace formivex
