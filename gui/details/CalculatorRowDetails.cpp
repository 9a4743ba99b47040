#include "details/CalculatorRowDetails.h"

#include "chemistry/FormulaRules.h"
#include "text/QuotedField.h"
#include "text/TextNumber.h"

namespace formivex {

namespace {

// The details of a formula text with the RDB and calculated mass (u) the list shows.
RowDetails Details(const std::string& formulaText, double rdb, double calculated,
                   double measuredMass, double charge, double electronMass,
                   const ElementTable& table) {
  RowDetails result;
  const ParsedFormula formula = ParseFormula(formulaText, &table);
  if (!formula.formula) {
    result.error = QuotedField(formulaText) + " is not a formula: " + formula.message();
    return result;
  }
  FormulaDetails details;
  details.title = formulaText;
  details.formula = *formula.formula;
  details.charge = 0;
  details.positionOffset = -charge * electronMass;
  details.calculated = calculated;
  details.measured = measuredMass;
  details.rdb = rdb;
  const RuleVerdicts verdicts =
      JudgeFormula(details.formula, table, MonoisotopicMass(details.formula, table).value_or(0));
  for (std::size_t rule = 0; rule < kRuleCount; ++rule) {
    details.rules.emplace_back(kRuleNames[rule], verdicts.passed[rule]);
  }
  result.details = std::move(details);
  return result;
}

}  // namespace

RowDetails CalculatorRowDetails(const ResultRow& row, double measuredMass, double charge,
                                double electronMass, const ElementTable& table) {
  return Details(row[0], ParseReal(row[1]), ParseReal(row[2]), measuredMass, charge, electronMass,
                 table);
}

RowDetails CalculatorRowDetails(const FormulaRow& row, const RowFormat& format, double measuredMass,
                                double charge, double electronMass, const ElementTable& table) {
  std::string formula;
  AppendRowCell(row, kRowFormulaColumn, format, formula);
  return Details(formula, ShownValue(row, kRowRdbColumn), ShownValue(row, kRowMassColumn),
                 measuredMass, charge, electronMass, table);
}

}  // namespace formivex
