#include "report/RowSort.h"

#include <cstdint>
#include <numeric>
#include <utility>

#include "search/TextNumber.h"

namespace formivex {
namespace {

// Three-way comparison of two keys: negative, zero or positive.
int CompareKeys(std::string_view a, std::string_view b) { return a.compare(b); }
int CompareKeys(std::int32_t a, std::int32_t b) { return (a > b) - (a < b); }
int CompareKeys(double a, double b) { return (a > b) - (a < b); }

// The list control's quicksort over keys[low..high], moving order[] along with the keys. The
// recursion "sort low..hi, then lo..high" becomes a work list: the two partitions are disjoint
// and each is sorted on its own, so the order in which they are taken does not change the
// result. Taking the smaller one first keeps the work list at most log2(n) entries deep.
template <typename Key>
void QuickOrder(std::vector<Key>& keys, std::vector<std::size_t>& order, std::ptrdiff_t first,
                std::ptrdiff_t last, bool ascending) {
  struct Range {
    std::ptrdiff_t low, high;
  };
  const int sign = ascending ? 1 : -1;
  std::vector<Range> pending{{first, last}};
  while (!pending.empty()) {
    const auto [low, high] = pending.back();
    pending.pop_back();
    const Key pivot = keys[static_cast<std::size_t>((low + high) / 2)];
    std::ptrdiff_t lo = low;
    std::ptrdiff_t hi = high;
    while (lo <= hi) {
      while (lo < high && sign * CompareKeys(keys[lo], pivot) < 0) ++lo;
      while (hi > low && sign * CompareKeys(keys[hi], pivot) > 0) --hi;
      if (lo <= hi) {
        if (CompareKeys(keys[lo], keys[hi]) != 0) {
          std::swap(keys[lo], keys[hi]);
          std::swap(order[lo], order[hi]);
        }
        ++lo;
        --hi;
      }
    }
    const bool sortLeft = low < hi;
    const bool sortRight = lo < high;
    if (sortLeft && sortRight) {
      // Push the larger part first so that the smaller is taken next.
      if (hi - low > high - lo) {
        pending.push_back({low, hi});
        pending.push_back({lo, high});
      } else {
        pending.push_back({lo, high});
        pending.push_back({low, hi});
      }
    } else if (sortLeft) {
      pending.push_back({low, hi});
    } else if (sortRight) {
      pending.push_back({lo, high});
    }
  }
}

template <typename Key, typename MakeKey>
void OrderByKeys(const CellText& cellText, std::vector<std::size_t>& order, std::ptrdiff_t low,
                 std::ptrdiff_t high, bool ascending, MakeKey makeKey) {
  // keys[i] belongs to the row at position i; positions outside low..high keep their places.
  std::vector<Key> keys(order.size());
  for (std::ptrdiff_t i = low; i <= high; ++i) keys[i] = makeKey(cellText(order[i]));
  QuickOrder(keys, order, low, high, ascending);
}

}  // namespace

RowOrder SortRowOrder(std::size_t rowCount, int columnCount, const CellText& cellText, int column,
                      SortKind kind, bool ascending, int low, int high) {
  RowOrder result;
  result.order.resize(rowCount);
  std::iota(result.order.begin(), result.order.end(), std::size_t{0});

  // A negative column or range bound names no cell: refused like any other bad column.
  if (column < 0 || column >= columnCount || !cellText) return result;
  std::ptrdiff_t first = low;
  std::ptrdiff_t last = high == -1 ? static_cast<std::ptrdiff_t>(rowCount) - 1 : high;
  if (first < 0 || last >= static_cast<std::ptrdiff_t>(rowCount)) return result;
  if (last <= first) return result;

  switch (kind) {
    case SortKind::Text:
      OrderByKeys<std::string_view>(cellText, result.order, first, last, ascending,
                                    [](std::string_view text) { return text; });
      break;
    case SortKind::Integer:
      OrderByKeys<std::int32_t>(cellText, result.order, first, last, ascending,
                                [](std::string_view text) { return ParseInteger(text); });
      break;
    case SortKind::Real:
      OrderByKeys<double>(cellText, result.order, first, last, ascending,
                          [](std::string_view text) { return ParseReal(text); });
      break;
  }
  result.sorted = true;
  return result;
}

RowOrder SortRowOrder(const std::vector<std::vector<std::string>>& rows, int columnCount,
                      int column, SortKind kind, bool ascending, int low, int high) {
  static const std::string kEmpty;
  const auto cell = [&rows, column](std::size_t row) -> std::string_view {
    const auto& cells = rows[row];
    return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? cells[column] : kEmpty;
  };
  return SortRowOrder(rows.size(), columnCount, cell, column, kind, ascending, low, high);
}

}  // namespace formivex
