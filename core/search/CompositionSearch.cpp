#include "search/CompositionSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "search/ResultListRows.h"
#include "search/RowText.h"
#include "search/WindowSearch.h"

namespace formivex {
namespace {

int ClampSlotCount(int slotCount) { return std::clamp(slotCount, 0, kSlotCount); }

// The RDB of slots 0..n-1 as the list shows it: 1 + sum of count * coefficient / 2, summed in
// slot order as doubles, then rounded to a 32-bit float.
template <typename CountOf, typename CoefficientOf>
float Rdb(int n, CountOf countOf, CoefficientOf coefficientOf) {
  double sum = 2.0;
  for (int i = 0; i < n; ++i) {
    sum += static_cast<double>(countOf(i)) * static_cast<double>(coefficientOf(i));
  }
  return static_cast<float>(sum * 0.5);
}

// Turns the in-window combinations, in enumeration order, into rows: RDB test, then the values.
class RowWriter {
 public:
  RowWriter(const SlotTable& slots, const SearchParameters& parameters, RowSink& sink)
      : parameters_(parameters), sink_(sink), rdbSlots_(ClampSlotCount(parameters.slotCount)) {
    for (std::size_t i = 0; i < slots.size(); ++i) coefficients_[i] = slots[i].rdbCoefficient;
  }

  // Ends the enumeration (see RunSearch) once the sink asks for it.
  struct Stopped {};

  void Add(const WindowSearch::Counts& counts, double mass) {
    if (sink_.stopRequested()) throw Stopped{};
    const float rdb = Rdb(
        rdbSlots_, [&counts](int i) { return counts[static_cast<std::size_t>(i)]; },
        [this](int i) { return coefficients_[static_cast<std::size_t>(i)]; });
    if (rdb < -0.5f) return;
    hits_ += 1;
    row_.counts = counts;
    row_.mass = mass;
    row_.deviationMmu = (parameters_.measuredMass - mass) * 1000.0;
    row_.rdb = rdb;
    sink_.Add(row_);
  }

  const SearchCount& hits() const { return hits_; }
  bool stopRequested() const { return sink_.stopRequested(); }

 private:
  const SearchParameters& parameters_;
  RowSink& sink_;
  int rdbSlots_;
  std::array<float, kSlotCount> coefficients_{};
  SearchCount hits_;
  FormulaRow row_;
};

// The enumeration in its literal order, with running sums (the same additions as FormulaMass).
// Used only when the arithmetic may meet infinities or NaN, where no shortcut is exact.
class LiteralWalk {
 public:
  LiteralWalk(const SlotTable& slots, const SearchParameters& parameters, MassWindow window,
              RowWriter& writer)
      : slots_(slots), window_(window), writer_(writer) {
    const int slotCount = ClampSlotCount(parameters.slotCount);
    for (int i = 0; i < kSlotCount; ++i) {
      inMass_[static_cast<std::size_t>(i)] = i < slotCount;
    }
    electron_ = parameters.electronMass * parameters.charge;
  }

  void Run() { Level(0, 0.0); }

  // The `searched` value shown last: at the last combination inside the window that was listed.
  const SearchCount& shown() const { return shown_; }

 private:
  void Level(int slot, double sum) {
    const auto k = static_cast<std::size_t>(slot);
    const ElementSlot& s = slots_[k];
    for (std::int64_t c = s.minCount; c <= s.maxCount; ++c) {
      counts_[k] = static_cast<std::int32_t>(c);
      const double next = (c != 0 && inMass_[k]) ? sum + static_cast<double>(c) * s.exactMass : sum;
      if (slot < kSlotCount - 1) {
        Level(slot + 1, next);
        continue;
      }
      searched_ += 1;
      if ((searched_.value() & kStopCheckMask) == 0 && writer_.stopRequested())
        throw RowWriter::Stopped{};
      const double m = next - electron_;
      if (m > window_.upper) break;
      if (m < window_.lower) continue;
      writer_.Add(counts_, m);
      shown_ = searched_;
    }
  }

  static constexpr SearchCount::Value kStopCheckMask = (1u << 20) - 1;

