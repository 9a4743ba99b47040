#include "cli/FindCommand.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

#include "cli/CatalogueLoading.h"
#include "cli/DescriptorBuffer.h"
#include "cli/FindOptions.h"
#include "cli/SearchStats.h"
#include "finder/BatchText.h"
#include "finder/BoundedText.h"
#include "finder/CandidateOutput.h"
#include "finder/ElementBox.h"
#include "finder/FormulaFinder.h"
#include "finder/PeakList.h"
#include "finder/PeakQueries.h"
#include "isotopes/CandidateScoring.h"
#include "isotopes/MeasuredPeaks.h"
#include "isotopes/UnscoredCandidates.h"

namespace formivex::cli {
namespace {

constexpr const char* kProgram = "formivex-cli find";

// Batches at least this long show their progress on a terminal.
constexpr std::size_t kProgressFrom = 20;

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
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) Fail(err, 1, "cannot read " + name + ": a folder");
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    Fail(err, 1,
         "cannot read " + name + ": " + std::error_code(errno, std::generic_category()).message());
  }
  return ReadBoundedOrFail(file, name, err);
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
  const std::string rangesText = o.elements.value_or(std::string(kDefaultElementRanges));
  ParsedElementBox box = ParseElementRanges(rangesText, table);
  if (!box.box) Fail(s.err, 2, box.error);

  std::vector<Adduct> adducts;
  for (const std::string& text : o.adducts) adducts.push_back(ReadAdduct(text, table, s.err));
  if (adducts.empty()) adducts.push_back(ReadAdduct("[M+H]+", table, s.err));

  // The measured cluster: read before any search, its lowest m/z the query without --mz.
  std::vector<IsotopePeak> cluster;
  if (o.spectrum) {
    const std::string name = *o.spectrum == "-" ? "standard input" : *o.spectrum;
    MeasuredPeaks read = ParseMeasuredPeaks(ReadPeakText(*o.spectrum, s.in, s.err));
    if (!read.error.empty()) Fail(s.err, 2, name + ": " + read.error);
    cluster = std::move(read.peaks);
    if (o.mz.empty()) o.mz.push_back(MonoisotopicMz(cluster));
  }

  std::vector<FindQuery> queries;
  if (o.peaks) {
    const std::string name = *o.peaks == "-" ? "standard input" : *o.peaks;
    const PeakListRead read = ParsePeakList(ReadPeakText(*o.peaks, s.in, s.err));
    if (!read.error.empty()) Fail(s.err, 2, name + ": " + read.error);
    PeakQueries peaks = QueriesOfPeaks(read.peaks, adducts, table);
    if (!peaks.error.empty()) Fail(s.err, 2, name + ": " + peaks.error);
    queries = std::move(peaks.queries);
  } else {
    for (const double mz : o.mz) queries.push_back({mz, "", adducts});
  }

  // With a spectrum the limit applies after scoring, so that it keeps the best scores.
  FindSettings settings = o.settings;
  if (o.spectrum) settings.limit.reset();
  const FormulaFinder finder(std::move(*box.box), settings);
  BatchOptions batch;
  batch.threads = o.threads;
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
  auto checkOverflow = [&](std::size_t q, const QueryResult& result) {
    for (const CandidateList& list : result.lists) {
      if (list.overflowed) Fail(s.err, 2, refusalText(queries[q].mz, list.adduct));
    }
  };
  SearchStats stats;
  std::uint64_t rows = 0;
  if (o.spectrum) {
    // One query, scored before its text: the scores decide the columns.
    std::vector<QueryResult> results = finder.FindBatch(queries, batch);
    stats.stop();
    if (showProgress) s.err << "\n";
    for (std::size_t q = 0; q < results.size(); ++q) checkOverflow(q, results[q]);
    const IsotopeTable isotopes(table.entries());
    for (std::size_t q = 0; q < results.size(); ++q) {
      const double sigma = ScoreSigmaPpm(o.settings.tolerance, queries[q].mz);
      for (CandidateList& list : results[q].lists) {
        ScoreCandidates(list.candidates, isotopes, cluster, sigma, {.resolution = o.resolution});
        const UnscoredCandidates unscored = FindUnscoredCandidates(
            list.candidates, isotopes, cluster, {.resolution = o.resolution});
        const std::size_t n = list.candidates.size();
        if (unscored.count > 0 && unscored.count == n) {
          Fail(s.err, 2, UnscoredMessage(unscored, n, queries[q].mz, list.adduct.text));
        }
        if (unscored.count > 0) {
          s.err << kProgram << ": " << UnscoredMessage(unscored, n, queries[q].mz, list.adduct.text)
                << "\n";
        }
        SortCandidates(list.candidates, o.sortGiven ? o.settings.sort : SortKey::Score);
        if (o.settings.limit && list.candidates.size() > *o.settings.limit) {
          list.candidates.resize(*o.settings.limit);
        }
        rows += list.candidates.size();
      }
    }
    s.out << FormatCandidates(queries, results, o.format);
  } else {
    // Each query's text is written once it and every earlier one are done: only the queries in
    // flight are held.
    const BatchTextRun run =
        WriteBatchText(finder, queries, o.format, batch, [&s](std::string_view text) {
          s.out << text;
          if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
        });
    stats.stop();
    if (showProgress) s.err << "\n";
    if (run.refusedQuery) {
      s.out.flush();
      Fail(s.err, 2, refusalText(queries[*run.refusedQuery].mz, *run.refusedAdduct));
    }
    rows = run.rows;
  }
  s.out.flush();
  if (!s.out) Fail(s.err, 1, "cannot write the results: " + StreamFault(s.out));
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
