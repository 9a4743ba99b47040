#include "cli/FindOptions.h"

#include <cmath>

#include "cli/ArgumentParser.h"
#include "finder/ElementBox.h"
#include "text/QuotedField.h"
#include "text/StrictNumber.h"

namespace formivex::cli {
namespace {

// "MIN:MAX" with either side empty for no limit.
bool ReadRdbRange(const std::string& text, FindSettings& settings, std::string& error) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) {
    error = "--rdb expects MIN:MAX, got " + QuotedField(text);
    return false;
  }
  const std::string low = text.substr(0, colon), high = text.substr(colon + 1);
  if (!low.empty()) {
    const StrictNumber n = ParseStrictNumber(low);
    if (!n.value) {
      error = "--rdb minimum " + n.error;
      return false;
    }
    settings.rdbMin = *n.value;
  } else {
    settings.rdbMin = -std::numeric_limits<double>::infinity();
  }
  if (!high.empty()) {
    const StrictNumber n = ParseStrictNumber(high);
    if (!n.value) {
      error = "--rdb maximum " + n.error;
      return false;
    }
    settings.rdbMax = *n.value;
  }
  if (settings.rdbMin > settings.rdbMax) {
    error = "--rdb: the minimum is larger than the maximum in " + QuotedField(text);
    return false;
  }
  return true;
}

}  // namespace

