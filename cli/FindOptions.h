#pragma once

#include <optional>
#include <string>
#include <vector>

#include "finder/CandidateOutput.h"
#include "finder/FindSettings.h"
#include "isotopes/IsotopePattern.h"
#include "scoring/ScoreModel.h"
#include "spectra/SpectrumFileReader.h"

namespace formivex::cli {

/// The command line of `formivex-cli find`, read strictly: numbers, sorts, rules and formats
/// are checked here; adducts and element ranges need the catalogue and are read later.
struct FindOptions {
  bool help = false;
  std::vector<double> mz;            ///< --mz values, in order
  std::optional<std::string> peaks;  ///< --peaks FILE, "-" for standard input
  std::vector<std::string>
      adducts;  ///< --adduct texts; none: [M+H]+, or with --input each spectrum's usual ion types
  std::optional<std::string> elements;
  std::optional<std::string> cataloguePath;
  FindSettings settings;
  bool sortGiven = false;               ///< --sort was given (else: by score)
  bool limitAll = false;                ///< --limit 0: every candidate, also with --input
  std::optional<std::string> spectrum;  ///< --spectrum FILE, "-" for standard input
  std::optional<std::string> msms;      ///< --msms FILE, "-" for standard input
  ScoreModel model;       ///< --accuracy, --fragment-ppm, --fragment-mda, --score-parameter
  Resolution resolution;  ///< of the --spectrum measurement
  std::optional<std::string> input;  ///< --input FILE of spectra, "-" for standard input
  SpectrumFormat inputFormat = SpectrumFormat::Detect;  ///< --input-format
  std::string knownFormulaField;  ///< --known-formula-field NAME; empty: none is read
  RunMergeOptions merge;          ///< --merge-rt SECONDS, --merge-ppm PPM (mzML, mzXML runs)
  CandidateFormat format = CandidateFormat::Tsv;
  unsigned threads = 0;  ///< 0: one per core
  bool stats = false;    ///< --stats: the search's time, rows and peak memory on stderr
  /// --why FORMULA: the neutral formula expected; says why it is not listed instead of listing
  std::optional<std::string> why;
};

struct ParsedFindCommandLine {
  FindOptions options;
  std::string error;  ///< one line, empty when usable
};

/// Parses the arguments after "find".
ParsedFindCommandLine ParseFindCommandLine(const std::vector<std::string>& arguments);

/// The usage text of `formivex-cli find`.
std::string FindUsageText();

}  // namespace formivex::cli
