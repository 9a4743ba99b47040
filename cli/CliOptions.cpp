#include "cli/CliOptions.h"

#include "cli/ArgumentParser.h"
#include "search/SlotTable.h"
#include "text/QuotedField.h"

namespace formivex::cli {
namespace {

// "KEY=TEXT" with KEY a slot's key stem.
std::optional<std::pair<std::string, std::string>> SlotAssignment(const std::string& text,
                                                                  std::string& error,
                                                                  const std::string& option) {
  const auto equals = text.find('=');
  if (equals == std::string::npos) {
    error = option + " expects KEY=VALUE, got " + QuotedField(text);
    return std::nullopt;
  }
  std::string key = text.substr(0, equals);
  if (!SlotIndexOfKeyStem(key)) {
    error = "unknown element key " + QuotedField(key) + " for " + option +
            " (keys: C C13 H D N N15 O F Na Si P S Cl Br)";
    return std::nullopt;
  }
  return std::make_pair(std::move(key), text.substr(equals + 1));
}

}  // namespace

std::optional<ResultSort> ParseResultSort(const std::string& text) {
  static const std::pair<const char*, int> kColumns[] = {{"0", 0},    {"1", 1},        {"2", 2},
                                                         {"3", 3},    {"formula", 0},  {"rdb", 1},
                                                         {"mass", 2}, {"deviation", 3}};
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string column = text.substr(0, colon), direction = text.substr(colon + 1);
  if (direction != "asc" && direction != "desc") return std::nullopt;
  for (const auto& [name, index] : kColumns) {
    if (column == name) return ResultSort{index, direction == "asc"};
  }
  return std::nullopt;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  enum Option {
    kHelp,
    kVersion,
    kListElements,
    kMass,
    kTolerance,
    kCharge,
    kMin,
    kMax,
    kElement,
    kCatalogue,
    kFormat,
    kSort,
    kPdf,
    kStats
  };
  using enum OptionValue;
  static const ArgumentParser parser({{kHelp, "--help"},
                                      {kHelp, "-h"},
                                      {kVersion, "--version"},
                                      {kListElements, "--list-elements"},
                                      {kMass, "--mass", One},
                                      {kTolerance, "--tolerance", One},
                                      {kCharge, "--charge", One},
                                      {kMin, "--min", One},
                                      {kMax, "--max", One},
                                      {kElement, "--element", One},
                                      {kCatalogue, "--catalogue", One},
                                      {kFormat, "--format", One},
                                      {kSort, "--sort", One},
                                      {kPdf, "--pdf", One},
                                      {kStats, "--stats"}},
                                     [](const std::string& argument, const std::string&) {
                                       return "unknown option " + QuotedField(argument);
                                     });
  const ParsedArguments given = parser.Parse(arguments);
  ParsedCommandLine parsed;
  CliOptions& o = parsed.options;
  std::string& error = parsed.error;
  for (const GivenOption& option : given.options) {
    const std::string& name = option.name;
    switch (option.id) {
      case kHelp:
        o.help = true;
        break;
      case kVersion:
        o.version = true;
        break;
      case kListElements:
        o.listElements = true;
        break;
      case kMass:
        o.massText = option.value();
        break;
      case kTolerance:
        o.toleranceText = option.value();
        break;
      case kCharge:
        o.chargeText = option.value();
        break;
      case kMin:
      case kMax:
      case kElement:
        if (auto assignment = SlotAssignment(option.value(), error, name)) {
          auto& list = option.id == kMin ? o.minTexts : option.id == kMax ? o.maxTexts : o.elements;
          list.push_back(std::move(*assignment));
        }
        break;
      case kCatalogue:
        o.cataloguePath = option.value();
        break;
      case kFormat:
        if (const auto format = ParseOutputFormat(
                option.value(), {OutputFormat::Report, OutputFormat::Csv, OutputFormat::Json}))
          o.format = *format;
        else
          error = "unknown format " + QuotedField(option.value()) + " (report, csv or json)";
        break;
      case kSort:
        if (auto sort = ParseResultSort(option.value()))
          o.sorts.push_back(*sort);
        else
          error = "--sort expects COLUMN:asc or COLUMN:desc, got " + QuotedField(option.value());
        break;
      case kPdf:
        o.pdfPath = option.value();
        break;
      case kStats:
        o.stats = true;
        break;
    }
    if (!error.empty()) break;
  }
  if (error.empty()) error = given.error;
  if (error.empty() && !o.help && !o.version && !o.listElements && !o.massText)
    error = "--mass is required";
  return parsed;
}

std::string UsageText() {
  return R"(Usage: formivex-cli --mass TEXT [--tolerance TEXT] [--charge TEXT]
                    [--min KEY=TEXT]... [--max KEY=TEXT]...
                    [--element KEY=SYMBOL]... [--catalogue PATH]
                    [--sort COLUMN:asc|desc] [--format report|csv|json] [--pdf FILE]
                    [--stats]
       formivex-cli --list-elements [--catalogue PATH] [--format csv|json]
       formivex-cli find --mz VALUE... [options]   (see formivex-cli find --help)
       formivex-cli --help | --version

Lists every elemental formula whose mass lies within TOLERANCE mmu (0.001 u) of the measured
MASS (u) and whose ring-plus-double-bond value is at least -0.5, as the Formivex calculator does.

  --mass TEXT        measured mass in u (required)
  --tolerance TEXT   half-width of the mass window in mmu (default 10)
  --charge TEXT      charge on the ion (default 0); each charge removes 0.000549 u
  --min KEY=TEXT     lowest atom count of a slot
  --max KEY=TEXT     highest atom count of a slot
                     KEY: C C13 H D N N15 O F Na Si P S Cl Br; unset ranges are the
                     built-in ones (C 0-30, H 0-50, N 0-5, O 0-10, the rest 0-0)
  --element KEY=SYMBOL  put the catalogue element SYMBOL into slot KEY
  --catalogue PATH   element catalogue to read (default: elements.txt as the window finds it)
  --list-elements    print the element catalogue
  --sort COLUMN:asc|desc  order the rows as the window's header clicks do (formula as
                     text; rdb, mass, deviation by value); COLUMN is 0-3 or formula, rdb,
                     mass, deviation; several are applied in turn, like several clicks
  --format FORMAT    report (default), csv or json
  --pdf FILE         also print the listing to a PDF file with the user's print options;
                     "-" writes the PDF alone to standard output; a named pipe or device is
                     written in place, a file keeps its mode, owner and hard links
  --stats            after the results, print the search's time, rows and peak memory on
                     standard error ("search: 12.4 ms, 6603 rows, 34 MB")
  --help             print this text
  --version          print the program's version

Numbers are read as the calculator reads its fields: leading blanks, an optional sign, digits
with a decimal point and exponent; reading stops at the first other character (with a warning).
Rows are written as they are found; --sort and --pdf hold them all (about 40 bytes a row).
Exit status: 0 on success; 1 when the results or the PDF could not be written (the reason is
given) or memory ran out; 2 for a command-line error, an unknown element symbol or a catalogue
that cannot be read.
)";
}

}  // namespace formivex::cli