ParsedFindCommandLine ParseFindCommandLine(const std::vector<std::string>& arguments) {
  enum Option {
    kHelp,
    kMz,
    kPeaks,
    kAdduct,
    kPpm,
    kMda,
    kElements,
    kCatalogue,
    kRdb,
    kParity,
    kRules,
    kSort,
    kInput,
    kInputFormat,
    kKnownFormulaField,
    kMergeRt,
    kMergePpm,
    kSpectrum,
    kMsms,
    kAccuracy,
    kFragmentPpm,
    kFragmentMda,
    kScoreParameter,
    kResolution,
    kWhy,
    kStats,
    kLimit,
    kThreads,
    kFormat
  };
  using enum OptionValue;
  static const ArgumentParser parser({{kHelp, "--help"},
                                      {kHelp, "-h"},
                                      {kMz, "--mz", OneOrMore},  // --mz 195.0879 203.0526
                                      {kPeaks, "--peaks", One},
                                      {kAdduct, "--adduct", One},
                                      {kPpm, "--ppm", One},
                                      {kMda, "--mda", One},
                                      {kElements, "--elements", One},
                                      {kCatalogue, "--catalogue", One},
                                      {kRdb, "--rdb", One},
                                      {kParity, "--parity", One},
                                      {kRules, "--rules", One},
                                      {kSort, "--sort", One},
                                      {kInput, "--input", One},
                                      {kInputFormat, "--input-format", One},
                                      {kKnownFormulaField, "--known-formula-field", One},
                                      {kMergeRt, "--merge-rt", One},
                                      {kMergePpm, "--merge-ppm", One},
                                      {kSpectrum, "--spectrum", One},
                                      {kMsms, "--msms", One},
                                      {kAccuracy, "--accuracy", One},
                                      {kFragmentPpm, "--fragment-ppm", One},
                                      {kFragmentMda, "--fragment-mda", One},
                                      {kScoreParameter, "--score-parameter", One},
                                      {kResolution, "--resolution", One},
                                      {kWhy, "--why", One},
                                      {kStats, "--stats"},
                                      {kLimit, "--limit", One},
                                      {kThreads, "--threads", One},
                                      {kFormat, "--format", One}},
                                     [](const std::string& argument, const std::string&) {
                                       return "unknown option " + QuotedField(argument) +
                                              "; see formivex-cli find --help";
                                     });
  const ParsedArguments given = parser.Parse(arguments);
  ParsedFindCommandLine parsed;
  FindOptions& o = parsed.options;
  std::string& error = parsed.error;
  std::optional<double> ppm, mDa;
  bool inputFormatGiven = false, mergeGiven = false;
  for (const GivenOption& option : given.options) {
    const std::string& name = option.name;
    const std::string& v = option.value();
    auto number = [&]() -> std::optional<double> {
      const StrictNumber n = ParseStrictNumber(v);
      if (!n.value) error = name + " " + n.error;
      return n.value;
    };
    switch (option.id) {
      case kHelp:
        o.help = true;
        break;
      case kMz:
        for (const std::string& text : option.values) {
          const StrictNumber n = ParseStrictNumber(text);
          if (!n.value) {
            error = "m/z " + n.error;
            break;
          }
          if (!(*n.value > 0.0)) {
            error = "m/z must be above 0, got " + text;
            break;
          }
          o.mz.push_back(*n.value);
        }
        break;
      case kPeaks:
        o.peaks = v;
        break;
      case kAdduct:
        o.adducts.push_back(v);
        break;
      case kPpm:
      case kMda:
        if (const auto n = number()) {
          if (!(*n >= 0.0)) error = name + " must be 0 or more";
          (option.id == kPpm ? ppm : mDa) = *n;
        }
        break;
      case kElements:
        o.elements = v;
        break;
      case kCatalogue:
        o.cataloguePath = v;
        break;
      case kRdb:
        ReadRdbRange(v, o.settings, error);
        break;
      case kParity:
        if (const auto parity = ParseParity(v))
          o.settings.parity = *parity;
        else
          error = "--parity expects even, odd or any, got " + QuotedField(v);
        break;
      case kRules: {
        std::string ruleError;
        if (const auto rules = ParseRuleList(v, ruleError))
          o.settings.rules = *rules;
        else
          error = "--rules: " + ruleError;
        break;
      }
      case kSort:
        o.sortGiven = true;
        if (const auto key = ParseSortKey(v))
          o.settings.sort = *key;
        else
          error = "--sort expects abs-ppm, ppm, mass, formula, rdb or score, got " + QuotedField(v);
        break;
      case kInput:
        o.input = v;
        break;
      case kInputFormat: {
        const std::optional<SpectrumFormat> format = ParseSpectrumFormat(v);
        if (format && *format != SpectrumFormat::Detect)
          o.inputFormat = *format;
        else
          error = "--input-format expects mgf, msp, massbank or sirius, got " + QuotedField(v);
        inputFormatGiven = true;
        break;
      }
      case kKnownFormulaField:
        if (v.empty()) error = "--known-formula-field needs a field name";
        o.knownFormulaField = v;
        break;
      case kMergeRt:
      case kMergePpm:
        mergeGiven = true;
        if (const auto n = number()) {
          if (!(*n >= 0.0))
            error = name + " must be 0 or more";
          else
            (option.id == kMergeRt ? o.merge.rtWindowS : o.merge.ppm) = *n;
        }
        break;
      case kSpectrum:
        o.spectrum = v;
        break;
      case kMsms:
        o.msms = v;
        break;
      case kAccuracy:
      case kFragmentPpm:
      case kFragmentMda:
        if (const auto n = number()) {
          if (!(*n > 0.0) && option.id == kAccuracy) error = name + " must be above 0";
          if (!(*n >= 0.0)) error = name + " must be 0 or more";
          double& target = option.id == kAccuracy      ? o.model.accuracyPpm
                           : option.id == kFragmentPpm ? o.model.fragmentPpm
                                                       : o.model.fragmentMda;
          target = *n;
        }
        break;
      case kScoreParameter: {
        std::string parameterError;
        if (!SetScoreParameter(o.model, v, parameterError))
          error = "--score-parameter: " + parameterError;
        break;
      }
      case kResolution:
        if (const auto r = ParseResolution(v))
          o.resolution = *r;
        else
          error = "--resolution expects a resolving power (1 to 1e9, e.g. 60000) or unit, got " +
                  QuotedField(v);
        break;
      case kWhy:
        o.why = v;
        break;
      case kStats:
        o.stats = true;
        break;
      case kLimit: {
        const StrictInteger n = ParseStrictInteger(v);
        if (!n.value || *n.value < 0) {
          error = name + " expects a whole number of at least 0 (0: all), got " + QuotedField(v);
        } else {
          o.limitAll = *n.value == 0;
          o.settings.limit =
              o.limitAll ? std::nullopt : std::optional(static_cast<std::size_t>(*n.value));
        }
        break;
      }
      case kThreads: {
        const StrictInteger n = ParseStrictInteger(v);
        if (!n.value || *n.value < 1)
          error = name + " expects a whole number of at least 1, got " + QuotedField(v);
        else
          o.threads = static_cast<unsigned>(*n.value);
        break;
      }
      case kFormat:
        if (const auto format =
                ParseOutputFormat(v, {OutputFormat::Tsv, OutputFormat::Csv, OutputFormat::Json}))
          o.format = *format;
        else
          error = "unknown format " + QuotedField(v) + " (tsv, csv or json)";
        break;
    }
    if (!error.empty()) break;
  }
  if (error.empty()) error = given.error;
  // ppm alone, mDa alone, or the wider of both; neither: 5 ppm.
  if (ppm || mDa) o.settings.tolerance = {ppm.value_or(0.0), mDa.value_or(0.0)};
  if (error.empty() && !o.help) {
    if (o.input && (!o.mz.empty() || o.peaks || o.spectrum || o.msms))
      error =
          "--input gives each spectrum's m/z and peaks: give it without --mz, --peaks, "
          "--spectrum and --msms";
    else if (!o.input && (inputFormatGiven || !o.knownFormulaField.empty()))
      error = "--input-format and --known-formula-field go with --input FILE";
    else if (!o.input && mergeGiven)
      error = "--merge-rt and --merge-ppm go with --input FILE";
    else if (o.why && (o.input || o.peaks || o.mz.size() > 1))
      error = "--why answers one query: give it with one --mz or --spectrum";
    else if (o.input)
      ;
    else if (o.mz.empty() && !o.peaks && !o.spectrum)
      error =
          "find needs --mz VALUE..., --peaks FILE or --input FILE; see formivex-cli find "
          "--help";
    else if (!o.mz.empty() && o.peaks)
      error = "give either --mz or --peaks, not both";
    else if (o.spectrum && (o.peaks || o.mz.size() > 1))
      error = "--spectrum holds one compound's isotope cluster: give it with one --mz or none";
    else if (o.msms && (o.peaks || o.mz.size() > 1))
      error = "--msms holds one compound's fragment peaks: give it with one --mz or --spectrum";
    else if (o.msms && o.spectrum && *o.msms == "-" && *o.spectrum == "-")
      error = "--msms and --spectrum cannot both read standard input";
    else if (o.elements && *o.elements == "auto" && !o.spectrum && !o.msms)
      error =
          "--elements auto reads the elements from the isotope cluster or the MS/MS peaks: give "
          "--spectrum or --msms";
  }
  // Candidates are ranked by their score unless another order is asked for.
  if (!o.sortGiven) o.settings.sort = SortKey::Score;
  return parsed;
}

