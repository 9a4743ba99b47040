#include "cli/FindCommand.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>

#include "cli/CatalogueLoading.h"
#include "cli/DescriptorBuffer.h"
#include "cli/FindOptions.h"
#include "cli/SearchStats.h"
#include "finder/BoundedText.h"
#include "finder/CandidateOutput.h"
#include "finder/ElementBox.h"
#include "finder/FormulaFinder.h"
#include "finder/PeakList.h"
#include "finder/PeakQueries.h"
#include "isotopes/MeasuredPeaks.h"
#include "report/QuotedField.h"
#include "scoring/ClusterInSpectrum.h"
#include "scoring/ElementHints.h"
#include "scoring/QueryScorer.h"
#include "scoring/UnscoredCandidates.h"
#include "scoring/WhyNotListed.h"
#include "spectra/SpectrumFilePeaks.h"
#include "spectra/SpectrumFileReader.h"
#include "spectra/SpectrumQuery.h"

namespace formivex::cli {
namespace {

constexpr const char* kProgram = "formivex-cli find";

// Batches at least this long show their progress on a terminal.
constexpr std::size_t kProgressFrom = 20;

// Spectra of an --input file searched together: enough to keep every core busy, few enough
// that memory follows the threads and not the file.
constexpr std::size_t kSpectraPerBatch = 128;
// A batch also ends at this many peaks (64 MB), so that spectra of up to kMaxSpectrumPeaks each
// never pile up: the peaks held at once stay within a few hundred MB whatever the file.
constexpr std::size_t kPeaksPerBatch = 4 * kMaxSpectrumPeaks;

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

// The whole of `in` within the bounds of ReadBoundedText, or a message naming `shown`.
std::string ReadBoundedOrFail(std::istream& in, const std::string& shown, std::ostream& err) {
  BoundedText read = ReadBoundedText(in);
  if (read.failed) Fail(err, 1, "cannot read " + shown);
  if (!read.error.empty()) Fail(err, 2, shown + ": " + read.error);
  return std::move(read.text);
}

std::string ReadPeakText(const std::string& name, std::istream& in, std::ostream& err) {
  if (name == "-") return ReadBoundedOrFail(in, "standard input", err);
  const std::string shown = EscapedControls(name);
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) Fail(err, 1, "cannot read " + shown + ": a folder");
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    Fail(err, 1,
         "cannot read " + shown + ": " + std::error_code(errno, std::generic_category()).message());
  }
  return ReadBoundedOrFail(file, shown, err);
}

