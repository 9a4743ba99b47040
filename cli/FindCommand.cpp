#include "cli/FindCommand.h"

#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>

#include "cli/CatalogueLoading.h"
#include "cli/DescriptorBuffer.h"
#include "cli/FindOptions.h"
#include "cli/SearchStats.h"
#include "cli/SpectraRunNotes.h"
#include "cli/WhyText.h"
#include "finder/CandidateOutput.h"
#include "finder/ElementBox.h"
#include "finder/FormulaFinder.h"
#include "finder/PeakList.h"
#include "finder/PeakQueries.h"
#include "isotopes/MeasuredPeaks.h"
#include "pipeline/QueryPipeline.h"
#include "pipeline/SpectrumQuery.h"
#include "scoring/ClusterInSpectrum.h"
#include "scoring/ElementHints.h"
#include "scoring/FragmentElementHints.h"
#include "scoring/QueryScorer.h"
#include "scoring/UnscoredCandidates.h"
#include "spectra/SpectrumFilePeaks.h"
#include "spectra/SpectrumFileReader.h"
#include "text/BoundedText.h"
#include "text/QuotedField.h"

namespace formivex::cli {
namespace {

constexpr const char* kProgram = "formivex-cli find";

// Batches at least this long show their progress on a terminal.
constexpr std::size_t kProgressFrom = 20;

// A terminal shows the spectra written so far after every so many.
constexpr std::size_t kProgressEvery = 128;

// Exit status when some spectra of --input were skipped and the others ran.
constexpr int kSomeSkipped = 3;

struct Failure {
  int status;
};

[[noreturn]] void Fail(std::ostream& err, int status, const std::string& message) {
  err << kProgram << ": " << message << "\n";
  throw Failure{status};
}

// A missing or empty catalogue is an I/O failure here: exit status 1.
ElementTable LoadElements(const FindOptions& o, const std::filesystem::path& executableDir,
                          std::ostream& err) {
  std::optional<CatalogueEntries> read =
      LoadCatalogue(o.cataloguePath, executableDir, kProgram, err);
  if (!read) throw Failure{1};
  return ElementTable(std::move(read->entries));
}

Adduct ReadAdduct(const std::string& text, const ElementTable& table, std::ostream& err,
                  const std::string& where = {}) {
  ParsedAdduct parsed = ParseAdduct(text, table);
  if (!parsed.adduct) Fail(err, 2, where + parsed.error);
  return std::move(*parsed.adduct);
}

// How a message names the file argument `file`: "-" is standard input.
std::string ShownName(const std::string& file) {
  return file == "-" ? "standard input" : EscapedControls(file);
}

// The whole of `in` within the bounds of ReadBoundedText, or a message naming `shown`.
std::string ReadBoundedOrFail(std::istream& in, const std::string& shown, std::ostream& err) {
  BoundedText read = ReadBoundedText(in);
  if (read.failed) Fail(err, 1, "cannot read " + shown);
  if (!read.error.empty()) Fail(err, 2, shown + ": " + read.error);
  return std::move(read.text);
}

// The file `path` opened, or a message and exit status 1 (2 when larger than `maxBytes`).
std::ifstream OpenOrFail(const std::string& path, std::uintmax_t maxBytes, std::ostream& err) {
  const std::string name = EscapedControls(path);
  OpenedFile opened = OpenTextFile(path, maxBytes);
  switch (opened.fault) {
    case OpenFault::None:
      break;
    case OpenFault::Folder:
      Fail(err, 1, "cannot read " + name + ": a folder");
    case OpenFault::TooLarge:
      Fail(err, 2, name + ": larger than " + SizeText(maxBytes));
    case OpenFault::System:
      Fail(err, 1, "cannot read " + name + ": " + opened.reason);
  }
  return std::move(opened.stream);
}

std::string ReadPeakText(const std::string& name, std::istream& in, std::ostream& err) {
  if (name == "-") return ReadBoundedOrFail(in, ShownName(name), err);
  std::ifstream file = OpenOrFail(name, kMaxTextBytes, err);
  return ReadBoundedOrFail(file, ShownName(name), err);
}

// A peak list read for scoring: the isotope cluster of --spectrum or the fragments of --msms,
// from a list of peaks or from a file of one exported spectrum. Fragments may be none.
std::vector<IsotopePeak> ReadPeaks(const std::string& file, PeakRole role, FindStreams& s) {
  const std::string name = ShownName(file);
  const std::string text = ReadPeakText(file, s.in, s.err);
  const bool emptyAllowed = role == PeakRole::Fragments;
  const char* what = emptyAllowed ? "fragment peaks" : "isotope cluster";
  SpectrumFilePeaks read = ReadGivenPeaks(text, name, role);
  if (read.spectra > 1) read.error += " (--input reads each as a query)";
  if (!read.error.empty()) Fail(s.err, 2, read.error);
  std::vector<IsotopePeak> peaks = std::move(read.peaks);
  if (peaks.empty()) {
    if (!emptyAllowed) Fail(s.err, 2, name + ": no " + std::string(what));
    s.err << kProgram << ": " << name << ": no " << what << "; scored without them\n";
  } else if (emptyAllowed && peaks.size() == 1) {
    s.err << kProgram << ": " << name << ": one " << what << " peak\n";
  }
  return peaks;
}

// The request every query of a run is searched and scored by.
FindRequest RequestOf(const FindOptions& o, ElementBox box, std::optional<std::size_t> limit) {
  FindRequest request;
  request.box = std::move(box);
  request.settings = o.settings;
  request.model = o.model;
  request.settings.limit = limit;
  request.isotope.resolution = o.resolution;
  request.threads = o.threads;
  return request;
}

// Candidates written per spectrum with --input when --limit is not given.
constexpr std::size_t kSpectrumLimit = 20;

// --input: every usable spectrum of the file is one query, run through the pipeline and written
// in file order as each is done.
int RunSpectra(const FindOptions& o, const ElementTable& table, ElementBox box,
               const std::vector<Adduct>& given, FindStreams& s) {
  const std::string name = ShownName(*o.input);
  // Spectra are read as a stream: a file of any size.
  std::ifstream file;
  if (*o.input != "-") file = OpenOrFail(*o.input, UINTMAX_MAX, s.err);
  std::istream& in = *o.input == "-" ? s.in : file;
  SpectrumFileReader reader(in, name,
                            {.format = o.inputFormat,
                             .knownFormulaField = o.knownFormulaField,
                             .allowMissingPrecursor = false,
                             .keepLoneMs1 = false,
                             .run = o.merge});

  const std::optional<std::size_t> limit =
      o.limitAll ? std::nullopt : std::optional(o.settings.limit.value_or(kSpectrumLimit));
  // Without --elements, or with auto, each spectrum's box is the default one plus what its
  // peaks hint.
  FindRequest request = RequestOf(o, std::move(box), limit);
  request.autoElements = !o.elements || *o.elements == "auto";
  const QueryPipeline pipeline(table, std::move(request));
  CandidateColumns columns = kSpectrumColumns;
  columns.known = !o.knownFormulaField.empty();
  // An LC-MS run's queries say where in the run they lie.
  columns.run = reader.readsRun();

  std::size_t skipped = 0, written = 0;
  std::uint64_t rows = 0;
  SpectraRunNotes notes;
  auto flushMessages = [&] {
    for (const std::string& message : reader.takeMessages()) s.err << message << "\n";
  };

  SearchStats stats;
  s.out << CandidateTextHead(o.format, columns);
  std::string text;
  auto next = [&]() -> std::optional<QueryInput> {
    while (true) {
      std::optional<SpectrumRecord> record = reader.next();
      flushMessages();
      if (!record) return std::nullopt;
      SpectrumQuery spectrum = QueryOfSpectrum(*record, given, table);
      if (!spectrum.error.empty()) {
        ++skipped;
        s.err << name << ": line " << record->line << ": ion type: " << spectrum.error << "\n";
        continue;
      }
      notes.NoteIonTypes(spectrum.ionTypesFrom, spectrum.input.query.adducts.front().charge);
      if (columns.run) spectrum.input.place = {record->retentionTime, std::move(record->scans)};
      return std::move(spectrum.input);
    }
  };
  auto deliver = [&](FinishedQuery& done) {
    const FindQuery& query = done.input->query;
    if (!done.overflowed.empty()) {
      ++skipped;
      s.err << name << ": " << QuotedField(query.label) << ": m/z " << MeasuredMzText(query.mz)
            << " " << done.overflowed.front() << ": more than " << o.settings.maxCandidates
            << " candidates; narrow --ppm, --mda or --elements, or give --limit\n";
      return true;
    }
    rows += done.candidates;
    text.clear();
    KnownFormula known;
    if (columns.known) {
      known.formula = std::move(done.input->knownFormula);
      known.rank =
          known.formula.empty() ? std::nullopt : KnownFormulaRank(done.result, known.formula);
    }
    AppendQueryText(text, written++, query, done.result, o.format, columns,
                    columns.known ? &known : nullptr, columns.run ? &done.input->place : nullptr);
    s.out << text;
    if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
    notes.Note(done);
    if (s.errIsTerminal && written % kProgressEvery == 0)
      s.err << "\r" << kProgram << ": " << written << " spectra" << std::flush;
    return true;
  };
  pipeline.Run(next, deliver);
  flushMessages();
  s.out << CandidateTextTail(o.format, written);
  stats.stop();
  if (s.errIsTerminal) s.err << "\r" << kProgram << ": " << written << " spectra\n";
  s.out.flush();
  if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
  notes.Say(s.err, kProgram);
  if (o.stats) s.err << stats.line(rows) << "\n";
  skipped += reader.skippedCount();
  if (skipped) {
    s.err << kProgram << ": " << skipped << " spectr" << (skipped == 1 ? "um" : "a") << " skipped, "
          << written << " annotated\n";
  }
  if (written == 0) {
    if (!skipped) s.err << kProgram << ": " << name << ": no spectra\n";
    return 2;
  }
  return skipped ? kSomeSkipped : 0;
}

// Candidates of a list scored against a cluster that got no isotope score: a refusal when
// none got one (nothing of the query is written), else a line on standard error.
void ReportUnscored(const CandidateList& list, const QueryScoring& scoring, double mz,
                    FindStreams& s) {
  UnscoredCandidates unscored;
  for (const Candidate& c : list.candidates) {
    if (c.isotopeScore) continue;
    if (unscored.count++ == 0) unscored.formula = c.ion.hillText();
  }
  if (unscored.count == 0) return;
  unscored.reason = scoring.unscoredReason;
  const std::string message =
      UnscoredMessage(unscored, list.candidates.size(), mz, list.adduct.text);
  if (unscored.count == list.candidates.size()) {
    s.out.flush();
    Fail(s.err, 2, message);
  }
  s.err << kProgram << ": " << message << "\n";
}

// --why: every reason the expected formula is not among the query's candidates, or where it
// stands, instead of the candidates. The query is searched and scored as the listing does.
int RunWhy(const FindOptions& o, const ElementTable& table, const ElementBox& box,
           const std::vector<std::string>& unproven, const std::vector<Adduct>& adducts,
           const QueryEvidence& evidence, FindStreams& s) {
  const ParsedFormula expected = ParseFormula(*o.why, &table);
  if (!expected.formula) Fail(s.err, 2, "--why " + QuotedField(*o.why) + " " + expected.message());
  if (expected.formula->empty()) Fail(s.err, 2, "--why " + QuotedField(*o.why) + ": no atoms");
  // The query searched and scored as the listing does, every candidate kept, one list per ion
  // type: where the formula stands in its own.
  FindRequest request = RequestOf(o, box, std::nullopt);
  request.oneRanking = false;
  request.unprovenElements = unproven;
  std::vector<QueryInput> inputs(1);
  inputs.front().query = {o.mz.front(), "", adducts};
  inputs.front().evidence = evidence;
  QueryResult result;
  QueryPipeline(table, std::move(request)).Run(inputs, [&result](FinishedQuery& done) {
    result = std::move(done.result);
    return true;
  });
  const FindQuery& query = inputs.front().query;
  for (const WhyLine& line : WhyNotListed(*expected.formula, query, result, box, o.settings, table))
    s.out << WhyText(line) << "\n";
  s.out.flush();
  if (!s.out) Fail(s.err, 1, "cannot write the answer: " + StreamFault(s.out));
  return 0;
}

int Run(const std::vector<std::string>& arguments, FindStreams& s,
        const std::filesystem::path& executableDir) {
  ParsedFindCommandLine parsed = ParseFindCommandLine(arguments);
  FindOptions& o = parsed.options;
  if (o.help) {
    s.out << FindUsageText();
    return 0;
  }
  if (!parsed.error.empty()) {
    s.err << kProgram << ": " << parsed.error << "\n";
    return 2;
  }

  const ElementTable table = LoadElements(o, executableDir, s.err);

  std::vector<Adduct> given;
  for (const std::string& text : o.adducts) given.push_back(ReadAdduct(text, table, s.err));
  std::vector<Adduct> adducts = given;
  if (adducts.empty()) adducts.push_back(ReadAdduct("[M+H]+", table, s.err));

  // The measured evidence: read before any search, the cluster's lowest m/z the query without
  // --mz, its element hints before the box. With one query, the hints read its cluster, cut
  // from a whole spectrum as the scorer cuts it (the scorer keeps the whole for partner ions).
  QueryEvidence evidence;
  std::optional<ElementHints> hints;
  bool cutSaid = false;
  if (o.spectrum) {
    evidence.cluster = ReadPeaks(*o.spectrum, PeakRole::Cluster, s);
    const bool mzGiven = !o.mz.empty();
    if (!mzGiven) o.mz.push_back(MonoisotopicMz(evidence.cluster));
    std::vector<IsotopePeak> cluster = evidence.cluster;
    if (o.mz.size() == 1 && !o.peaks) {
      cluster = IsotopeClusterAt(evidence.cluster, o.mz.front(), o.settings.tolerance,
                                 ClusterCharge({o.mz.front(), "", adducts}), o.resolution);
      cutSaid = cluster.size() < evidence.cluster.size();
      if (cutSaid)
        s.err << kProgram << ": " << ClusterCutText(cluster, evidence.cluster.size()) << "\n";
      if (cutSaid && !mzGiven)
        s.err << kProgram
              << ": the query is the spectrum's lowest m/z; give --mz for another ion\n";
    }
    hints = ReadElementHints(cluster);
    if (const std::string said = HintSentence(*hints); !said.empty())
      s.err << kProgram << ": " << said << "\n";
  }
  std::optional<FragmentHints> fragmentHints;
  if (o.msms) {
    evidence.fragments = ReadPeaks(*o.msms, PeakRole::Fragments, s);
    evidence.fragmentsGiven = true;
    if ((!o.elements || *o.elements == "auto") && !o.mz.empty()) {
      fragmentHints =
          ReadFragmentElementHints(evidence.fragments, o.mz.front(), adducts.front().charge);
      if (const std::string said = FragmentHintSentence(*fragmentHints); !said.empty())
        s.err << kProgram << ": " << said << "\n";
    }
  }

  // Without --elements, a cluster's hints join the default box: an M+2 that shows Cl or Br is
  // stronger evidence than the box the user did not choose.
  std::string rangesText =
      o.elements.value_or(hints || fragmentHints ? "auto" : std::string(kDefaultElementRanges));
  std::vector<std::string> unproven;
  if (rangesText == "auto") {
    AutoElementBox autoBox =
        AutoElementBoxOf(hints ? &*hints : nullptr, fragmentHints ? &*fragmentHints : nullptr);
    rangesText = std::move(autoBox.ranges);
    unproven = std::move(autoBox.unproven);
  }
  ParsedElementBox box = ParseElementRanges(rangesText, table);
  if (!box.box) Fail(s.err, 2, box.error);
  if (hints) {
    for (const std::string& warning : HintWarnings(*hints, *box.box))
      s.err << kProgram << ": warning: " << warning << "\n";
  }

  if (o.why) return RunWhy(o, table, *box.box, unproven, adducts, evidence, s);
  if (o.input) return RunSpectra(o, table, std::move(*box.box), given, s);

  std::vector<FindQuery> queries;
  if (o.peaks) {
    const std::string name = ShownName(*o.peaks);
    const PeakListRead read = ParsePeakList(ReadPeakText(*o.peaks, s.in, s.err));
    if (!read.error.empty()) Fail(s.err, 2, name + ": " + read.error);
    PeakQueries peaks = QueriesOfPeaks(read.peaks, adducts, table);
    if (!peaks.error.empty()) Fail(s.err, 2, name + ": " + peaks.error);
    queries = std::move(peaks.queries);
  } else {
    for (const double mz : o.mz) queries.push_back({mz, "", adducts});
  }

  FindRequest request = RequestOf(o, std::move(*box.box), o.settings.limit);
  request.unprovenElements = std::move(unproven);
  const QueryPipeline pipeline(table, std::move(request));
  std::vector<QueryInput> inputs;
  inputs.reserve(queries.size());
  for (FindQuery& query : queries) {
    QueryInput& input = inputs.emplace_back();
    input.query = std::move(query);
    input.evidence = evidence;
  }
  const bool showProgress = s.errIsTerminal && inputs.size() >= kProgressFrom;
  int shownPercent = -1;
  std::function<void(std::size_t)> progress;
  if (showProgress) {
    progress = [&s, &shownPercent, total = inputs.size()](std::size_t done) {
      const int percent = static_cast<int>(done * 100 / total);
      if (percent == shownPercent) return;
      shownPercent = percent;
      s.err << "\r" << kProgram << ": " << done << " of " << total << " peaks (" << percent << "%)"
            << std::flush;
    };
  }
  const CandidateColumns columns{
      .isotope = !evidence.cluster.empty(), .fragments = evidence.fragmentsGiven, .score = true};
  SearchStats stats;
  std::uint64_t rows = 0;
  // The head waits for the first query, so that a query refused at once writes nothing.
  bool headWritten = false;
  auto writeHead = [&] {
    if (!headWritten) s.out << CandidateTextHead(o.format, columns);
    headWritten = true;
  };
  std::string text;
  std::vector<QueryScoring> scorings(inputs.size());
  std::vector<std::string> clusterWarnings(inputs.size());
  pipeline.Run(
      inputs,
      [&](FinishedQuery& done) {
        const FindQuery& query = done.input->query;
        if (!done.overflowed.empty()) {
          s.out.flush();
          Fail(s.err, 2,
               "m/z " + MeasuredMzText(query.mz) + " " + done.overflowed.front() + ": more than " +
                   std::to_string(o.settings.maxCandidates) +
                   " candidates; narrow --ppm, --mda or --elements, or give --limit");
        }
        clusterWarnings[done.index] = done.result.clusterWarning;
        if (!evidence.cluster.empty()) {
          for (const CandidateList& list : done.result.lists)
            ReportUnscored(list, done.scoring, query.mz, s);
        }
        rows += done.candidates;
        writeHead();
        text.clear();
        AppendQueryText(text, done.index, query, done.result, o.format, columns);
        s.out << text;
        if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
        scorings[done.index] = std::move(done.scoring);
        return true;
      },
      progress);
  writeHead();
  s.out << CandidateTextTail(o.format, inputs.size());
  stats.stop();
  if (showProgress) s.err << "\n";
  s.out.flush();
  if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
  for (std::size_t q = 0; q < inputs.size(); ++q) {
    const QueryScoring& scoring = scorings[q];
    const std::string where =
        inputs.size() > 1 ? "m/z " + MeasuredMzText(inputs[q].query.mz) + ": " : "";
    if (scoring.cluster.size() < scoring.spectrumPeaks && !cutSaid)
      s.err << kProgram << ": " << where << ClusterCutText(scoring.cluster, scoring.spectrumPeaks)
            << "\n";
    for (const std::string& partners : scoring.partnerIons)
      s.err << kProgram << ": " << where << partners << "\n";
    if (!clusterWarnings[q].empty())
      s.err << kProgram << ": warning: " << where << clusterWarnings[q] << "\n";
    if (scoring.peaksAbovePrecursor) {
      s.err << kProgram << ": " << where << scoring.peaksAbovePrecursor
            << " fragment peaks above the precursor m/z were left out\n";
    }
    if (scoring.fragmentWorkCapped) {
      s.err << kProgram << ": " << where << "fragment explanation capped (at most "
            << o.model.maxFragmentPeaks << " peaks, " << o.model.maxExplanations
            << " explanations a peak, the best " << o.model.maxFragmentCandidates
            << " candidates): the most intense peaks, closest explanations and best candidates "
               "were used\n";
    }
  }
  if (o.stats) s.err << stats.line(rows) << "\n";
  return 0;
}

}  // namespace

int RunFind(const std::vector<std::string>& arguments, FindStreams streams,
            const std::filesystem::path& executableDir) {
  try {
    return Run(arguments, streams, executableDir);
  } catch (const Failure& failure) {
    return failure.status;
  } catch (const std::bad_alloc&) {
    streams.err << kProgram << ": out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    streams.err << kProgram << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace formivex::cli