std::string FindUsageText() {
  return std::string(
             R"(Usage: formivex-cli find (--mz VALUE... | --peaks FILE|- | --spectrum FILE|- |
                         --input FILE|-)
                        [--adduct TEXT]...
                        [--ppm X] [--mda X] [--elements TEXT] [--rdb MIN:MAX]
                        [--parity even|odd|any] [--rules LIST] [--sort KEY] [--limit N]
                        [--format tsv|csv|json] [--catalogue PATH] [--threads N]
                        [--spectrum FILE|-] [--resolution R|unit] [--msms FILE|-]
                        [--accuracy PPM] [--fragment-ppm X] [--fragment-mda X]
                        [--score-parameter NAME=VALUE]... [--stats]
                        [--input-format mgf|msp|massbank|sirius] [--known-formula-field NAME]
                        [--merge-rt SECONDS] [--merge-ppm PPM]
                        [--why FORMULA]

Lists the neutral molecules whose ions match measured m/z values, best first: each candidate
has a score (the m/z error, chemistry rules as graded priors, and the isotope cluster and MS/MS
fragments when given; see the README) and its share of the query's candidates in percent.

  --mz VALUE...     measured m/z values (decimal point, e.g. 195.0879)
  --peaks FILE      a peak list (text, CSV or TSV; - for standard input): one peak per line,
                    m/z first or under a header (mz, m/z, mass, intensity, label, id,
                    adduct, charge)
  --input FILE      spectra to annotate (- for standard input): MGF, MSP, MassBank records
                    or SIRIUS .ms, told by the first line, or an LC-MS run in mzML or mzXML
                    (also gzip-compressed, .mzML.gz), told by its root element, where each
                    precursor is one spectrum: its MS/MS scans merged, its MS1 peaks from the
                    survey scan before them, its retention time and scan numbers in columns
                    retention_time_s and scans after measured_mz. Each spectrum is one query: its
                    precursor m/z, its ion type (else the usual ones of its polarity, both
                    polarities' when it tells none, or the --adduct entries of its charge), its
                    MS/MS peaks as fragments and its MS1 cluster when it has one; its label
                    heads its block. Spectra without precursor m/z or with an unreadable ion
                    type or peak are skipped with a message "FILE: line N: FIELD: ..." on standard error
                    (a run's scans: "FILE: scan \"ID\": ..."). Fields that state the answer
                    (formula, annotations) are never read
  --input-format F  read --input as mgf, msp, massbank or sirius whatever its first line
  --merge-rt SECONDS
                    a run's MS/MS scans of one precursor within SECONDS of its first are
                    merged into one spectrum (default 20; 0 merges none) ...
  --merge-ppm PPM   ... when their precursor m/z agree within PPM (default 10), which also
                    joins their fragment peaks
  --known-formula-field NAME
                    reads the formula the file states under NAME (CH$FORMULA, Formula,
                    formula ...) and writes it with its rank among the candidates (tsv, csv:
                    columns known_formula, known_rank after measured_mz; json: keys). For
                    checking a method; it is never used to find or score
  --adduct TEXT     ion type, repeatable (default [M+H]+; with --input each spectrum's own,
                    else the usual ones of its polarity, which --adduct restricts): [M+H]+
                    [M+Na]+ [M-H]- [M+2H]2+ [2M+H]+ [M-H2O+H]+ [M]+ [M] ...; abbreviations ACN
                    FA MeOH DMSO TFA
  --ppm X           tolerance in ppm (default 5)
  --mda X           tolerance in mDa; with --ppm the wider of both
  --elements TEXT   element ranges, e.g. "C0-60 H0-120 N0-10 O0-20 S0-3 Cl0-3 [13]C0-2"
                    (at most 24 catalogue symbols; default ")") +
         std::string(kDefaultElementRanges) + R"(",
                    or with a cluster or MS/MS peaks auto: that box plus the elements they hint,
                    and Cl0-4 at a prior's price where no cluster or halogen hint tells)
  --rdb MIN:MAX     RDB range of the neutral molecule (default -0.5:)
  --parity P        even (whole-number RDB, closed shell), odd or any (default)
  --rules LIST      keep only candidates passing these rules, comma-separated: nitrogen,
                    senior, lewis, hc, ratios, golden (Kind and Fiehn 2007)
  --sort KEY        score (default: best first), abs-ppm, ppm, mass, formula or rdb
  --limit N         at most N candidates per query (m/z or spectrum), all its ion types
                    together, the first by --sort; 0: all (with --input the default is 20)
  --format F        tsv (default), csv or json
  --catalogue PATH  element catalogue to read (default: elements.txt as the window finds it)
  --threads N       worker threads for peak lists (default: one per core)
  --spectrum FILE   the measured isotope cluster of the compound (- for standard input): one
                    peak per line, m/z and intensity separated by blanks, tabs, a comma or
                    semicolons, # comments and a header line allowed; a header that names the
                    m/z and intensity columns (m/z, mass, X(Thomsons); intensity, abundance,
                    Y(Counts) ...) reads them out of more, as instrument software exports
                    them; its lowest m/z is the query when --mz is not given. A whole MS1
                    spectrum may be given: the cluster is read at the query, its most
                    intense peak in the window and the peaks one isotope step after another
                    above it, and the molecule's other ions in it ([M+Na]+ beside [M+H]+,
                    ...) weigh for the adduct they fit. Adds isotope_score (Boecker et al.
                    2009) to the score, and reads Cl, Br and S from the cluster (a line on
                    standard error); a cluster that no candidate's pattern fits is a warning.
                    A file of one exported spectrum (MGF, MSP, MassBank, SIRIUS .ms) gives
                    its MS1 peaks
  --resolution R    resolving power of that measurement, or unit (default 60000)
  --msms FILE       the compound's MS/MS fragment peaks (- for standard input), read as
                    --spectrum reads a cluster; each candidate's parts explain them, and the
                    fragment term joins the score (explained_peaks, explained_intensity); a
                    file of one exported spectrum gives its MS/MS peaks
  --accuracy PPM    the instrument's m/z accuracy, the width of the score's m/z term
                    (default 3; the search window stays --ppm); with a --spectrum
                    cluster, mixed with a precise instrument's (1 ppm, 5 % intensities)
  --fragment-ppm X  tolerance of a fragment's explanation in ppm (default 10) ...
  --fragment-mda X  ... or in mDa, the wider of both (default 2)
  --score-parameter NAME=VALUE
                    sets one parameter of the score model (see the README), repeatable
  --elements auto   the default box plus the elements the --spectrum cluster or the --msms
                    peaks show (the default with --spectrum)
  --why FORMULA     instead of the candidates, says why the neutral formula FORMULA is not
                    listed for the query (one --mz or --spectrum), each reason on a line, the
                    most decisive first, with the figure that decides it and what to change:
                    an element or count outside --elements, an adduct that takes away atoms
                    it lacks, the m/z error against the window, RDB, parity, each --rules rule
                    it fails, its rank beyond --limit; or, when it is listed, its rank, score,
                    share and the candidates above it
  --stats           after the results, print the search's time, rows and peak memory on
                    standard error ("search: 812.0 ms, 3870 rows, 40 MB")

Exit status: 0 on success, 2 for bad input, 1 when a file cannot be read or written, 3 when
--input ran but some spectra were skipped (2 when every spectrum was skipped). With --why: 0
when it answered, 2 when the formula does not read (an unknown element, say).
)";
}

}  // namespace formivex::cli
