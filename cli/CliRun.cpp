#include "cli/CliRun.h"

#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "report/ReportLines.h"
#include "search/CollectedResults.h"
#include "search/SlotTable.h"
#include "search/TextNumber.h"

namespace formivex::cli {
namespace {

constexpr const char* kProgram = "formivex-cli";

// Reads a text as the calculator does, warning when it is not wholly a number.
template <typename Parse>
auto ReadField(const std::string& what, const std::string& text, Parse parse, std::ostream& err) {
  const auto number = parse(text);
  if (!number.whole) {
    err << kProgram << ": warning: " << what << " \"" << text << "\" is not a number; read as "
        << number.value << "\n";
  }
  return number.value;
}

int CommandLineError(const std::string& message, std::ostream& err) {
  err << kProgram << ": " << message << "\n\n" << UsageText();
  return 2;
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  const CliOptions& o = parsed.options;
  if (o.help) {
    out << UsageText();
    return 0;
  }
  if (!parsed.error.empty()) return CommandLineError(parsed.error, err);

  SlotTable slots = BuiltInSlotTable();
  for (const auto& [key, text] : o.minTexts) {
    slots[static_cast<std::size_t>(*SlotIndexOfKeyStem(key))].minCount =
        ReadField("minimum of " + key, text, ParseIntegerText, err);
  }
  for (const auto& [key, text] : o.maxTexts) {
    slots[static_cast<std::size_t>(*SlotIndexOfKeyStem(key))].maxCount =
        ReadField("maximum of " + key, text, ParseIntegerText, err);
  }

  SearchParameters parameters;
  parameters.measuredMass = ReadField("mass", *o.massText, ParseRealText, err);
  parameters.toleranceMmu = ReadField("tolerance", o.toleranceText, ParseRealText, err);
  parameters.charge = ReadField("charge", o.chargeText, ParseRealText, err);

  CollectedResults results;
  RunSearch(slots, parameters, results, results);

  switch (o.format) {
    case OutputFormat::Json:
      out << FormatJson(results.searched, results.hits, results.rows);
      break;
    case OutputFormat::Csv:
      out << FormatCsv(results.rows);
      break;
    case OutputFormat::Report: {
      ReportInputs inputs;
      inputs.toleranceMmu = parameters.toleranceMmu;
      inputs.measuredMass = parameters.measuredMass;
      inputs.charge = parameters.charge;
      inputs.rows = results.rows;
      out << ReportText(BuildReportLines(slots, inputs));
      break;
    }
  }
  return 0;
}

}  // namespace formivex::cli