  const SlotTable& slots_;
  MassWindow window_;
  RowWriter& writer_;
  std::array<bool, kSlotCount> inMass_{};
  double electron_ = 0.0;
  WindowSearch::Counts counts_{};
  SearchCount searched_;
  SearchCount shown_;
};

// Combinations in the slots' ranges.
double BoxSize(const SlotTable& slots) {
  double size = 1.0;
  for (const ElementSlot& s : slots) {
    size *= s.maxCount >= s.minCount
                ? static_cast<double>(std::int64_t{s.maxCount} - s.minCount + 1)
                : 0.0;
  }
  return size;
}

// The one mass every combination has when the electrons' share dwarfs every atom sum (a
// charge near 1e308): sum - electrons rounds to -electrons exactly when |sum| is below 2^-60 of
// it. Nothing otherwise.
std::optional<double> SameMassForAll(const SlotTable& slots, const SearchParameters& p) {
  const double electrons = p.electronMass * p.charge;
  if (std::isnan(electrons)) return std::nullopt;
  const int slotCount = ClampSlotCount(p.slotCount);
  double extent = 0.0;
  for (int i = 0; i < slotCount; ++i) {
    const ElementSlot& s = slots[static_cast<std::size_t>(i)];
    const double farthest = std::max(std::abs(static_cast<double>(s.minCount)),
                                     std::abs(static_cast<double>(s.maxCount)));
    if (farthest != 0.0) extent += farthest * std::abs(s.exactMass);
  }
  if (!(extent < 0x1p900)) return std::nullopt;
  if (std::isinf(electrons) || std::abs(electrons) * 0x1p-60 > extent) return 0.0 - electrons;
  return std::nullopt;
}

constexpr const char* kRefusal =
    "the search is refused: its masses, charge or window are so large that only a walk over "
    "every one of its combinations would be exact, and there are more than 16,777,216; "
    "narrow the ranges or use smaller numbers";

// With the slots pruned and the fast search unavailable: only a literal walk is exact, and it
// would be too long (one mass for all is decided at once).
bool RefusedWalk(const SlotTable& slots, const SearchParameters& parameters) {
  return !SameMassForAll(slots, parameters) && BoxSize(slots) > kLiteralWalkLimit;
}

}  // namespace

std::optional<std::string> SearchRefusal(const SlotTable& slots,
                                         const SearchParameters& parameters) {
  SlotTable pruned = slots;
  const MassWindow window = ComputeWindow(parameters.measuredMass, parameters.toleranceMmu);
  PruneRanges(pruned, window.upper, parameters.slotCount);
  if (WindowSearch::Create(pruned, parameters, window)) return std::nullopt;
  if (!RefusedWalk(pruned, parameters)) return std::nullopt;
  return kRefusal;
}

MassWindow ComputeWindow(double measuredMass, double toleranceMmu) {
  const double halfWidth = toleranceMmu * 0.001;
  return {measuredMass - halfWidth, halfWidth + measuredMass};
}

void PruneRanges(SlotTable& slots, double upper, int slotCount) {
  slotCount = ClampSlotCount(slotCount);
  for (int i = 0; i < slotCount; ++i) {
    ElementSlot& slot = slots[static_cast<std::size_t>(i)];
    if (slot.maxCount == 0) continue;
    // A mass of 0 or less bounds nothing (more atoms never weigh more): the range stays.
    if (!(slot.exactMass > 0.0) || !std::isfinite(slot.exactMass)) continue;
    const double q = std::trunc(upper / slot.exactMass);
    if (std::isnan(q)) continue;
    if (q < static_cast<double>(slot.maxCount)) {
      slot.maxCount = q < static_cast<double>(std::numeric_limits<std::int32_t>::min())
                          ? std::numeric_limits<std::int32_t>::min()
                          : static_cast<std::int32_t>(q);
    }
  }
}

double FormulaMass(const SlotTable& slots, const SlotCounts& counts, double charge,
                   double electronMass, int slotCount) {
  slotCount = ClampSlotCount(slotCount);
  double sum = 0.0;
  for (int i = 0; i < slotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (counts[k] != 0) sum += static_cast<double>(counts[k]) * slots[k].exactMass;
  }
  return sum - electronMass * charge;
}

float FormulaRdb(const SlotTable& slots, const SlotCounts& counts, int slotCount) {
  return Rdb(
      ClampSlotCount(slotCount), [&counts](int i) { return counts[static_cast<std::size_t>(i)]; },
      [&slots](int i) { return slots[static_cast<std::size_t>(i)].rdbCoefficient; });
}

void FormatFormula(const SlotTable& slots, const SlotCounts& counts, std::string& buffer,
                   int slotCount) {
  AppendFormula(counts, RowFormat(slots, slotCount), buffer);
}

SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, ResultList& list,
                      SearchDisplay& display) {
  return RunSearch(slots, parameters, list, display, SearchTuning{});
}

SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, ResultList& list,
                      SearchDisplay& display, const SearchTuning& tuning) {
  ResultListRows rows(list, RowFormat(slots, parameters.slotCount));
  return RunSearch(slots, parameters, rows, display, tuning);
}

SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, RowSink& rows,
                      SearchDisplay& display) {
  return RunSearch(slots, parameters, rows, display, SearchTuning{});
}

SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, RowSink& rows,
                      SearchDisplay& display, const SearchTuning& tuning) {
  rows.Clear();
  display.clearHeaderLines();
  display.showHits(SearchCount());
  display.showSearched(SearchCount());
  const MassWindow window = ComputeWindow(parameters.measuredMass, parameters.toleranceMmu);
  PruneRanges(slots, window.upper, parameters.slotCount);

  RowWriter writer(slots, parameters, rows);
  SearchCount searched;
  // A stop ends the enumeration by RowWriter::Stopped; the rows so far stay, and the counters
  // stand at the last combination listed.
  if (auto fast = WindowSearch::Create(slots, parameters, window, tuning)) {
    std::optional<WindowSearch::Counts> last;
    try {
      fast->ForEachInWindow([&](const WindowSearch::Counts& counts, double mass) {
        writer.Add(counts, mass);
        last = counts;
      });
    } catch (const RowWriter::Stopped&) {
    }
    if (last) searched = fast->SearchedAt(*last);
  } else if (RefusedWalk(slots, parameters)) {
    display.showRefusal(kRefusal);
    return SearchCount();
  } else if (const auto same = SameMassForAll(slots, parameters);
             !same || (!(*same > window.upper) && !(*same < window.lower))) {
    // With one mass for all, every combination is in the window or none is.
    LiteralWalk walk(slots, parameters, window, writer);
    try {
      walk.Run();
    } catch (const RowWriter::Stopped&) {
    }
    searched = walk.shown();
  }

  if (writer.hits().value() == 0 && !writer.hits().overflowed()) rows.AddNoMatches();
  if (searched.value() > 0 || searched.overflowed()) display.showSearched(searched);
  display.showHits(writer.hits());
  return writer.hits();
}

}  // namespace formivex
