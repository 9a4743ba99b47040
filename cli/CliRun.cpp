#include "cli/CliRun.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "cli/CatalogueListing.h"
#include "cli/CatalogueLoading.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/DescriptorBuffer.h"
#include "cli/HeldRows.h"
#include "cli/ResultWriter.h"
#include "cli/SearchStats.h"
#include "elements/CatalogueReader.h"
#include "elements/ElementSubstitution.h"
#include "formivex/Version.h"
#include "report/ReportLines.h"
#include "report/ResultColumns.h"
#include "report/RowAssembler.h"
#include "report/RowSort.h"
#include "search/CollectedResults.h"
#include "search/SlotTable.h"
#include "text/QuotedField.h"
#include "text/TextNumber.h"

namespace formivex::cli {
namespace {

constexpr const char* kProgram = "formivex-cli";

// Reads a text as the calculator does, warning when it is not wholly a number or lies beyond
// the range of its type.
template <typename Parse>
auto ReadField(const std::string& what, const std::string& text, Parse parse, std::ostream& err) {
  const auto number = parse(text);
  if (number.saturated) {
    err << kProgram << ": warning: " << what << " " << QuotedField(text)
        << " lies beyond the range of "
        << (std::is_integral_v<decltype(number.value)> ? "a 32-bit whole number" : "a double")
        << "; read as " << number.value << "\n";
  } else if (!number.whole && number.used == 0) {
    err << kProgram << ": warning: " << what << " " << QuotedField(text)
        << " is not a number; read as " << number.value << "\n";
  } else if (!number.whole) {
    err << kProgram << ": warning: " << what << " " << QuotedField(text)
        << " has text after the number; read " << QuotedField(text.substr(0, number.used)) << " as "
        << number.value << "\n";
  }
  return number.value;
}

// Inputs that make every search empty, which the output shows only as "No matches".
void WarnEmptySearch(const SlotTable& slots, const SearchParameters& parameters,
                     std::ostream& err) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].minCount > slots[i].maxCount) {
      err << kProgram << ": warning: the minimum of " << slotKeyStems[i] << " ("
          << slots[i].minCount << ") is above its maximum (" << slots[i].maxCount
          << "): no formula can match\n";
    }
  }
  if (parameters.toleranceMmu < 0) {
    err << kProgram << ": warning: the tolerance (" << parameters.toleranceMmu
        << " mmu) is negative: the mass window is empty and no formula can match\n";
  }
}

// 0 when everything written to `out` reached it; otherwise 1 with the system's reason.
int OutputStatus(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out.good()) return 0;
  err << kProgram << ": cannot write to standard output: " << StreamFault(out) << "\n";
  return 1;
}

int CommandLineError(const std::string& message, std::ostream& err) {
  err << kProgram << ": " << message << "\n\n" << UsageText();
  return 2;
}

// Reorders the rows as a header click on the results list does: the formula column as text,
// the three numeric columns by value. `order` lists held rows in display order.
void SortResultRows(const HeldRows& rows, std::vector<std::size_t>& order, const ResultSort& sort) {
  const SortKind kind = sort.column == 0 ? SortKind::Text : SortKind::Real;
  const RowOrder sorted = SortRowOrder(
      order.size(), 4, [&](std::size_t row) { return rows.cell(order[row], sort.column); },
      sort.column, kind, sort.ascending);
  if (!sorted.sorted) return;
  std::vector<std::size_t> next(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) next[i] = order[sorted.order[i]];
  order = std::move(next);
}

// The width of the longest formula and the final counts: a first search that writes nothing,
// for the formats whose head needs them.
ResultHead ScanResults(SlotTable& slots, const SearchParameters& parameters) {
  ResultHead head;
  RowAssembler scan(
      [&](const RowCells& row) { head.formulaWidth = std::max(head.formulaWidth, row[0].size()); });
  CollectedResults counts;
  RunSearch(slots, parameters, scan, counts);
  scan.finish();
  head.searched = counts.searched;
  head.hits = counts.hits;
  return head;
}

