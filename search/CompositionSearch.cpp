#include "search/CompositionSearch.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace formivex {

// First version: the literal enumeration. To be replaced by the fast search.

MassWindow ComputeWindow(double measuredMass, double toleranceMmu) {
  const double halfWidth = toleranceMmu * 0.001;
  return {measuredMass - halfWidth, halfWidth + measuredMass};
}

void PruneRanges(SlotTable& slots, double upper, int slotCount) {
  for (int i = 0; i < slotCount; ++i) {
    ElementSlot& slot = slots[static_cast<std::size_t>(i)];
    if (slot.maxCount == 0) continue;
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

double FormulaMass(const SlotTable& slots, double charge, double electronMass, int slotCount) {
  double sum = 0.0;
  for (int i = 0; i < slotCount; ++i) {
    const ElementSlot& slot = slots[static_cast<std::size_t>(i)];
    if (slot.count != 0) sum += static_cast<double>(slot.count) * slot.exactMass;
  }
  return sum - electronMass * charge;
}

float FormulaRdb(const SlotTable& slots, int slotCount) {
  double sum = 2.0;
  for (int i = 0; i < slotCount; ++i) {
    const ElementSlot& slot = slots[static_cast<std::size_t>(i)];
    sum += static_cast<double>(slot.count) * static_cast<double>(slot.rdbCoefficient);
  }
  return static_cast<float>(sum * 0.5);
}

void FormatFormula(const SlotTable& slots, std::string& buffer, int slotCount) {
  for (int i = 0; i < slotCount; ++i) {
    const ElementSlot& slot = slots[static_cast<std::size_t>(i)];
    if (slot.count <= 0) continue;
    buffer += slot.symbol;
    if (slot.count >= 2) buffer += std::to_string(slot.count);
  }
}

namespace {

struct LiteralWalk {
  SlotTable& slots;
  const SearchParameters& p;
  MassWindow window;
  ResultList& list;
  SearchDisplay& display;
  SearchCount searched;
  SearchCount hits;
  std::string formula;

  void level(int i) {
    ElementSlot& slot = slots[static_cast<std::size_t>(i)];
    if (i == kSlotCount - 1) {
      for (std::int64_t c = slot.minCount; c <= slot.maxCount; ++c) {
        slot.count = static_cast<std::int32_t>(c);
        searched += 1;
        const double m = FormulaMass(slots, p.charge, p.electronMass, p.slotCount);
        if (m > window.upper) break;
        if (m < window.lower) continue;
        display.showSearched(searched);
        const float r = FormulaRdb(slots, p.slotCount);
        if (r < -0.5f) continue;
        hits += 1;
        display.showHits(hits);
        FormatFormula(slots, formula, p.slotCount);
        const auto row = static_cast<std::size_t>(hits.value() - 1);
        list.insertRow(row, formula);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(r));
        list.setRowText(row, 1, text);
        std::snprintf(text, sizeof text, "%.6f", m);
        list.setRowText(row, 2, text);
        std::snprintf(text, sizeof text, "%.3f", (p.measuredMass - m) * 1000.0);
        list.setRowText(row, 3, text);
        formula.clear();
      }
      return;
    }
    for (std::int64_t c = slot.minCount; c <= slot.maxCount; ++c) {
      slot.count = static_cast<std::int32_t>(c);
      level(i + 1);
    }
  }
};

}  // namespace

SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, ResultList& list,
                      SearchDisplay& display) {
  list.deleteAllRows();
  display.clearHeaderLines();
  display.showHits(SearchCount());
  display.showSearched(SearchCount());
  const MassWindow window = ComputeWindow(parameters.measuredMass, parameters.toleranceMmu);
  PruneRanges(slots, window.upper, parameters.slotCount);
  LiteralWalk walk{slots, parameters, window, list, display, {}, {}, {}};
  walk.level(0);
  if (walk.hits.value() == 0) list.insertRow(0, "No matches");
  display.showHits(walk.hits);
  return walk.hits;
}

}  // namespace formivex
