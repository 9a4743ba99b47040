#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/OutputFormat.h"

namespace formivex::cli {

/// One "--sort COLUMN:asc|desc": a column of the results list (0 formula, 1 RDB, 2 mass,
/// 3 deviation) and a direction.
struct ResultSort {
  int column = 0;
  bool ascending = true;
};

/// Reads "COLUMN:asc|desc" with COLUMN 0-3 or formula, rdb, mass, deviation.
std::optional<ResultSort> ParseResultSort(const std::string& text);

/// The command line of formivex-cli, as texts: numbers are read later, exactly as the
/// calculator reads its fields.
struct CliOptions {
  bool help = false;
  bool version = false;
  std::optional<std::string> massText;
  std::string toleranceText = "10";
  std::string chargeText = "0";
  std::vector<std::pair<std::string, std::string>> minTexts;  ///< key stem, text
  std::vector<std::pair<std::string, std::string>> maxTexts;
  std::vector<std::pair<std::string, std::string>> elements;  ///< key stem, catalogue symbol
  std::optional<std::string> cataloguePath;
  bool listElements = false;
  OutputFormat format = OutputFormat::Report;
  std::vector<ResultSort> sorts;  ///< applied in order, as successive header clicks
  std::optional<std::string> pdfPath;
  bool stats = false;  ///< --stats: the search's time, rows and peak memory on stderr
};

/// Parses argv[1..]; an unknown option, a missing value or a bad KEY gives an error text.
struct ParsedCommandLine {
  CliOptions options;
  std::string error;  ///< empty when the command line is usable
};
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

/// The usage text printed by --help and after a command-line error.
std::string UsageText();

}  // namespace formivex::cli
