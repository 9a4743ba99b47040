#include "cli/IsotopesCommand.h"

#include <charconv>
#include <exception>
#include <new>
#include <optional>

#include "chemistry/Adduct.h"
#include "chemistry/ElementTable.h"
#include "cli/ArgumentParser.h"
#include "cli/CatalogueLoading.h"
#include "cli/DescriptorBuffer.h"
#include "elements/CatalogueLocation.h"
#include "elements/CatalogueReader.h"
#include "isotopes/IsotopePattern.h"
#include "isotopes/PatternOutput.h"
#include "text/QuotedField.h"
#include "text/StrictNumber.h"

namespace formivex::cli {
namespace {

constexpr const char* kProgram = "formivex-cli isotopes";

struct IsotopesOptions {
  bool help = false;
  std::optional<std::string> formula;
  std::optional<std::string> adduct;
  Resolution resolution;
  double coverage = kDefaultCoverage;
  OutputFormat format = OutputFormat::Tsv;
  std::optional<std::string> cataloguePath;
};

// Reads the arguments. An error text when unusable.
std::string ParseArguments(const std::vector<std::string>& arguments, IsotopesOptions& o) {
  enum Option { kHelp, kAdduct, kResolution, kCoverage, kFormat, kCatalogue };
  using enum OptionValue;
  static const ArgumentParser parser(
      {{kHelp, "--help"},
       {kHelp, "-h"},
       {kAdduct, "--adduct", One},
       {kResolution, "--resolution", One},
       {kCoverage, "--coverage", One},
       {kFormat, "--format", One},
       {kCatalogue, "--catalogue", One}},
      [](const std::string&, const std::string& name) { return "unknown option " + name; },
      /*takesOperands=*/true);  // the formula
  const ParsedArguments given = parser.Parse(arguments);
  for (const GivenOption& option : given.options) {
    const std::string& v = option.value();
    switch (option.id) {
      case ArgumentParser::kOperand:
        if (o.formula)
          return "one formula only, got " + QuotedField(*o.formula) + " and " + QuotedField(v);
        o.formula = v;
        break;
      case kHelp:
        o.help = true;
        break;
      case kAdduct:
        o.adduct = v;
        break;
      case kResolution: {
        const std::optional<Resolution> r = ParseResolution(v);
        if (!r)
          return "--resolution expects a resolving power (1 to 1e9, e.g. 60000) or unit, got " +
                 QuotedField(v);
        o.resolution = *r;
        break;
      }
      case kCoverage: {
        const DecimalField read = ReadDecimalField(v);
        const double p = read.value;
        if (read.fault != DecimalFault::None || !(p > 0 && p < 1)) {
          return "--coverage expects a share of the total probability between 0 and 1 (e.g. "
                 "0.999), got " +
                 QuotedField(v);
        }
        o.coverage = p;
        break;
      }
      case kFormat:
        if (const auto format =
                ParseOutputFormat(v, {OutputFormat::Tsv, OutputFormat::Csv, OutputFormat::Json})) {
          o.format = *format;
        } else {
          return "--format expects tsv, csv or json, got " + QuotedField(v);
        }
        break;
      case kCatalogue:
        o.cataloguePath = v;
        break;
    }
  }
  if (!given.error.empty()) return given.error;
  if (!o.help && !o.formula) return "no formula given";
  return {};
}

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const std::filesystem::path& executableDir) {
  IsotopesOptions o;
  const std::string error = ParseArguments(arguments, o);
  if (o.help) {
    out << IsotopesUsageText();
    return 0;
  }
  if (!error.empty()) {
    err << kProgram << ": " << error << "\n";
    return 2;
  }
  const std::optional<std::filesystem::path> path =
      o.cataloguePath ? std::optional<std::filesystem::path>(*o.cataloguePath)
                      : LocateCatalogue(executableDir);
  if (!path) {
    err << kProgram << ": no element catalogue found (looked for " << kCatalogueFileName
        << " in the current folder, beside the program and in the installed data folder)\n";
    return 1;
  }
  NoteShadowedCatalogue(o.cataloguePath, executableDir, kProgram, err);
  CatalogueEntries read = ReadCatalogueEntries(*path);
  if (read.entries.empty()) {
    err << kProgram << ": " << (read.error.empty() ? "the catalogue holds no entries" : read.error)
        << "\n";
    return 1;
  }
  if (!read.error.empty()) err << kProgram << ": warning: " << read.error << "\n";
  const IsotopeTable isotopes(read.entries);
  const ElementTable table(std::move(read.entries));

  const ParsedFormula formula = ParseFormula(*o.formula, &table);
  if (!formula.formula) {
    err << kProgram << ": formula " << QuotedField(*o.formula) << " " << formula.message() << "\n";
    return 2;
  }
  Formula ion = *formula.formula;
  int charge = 0;
  if (o.adduct) {
    const ParsedAdduct adduct = ParseAdduct(*o.adduct, table);
    if (!adduct.adduct) {
      err << kProgram << ": " << adduct.error << "\n";
      return 2;
    }
    ion = IonFormula(*adduct.adduct, *formula.formula);
    charge = adduct.adduct->charge;
    if (ion.hasNegativeCount()) {
      err << kProgram << ": " << *o.adduct << " of " << formula.formula->hillText()
          << " would hold a negative count: " << ion.hillText() << "\n";
      return 2;
    }
  }
  const IsotopePattern pattern = ComputeIsotopePattern(
      isotopes, ion, charge, {.coverage = o.coverage, .resolution = o.resolution});
  if (!pattern.error.empty()) {
    err << kProgram << ": " << pattern.error << "\n";
    return 2;
  }
  out << FormatIsotopePattern(formula.formula->hillText(), IonText(ion, charge), pattern.peaks,
                              o.format);
  out.flush();
  if (!out) {
    err << kProgram << ": cannot write the pattern: " << StreamFault(out) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunIsotopes(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const std::filesystem::path& executableDir) {
  try {
    return Run(arguments, out, err, executableDir);
  } catch (const std::bad_alloc&) {
    err << kProgram << ": out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    err << kProgram << ": " << e.what() << "\n";
    return 1;
  }
}

std::string IsotopesUsageText() {
  return "Usage: formivex-cli isotopes FORMULA [options]\n"
         "The isotope pattern of a molecule, or of its ion, m/z ascending, intensities relative\n"
         "to the largest peak = 100.\n"
         "\n"
         "  FORMULA              e.g. C8H10N4O2, [13]C6H12O6, D2O (symbols of the catalogue)\n"
         "  --adduct TEXT        the ion, e.g. \"[M+H]+\", \"[M-H]-\", \"[M+2H]2+\" (default: the\n"
         "                       neutral molecule, masses in u)\n"
         "  --resolution R|unit  resolving power: peaks closer than about m/R merge\n"
         "                       (default 60000); unit: nominal clusters\n"
         "  --coverage P         share of the total probability covered (default 0.999)\n"
         "  --format tsv|csv|json  (default tsv)\n"
         "  --catalogue FILE     element catalogue (default: elements.txt as the window finds "
         "it)\n";
}

}  // namespace formivex::cli