// A peak list read for scoring: the isotope cluster of --spectrum or the fragments of --msms,
// from a list of peaks or from a file of one exported spectrum. Fragments may be none.
std::vector<IsotopePeak> ReadPeaks(const std::string& file, PeakRole role, FindStreams& s) {
  const std::string name = file == "-" ? "standard input" : EscapedControls(file);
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

// --input: every usable spectrum of the file is one query, searched in batches on all cores and
// written in file order as each batch is done.
int RunSpectra(const FindOptions& o, const ElementTable& table, ElementBox box,
               const std::vector<Adduct>& adducts, FindStreams& s) {
  const std::string name = *o.input == "-" ? "standard input" : EscapedControls(*o.input);
  std::ifstream file;
  if (*o.input != "-") {
    std::error_code ec;
    if (std::filesystem::is_directory(*o.input, ec))
      Fail(s.err, 1, "cannot read " + name + ": a folder");
    file.open(*o.input, std::ios::binary);
    if (!file) {
      Fail(
          s.err, 1,
          "cannot read " + name + ": " + std::error_code(errno, std::generic_category()).message());
    }
  }
  std::istream& in = *o.input == "-" ? s.in : file;
  SpectrumFileReader reader(in, name,
                            {.format = o.inputFormat, .knownFormulaField = o.knownFormulaField});

  FindSettings settings = o.settings;
  settings.limit.reset();
  settings.sort = SortKey::AbsPpm;
  const FormulaFinder finder(std::move(box), settings);
  const QueryScorer scorer(table, o.model, {.resolution = o.resolution});
  CandidateColumns columns = kSpectrumColumns;
  columns.known = !o.knownFormulaField.empty();

  std::size_t skipped = 0, written = 0;
  std::size_t aboveCount = 0, cappedCount = 0, mismatchCount = 0, unfittedCount = 0,
              unscoredCount = 0, cutCount = 0;
  std::string firstAbove, firstCapped, firstMismatch, firstUnfitted, firstUnscored, firstCut;
  std::uint64_t rows = 0;
  auto note = [](std::size_t& count, std::string& first, const std::string& label) {
    if (count++ == 0) first = ShownText(label);
  };
  auto flushMessages = [&] {
    for (const std::string& message : reader.takeMessages()) s.err << message << "\n";
  };

  SearchStats stats;
  s.out << CandidateTextHead(o.format, columns);
  std::vector<FindQuery> queries;
  std::vector<QueryEvidence> evidence;
  std::vector<KnownFormula> known;
  std::vector<QueryScoring> scorings;
  std::string text;
  bool ended = false;
  while (!ended) {
    queries.clear();
    evidence.clear();
    known.clear();
    std::size_t batchPeaks = 0;
    while (queries.size() < kSpectraPerBatch && batchPeaks < kPeaksPerBatch) {
      std::optional<SpectrumRecord> record = reader.next();
      if (!record) {
        ended = true;
        break;
      }
      SpectrumQuery spectrum = QueryOfSpectrum(*record, adducts, table);
      if (!spectrum.error.empty()) {
        ++skipped;
        s.err << name << ": line " << record->line << ": ion type: " << spectrum.error << "\n";
        continue;
      }
      batchPeaks += spectrum.evidence.cluster.size() + spectrum.evidence.fragments.size();
      queries.push_back(std::move(spectrum.query));
      evidence.push_back(std::move(spectrum.evidence));
      known.push_back({std::move(record->knownFormula), std::nullopt});
    }
    flushMessages();
    if (queries.empty()) continue;
    // The batch's fragment peaks are looked up in one table.
    const std::shared_ptr<const FragmentSearch> fragmentSearch =
        scorer.ShareFragmentSearch(finder.box(), queries, evidence);
    scorings.assign(queries.size(), {});
    BatchOptions batch;
    batch.threads = o.threads;
    batch.finish = [&](std::size_t q, QueryResult& result) {
      for (const CandidateList& list : result.lists) {
        if (list.overflowed) return;  // skipped below
      }
      scorings[q] = scorer.Score(queries[q], result, evidence[q], o.settings.tolerance,
                                 o.settings.sort, o.settings.limit);
    };
    finder.FindBatch(
        queries,
        [&](std::size_t q, QueryResult& result) {
          for (const CandidateList& list : result.lists) {
            if (list.overflowed) {
              ++skipped;
              s.err << name << ": " << QuotedField(queries[q].label) << ": m/z "
                    << MeasuredMzText(queries[q].mz) << " " << list.adduct.text << ": more than "
                    << settings.maxCandidates
                    << " candidates; narrow --ppm, --mda or --elements, or give --limit\n";
              return true;
            }
          }
          for (const CandidateList& list : result.lists) rows += list.candidates.size();
          text.clear();
          const KnownFormula* answer = nullptr;
          if (columns.known) {
            known[q].rank = known[q].formula.empty() ? std::nullopt
                                                     : KnownFormulaRank(result, known[q].formula);
            answer = &known[q];
          }
          AppendQueryText(text, written++, queries[q], result, o.format, columns, answer);
          s.out << text;
          if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
          const QueryScoring& scoring = scorings[q];
          if (scoring.peaksAbovePrecursor) note(aboveCount, firstAbove, queries[q].label);
          if (scoring.fragmentWorkCapped) note(cappedCount, firstCapped, queries[q].label);
          if (scoring.clusterMismatch) note(mismatchCount, firstMismatch, queries[q].label);
          if (scoring.clusterUnfitted) note(unfittedCount, firstUnfitted, queries[q].label);
          if (scoring.cluster.size() < scoring.spectrumPeaks)
            note(cutCount, firstCut, queries[q].label);
          if (scoring.unscored) note(unscoredCount, firstUnscored, queries[q].label);
          return true;
        },
        batch);
    if (s.errIsTerminal) s.err << "\r" << kProgram << ": " << written << " spectra" << std::flush;
  }
  flushMessages();
  s.out << CandidateTextTail(o.format, written);
  stats.stop();
  if (s.errIsTerminal) s.err << "\n";
  s.out.flush();
  if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
  auto summary = [&](std::size_t count, const std::string& first, const std::string& what) {
    if (count)
      s.err << kProgram << ": " << count << " spectra (the first: " << first << ") " << what
            << "\n";
  };
  summary(aboveCount, firstAbove, "had fragment peaks above the precursor m/z, left out");
  summary(cappedCount, firstCapped,
          "had their fragment explanation capped: the most intense peaks were used");
  summary(mismatchCount, firstMismatch,
          "have an MS1 cluster whose monoisotopic peak lies outside the precursor's window");
  summary(unfittedCount, firstUnfitted,
          "have an MS1 cluster that no candidate's isotope pattern fits: the compound may lie "
          "outside the window or the element box");
  summary(unscoredCount, firstUnscored, "have candidates without an isotope pattern or score");
  summary(cutCount, firstCut,
          "have MS1 peaks beyond the precursor's isotope cluster: the cluster was read from them");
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
           const std::vector<Adduct>& adducts, const QueryEvidence& evidence, FindStreams& s) {
  const ParsedFormula expected = ParseFormula(*o.why, &table);
  if (!expected.formula) Fail(s.err, 2, "--why " + QuotedField(*o.why) + " " + expected.message());
  if (expected.formula->empty()) Fail(s.err, 2, "--why " + QuotedField(*o.why) + ": no atoms");
  const FindQuery query{o.mz.front(), "", adducts};
  FindSettings settings = o.settings;
  settings.limit.reset();
  settings.sort = SortKey::AbsPpm;
  QueryResult result = FormulaFinder(box, settings).FindBatch({query}).front();
  const bool overflowed = std::any_of(result.lists.begin(), result.lists.end(),
                                      [](const CandidateList& list) { return list.overflowed; });
  if (!overflowed) {
    const QueryScorer scorer(table, o.model, {.resolution = o.resolution});
    scorer.Score(query, result, evidence, o.settings.tolerance, o.settings.sort, std::nullopt);
  }
  for (const WhyLine& line : WhyNotListed(*expected.formula, query, result, box, o.settings, table))
    s.out << line.text << "\n";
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

  std::vector<Adduct> adducts;
  for (const std::string& text : o.adducts) adducts.push_back(ReadAdduct(text, table, s.err));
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
  if (o.msms) {
    evidence.fragments = ReadPeaks(*o.msms, PeakRole::Fragments, s);
    evidence.fragmentsGiven = true;
  }

  // Without --elements, a cluster's hints join the default box: an M+2 that shows Cl or Br is
  // stronger evidence than the box the user did not choose.
  std::string rangesText = o.elements.value_or(hints ? "auto" : std::string(kDefaultElementRanges));
  if (rangesText == "auto") rangesText = AutoElementRanges(*hints);
  ParsedElementBox box = ParseElementRanges(rangesText, table);
  if (!box.box) Fail(s.err, 2, box.error);
  if (hints) {
    for (const std::string& warning : HintWarnings(*hints, *box.box))
      s.err << kProgram << ": warning: " << warning << "\n";
  }

  if (o.why) return RunWhy(o, table, *box.box, adducts, evidence, s);
  if (o.input) return RunSpectra(o, table, std::move(*box.box), adducts, s);

  std::vector<FindQuery> queries;
  if (o.peaks) {
    const std::string name = *o.peaks == "-" ? "standard input" : EscapedControls(*o.peaks);
    const PeakListRead read = ParsePeakList(ReadPeakText(*o.peaks, s.in, s.err));
    if (!read.error.empty()) Fail(s.err, 2, name + ": " + read.error);
    PeakQueries peaks = QueriesOfPeaks(read.peaks, adducts, table);
    if (!peaks.error.empty()) Fail(s.err, 2, name + ": " + peaks.error);
    queries = std::move(peaks.queries);
  } else {
    for (const double mz : o.mz) queries.push_back({mz, "", adducts});
  }

  // Every candidate is scored before its list is ordered and cut: the finder keeps them all.
  FindSettings settings = o.settings;
  settings.limit.reset();
  settings.sort = SortKey::AbsPpm;
  const FormulaFinder finder(std::move(*box.box), settings);
  const QueryScorer scorer(table, o.model, {.resolution = o.resolution});
  std::vector<QueryScoring> scorings(queries.size());
  BatchOptions batch;
  batch.threads = o.threads;
  batch.finish = [&](std::size_t q, QueryResult& result) {
    for (const CandidateList& list : result.lists) {
      if (list.overflowed) return;  // refused below, in order
    }
    scorings[q] = scorer.Score(queries[q], result, evidence, o.settings.tolerance, o.settings.sort,
                               o.settings.limit);
  };
  const bool showProgress = s.errIsTerminal && queries.size() >= kProgressFrom;
  int shownPercent = -1;
  if (showProgress) {
    batch.progress = [&s, &shownPercent](std::size_t done, std::size_t total) {
      const int percent = static_cast<int>(done * 100 / total);
      if (percent == shownPercent) return;
      shownPercent = percent;
      s.err << "\r" << kProgram << ": " << done << " of " << total << " peaks (" << percent << "%)"
            << std::flush;
    };
  }
  auto refusalText = [&](double mz, const Adduct& adduct) {
    return "m/z " + MeasuredMzText(mz) + " " + adduct.text + ": more than " +
           std::to_string(settings.maxCandidates) +
           " candidates; narrow --ppm, --mda or --elements, or give --limit";
  };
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
  std::vector<std::string> clusterWarnings(queries.size());
  finder.FindBatch(
      queries,
      [&](std::size_t q, QueryResult& result) {
        clusterWarnings[q] = result.clusterWarning;
        for (const CandidateList& list : result.lists) {
          if (list.overflowed) {
            s.out.flush();
            Fail(s.err, 2, refusalText(queries[q].mz, list.adduct));
          }
          if (!evidence.cluster.empty()) ReportUnscored(list, scorings[q], queries[q].mz, s);
          rows += list.candidates.size();
        }
        writeHead();
        text.clear();
        AppendQueryText(text, q, queries[q], result, o.format, columns);
        s.out << text;
        if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
        return true;
      },
      batch);
  writeHead();
  s.out << CandidateTextTail(o.format, queries.size());
  stats.stop();
  if (showProgress) s.err << "\n";
  s.out.flush();
  if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
  for (std::size_t q = 0; q < queries.size(); ++q) {
    const QueryScoring& scoring = scorings[q];
    const std::string where =
        queries.size() > 1 ? "m/z " + MeasuredMzText(queries[q].mz) + ": " : "";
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