// Runs the search holding its rows, unless they grow past kHeldRowsAtMost or memory runs
// short: then it stops early and returns false, and `held` and `counts` are to be dropped.
bool HoldSmallSearch(SlotTable& slots, const SearchParameters& parameters, HeldRows& held,
                     CollectedResults& counts) {
  constexpr std::size_t kHeldRowsAtMost = std::size_t{1} << 18;  // about 10 MB packed
  bool tooMany = false;
  RowAssembler hold(
      [&](const RowCells& row) {
        if (held.size() >= kHeldRowsAtMost) {
          tooMany = true;
          return;
        }
        try {
          held.add(row);
        } catch (const std::bad_alloc&) {
          tooMany = true;
        }
      },
      [&] { return tooMany; });
  RunSearch(slots, parameters, hold, counts);
  hold.finish();
  return !tooMany;
}

// Puts each --element KEY=SYMBOL into its slot as the element picker does.
bool SubstituteElements(const CliOptions& o, const std::vector<CatalogueEntry>& entries,
                        SlotTable& slots, std::ostream& err) {
  for (const auto& [key, symbol] : o.elements) {
    const auto entry = FindCatalogueEntry(entries, symbol);
    if (!entry) {
      err << kProgram << ": element " << QuotedField(symbol) << " is not in the catalogue\n";
      return false;
    }
    ElementSlot& slot = slots[static_cast<std::size_t>(*SlotIndexOfKeyStem(key))];
    const SubstitutionResult result = SubstituteCatalogueEntry(slot, *entry);
    if (!result.slot) {
      err << kProgram << ": " << result.error << "\n";
      return false;
    }
    slot = *result.slot;
  }
  return true;
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const std::filesystem::path& executableDir, const PdfPrinter& printPdf) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  const CliOptions& o = parsed.options;
  if (o.help) {
    out << UsageText();
    return OutputStatus(out, err);
  }
  if (!parsed.error.empty()) return CommandLineError(parsed.error, err);
  if (o.version) {
    out << kProgram << " (Formivex) " << kVersion << "\n";
    out << "catalogue: " << CatalogueInUse(executableDir) << "\n";
    return OutputStatus(out, err);
  }

  if (o.listElements) {
    const auto catalogue = LoadCatalogue(o.cataloguePath, executableDir, kProgram, err);
    if (!catalogue) return 2;
    out << FormatCatalogue(catalogue->entries, o.format);
    return OutputStatus(out, err);
  }

  SlotTable slots = BuiltInSlotTable();
  if (!o.elements.empty()) {
    const auto catalogue = LoadCatalogue(o.cataloguePath, executableDir, kProgram, err);
    if (!catalogue || !SubstituteElements(o, catalogue->entries, slots, err)) return 2;
  }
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
  WarnEmptySearch(slots, parameters, err);
  if (const auto refusal = SearchRefusal(slots, parameters)) {
    err << kProgram << ": " << *refusal << "\n";
    return 2;
  }

  ReportInputs report;
  report.toleranceMmu = parameters.toleranceMmu;
  report.measuredMass = parameters.measuredMass;
  report.charge = parameters.charge;
  // With --pdf - standard output carries the PDF alone.
  const bool pdfToOutput = o.pdfPath && *o.pdfPath == "-";

  // Rows are written as the search finds them; only --sort and --pdf need them all at once.
  SearchStats stats;
  auto statsLine = [&](const CollectedResults& counts) {
    if (o.stats) err << stats.line(static_cast<std::uint64_t>(counts.hits.value())) << "\n";
  };
  if (o.sorts.empty() && !o.pdfPath) {
    ResultHead head;
    if (o.format != OutputFormat::Csv) {
      // The head needs the final counts and the widest formula. A search of modest size is held
      // and written after; a larger one runs twice, once to measure and once to write, so that
      // memory stays flat however many rows match.
      HeldRows held;
      CollectedResults counts;
      if (HoldSmallSearch(slots, parameters, held, counts)) {
        head = {counts.searched, counts.hits, {}, 0};
        for (std::size_t i = 0; i < held.size(); ++i)
          head.formulaWidth = std::max(head.formulaWidth, held.cell(i, 0).size());
        if (o.format == OutputFormat::Report)
          head.reportHeadLines = ReportHeadLines(slots, report, head.formulaWidth);
        ResultWriter writer(out, o.format, head);
        for (std::size_t i = 0; i < held.size() && out.good(); ++i) writer.write(held.row(i));
        writer.finish();
        stats.stop();
        const int status = OutputStatus(out, err);
        if (status == 0) statsLine(counts);
        return status;
      }
      head = ScanResults(slots, parameters);
    }
    if (o.format == OutputFormat::Report)
      head.reportHeadLines = ReportHeadLines(slots, report, head.formulaWidth);
    ResultWriter writer(out, o.format, head);
    RowAssembler rows([&](const RowCells& row) { writer.write(row); }, [&] { return !out.good(); });
    CollectedResults counts;
    RunSearch(slots, parameters, rows, counts);
    rows.finish();
    writer.finish();
    stats.stop();  // rows are written as they are found: writing is part of the search's time
    const int status = OutputStatus(out, err);
    if (status == 0) statsLine(counts);
    return status;
  }

  HeldRows held;
  std::vector<std::size_t> order;
  CollectedResults counts;
  PdfListing listing;
  try {
    RowAssembler rows([&](const RowCells& row) { held.add(row); });
    RunSearch(slots, parameters, rows, counts);
    rows.finish();
    stats.stop();
    order.resize(held.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (const ResultSort& sort : o.sorts) SortResultRows(held, order, sort);

    ResultHead head{counts.searched, counts.hits, {}, 0};
    for (const std::size_t i : order)
      head.formulaWidth = std::max(head.formulaWidth, held.cell(i, 0).size());
    head.reportHeadLines = ReportHeadLines(slots, report, head.formulaWidth);
    if (!pdfToOutput) {
      ResultWriter writer(out, o.format, head);
      for (const std::size_t i : order) {
        if (!out.good()) break;
        writer.write(held.row(i));
      }
      writer.finish();
      if (const int status = OutputStatus(out, err); status != 0) return status;
    }
    if (o.pdfPath) {
      listing.path = *o.pdfPath;
      listing.title = kListingTitle;
      listing.headerLines = ReportSummaryLines(head.reportHeadLines);
      // The titles as the window's results list shows and prints them.
      for (std::size_t column = 0; column < kResultColumnTitles.size(); ++column)
        listing.columnTitles.emplace_back(ResultListColumnTitle(column));
      listing.rows.reserve(order.size());
      for (const std::size_t i : order) {
        const RowCells row = held.row(i);
        listing.rows.push_back(
            {std::string(row[0]), std::string(row[1]), std::string(row[2]), std::string(row[3])});
      }
    }
  } catch (const std::bad_alloc&) {
    err << kProgram << ": not enough memory to hold all the rows (" << held.size()
        << " so far) that " << (o.sorts.empty() ? "--pdf" : "--sort") << " needs; without "
        << (o.sorts.empty() ? "--pdf" : "--sort") << " the rows are written as they are found\n";
    return 1;
  }

  if (o.pdfPath) {
    std::string error = "printing is not available";
    if (!printPdf || !printPdf(listing, error)) {
      err << kProgram << ": cannot write "
          << (pdfToOutput ? "the PDF to standard output" : EscapedControls(*o.pdfPath)) << ": "
          << error << "\n";
      return 1;
    }
  }
  statsLine(counts);
  return 0;
}

}  // namespace formivex::cli
