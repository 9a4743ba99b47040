#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/ElementSlot.h"
#include "search/RowSink.h"
#include "search/SearchCount.h"

namespace formivex {

/// The three row operations the search needs from a results list.
class ResultList {
 public:
  virtual ~ResultList() = default;
  virtual void deleteAllRows() = 0;
  virtual void insertRow(std::size_t index, std::string_view column0) = 0;
  virtual void setRowText(std::size_t row, int column, std::string_view text) = 0;
  /// Asked before each row (and now and then while nothing matches): true ends the search
  /// there, keeping the rows listed so far. May be called from the searching thread only.
  virtual bool stopRequested() const { return false; }
};

/// The counters and the header-line list that a search resets and updates.
class SearchDisplay {
 public:
  virtual ~SearchDisplay() = default;
  virtual void clearHeaderLines() {}
  virtual void showSearched(const SearchCount& searched) = 0;
  virtual void showHits(const SearchCount& hits) = 0;
  /// The search was not run, for the given reason (a sentence without a final period).
  virtual void showRefusal(std::string_view reason) { (void)reason; }
};

/// Mass of the electron the calculator takes off per unit of charge, u: the rest mass
/// 0.000548579909 u (CODATA 2018, finder's kElectronMass) rounded to six decimals, as the
/// calculator has always used it.
inline constexpr double kCalculatorElectronMass = 0.000549;

/// What one search is given besides the slot table.
struct SearchParameters {
  double measuredMass = 0.0;  ///< u
  double toleranceMmu = 0.0;  ///< half-width of the window, mmu (0.001 u); negative: empty window
  double charge = 0.0;
  double electronMass = kCalculatorElectronMass;  ///< u
  int slotCount = kSlotCount;
};

/// Lower and upper bound of the mass window, both inclusive, computed exactly as the
/// calculator does: lower = mass - tol*0.001, upper = tol*0.001 + mass.
struct MassWindow {
  double lower;
  double upper;
};
MassWindow ComputeWindow(double measuredMass, double toleranceMmu);

/// Lowers each slot's maxCount to the largest count whose mass alone fits under `upper`.
/// A slot with maxCount 0 is left alone. A slot whose exactMass is 0, negative or not finite
/// keeps its maxCount; a quotient beyond the 32-bit range is clamped, never converted unchecked.
void PruneRanges(SlotTable& slots, double upper, int slotCount = kSlotCount);

/// Charge-corrected mass (u) of one combination of the slots, summed in slot order.
double FormulaMass(const SlotTable& slots, const SlotCounts& counts, double charge,
                   double electronMass = kCalculatorElectronMass, int slotCount = kSlotCount);

/// Ring-plus-double-bond value of one combination, as the 32-bit float the list shows.
float FormulaRdb(const SlotTable& slots, const SlotCounts& counts, int slotCount = kSlotCount);

/// Appends the formula text of one combination ("C7H8NO2"): counts of 0 left out, 1 as the
/// symbol alone, a count below zero with its sign ("C-1NO").
void FormatFormula(const SlotTable& slots, const SlotCounts& counts, std::string& buffer,
                   int slotCount = kSlotCount);

/// Lists every formula in the slots' ranges whose mass lies in the window and whose RDB is at
/// least -0.5, in enumeration order (slot 0 outermost), as rows of four texts: formula, RDB
/// "%.1f", mass "%.6f", deviation in mmu "%.3f". No match gives the one row "No matches".
/// Prunes the slots' maxCount values first. Returns the number of hits. When the list asks to
/// stop (ResultList::stopRequested), the search ends early with the rows and counts so far.
/// A search that SearchRefusal refuses lists nothing and calls SearchDisplay::showRefusal.
/// @code
///   SlotTable slots = BuiltInSlotTable();
///   CollectedResults out;  // search/CollectedResults.h
///   RunSearch(slots, {.measuredMass = 138.0552, .toleranceMmu = 10}, out, out);
///   // out.rows.size() == 7, out.searched.text() == "30619"
/// @endcode
SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, ResultList& list,
                      SearchDisplay& display);

/// The same search handing its rows as values: RowSink::Add for each listed formula, in the same
/// order, or RowSink::AddNoMatches where the text list gets "No matches". The texts above are
/// what search/RowText.h makes of these rows.
SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, RowSink& rows,
                      SearchDisplay& display);

/// Why RunSearch would refuse this search, or nothing: numbers so large that only a walk over
/// every combination is exact (sums or charge near 1e300), on a box of more than
/// kLiteralWalkLimit combinations (after pruning). Cheap: nothing is enumerated.
std::optional<std::string> SearchRefusal(const SlotTable& slots,
                                         const SearchParameters& parameters);

/// Most combinations a search walks one by one (about a second).
inline constexpr double kLiteralWalkLimit = 0x1p24;

}  // namespace formivex
