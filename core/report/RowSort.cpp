#include "report/RowSort.h"

#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

#include "text/TextNumber.h"

namespace formivex {
namespace {

// Three-way comparison of two keys: negative, zero or positive.
int CompareKeys(std::string_view a, std::string_view b) { return a.compare(b); }
int CompareKeys(std::int32_t a, std::int32_t b) { return (a > b) - (a < b); }
int CompareKeys(double a, double b) { return (a > b) - (a < b); }

// Smallest and largest key over ranges of positions (a segment tree), so that a scan past many
// keys below (or above) the pivot takes log n steps instead of one per row.
template <typename Key>
class KeyExtremes {
 public:
  explicit KeyExtremes(const std::vector<Key>& keys) {
    while (leaves_ < keys.size()) leaves_ *= 2;
    nodes_.assign(2 * leaves_, Node{keys.front(), keys.front()});
    for (std::size_t i = 0; i < keys.size(); ++i) nodes_[leaves_ + i] = Node{keys[i], keys[i]};
    for (std::size_t node = leaves_ - 1; node >= 1; --node) nodes_[node] = Joined(node);
  }

  void Set(std::ptrdiff_t position, const Key& key) {
    std::size_t node = leaves_ + static_cast<std::size_t>(position);
    nodes_[node] = Node{key, key};
    // Stop as soon as a node comes out unchanged: everything above it still holds.
    for (node /= 2; node >= 1; node /= 2) {
      const Node joined = Joined(node);
      if (CompareKeys(joined.min, nodes_[node].min) == 0 &&
          CompareKeys(joined.max, nodes_[node].max) == 0)
        break;
      nodes_[node] = joined;
    }
  }

  /// The first position in from..to whose key is not below the pivot (notBelow) or not above it,
  /// or -1.
  std::ptrdiff_t FindFirst(std::ptrdiff_t from, std::ptrdiff_t to, bool notBelow,
                           const Key& pivot) const {
    return Find(1, 0, static_cast<std::ptrdiff_t>(leaves_) - 1, from, to, notBelow, pivot, true);
  }
  /// The last such position in from..to, or -1.
  std::ptrdiff_t FindLast(std::ptrdiff_t from, std::ptrdiff_t to, bool notBelow,
                          const Key& pivot) const {
    return Find(1, 0, static_cast<std::ptrdiff_t>(leaves_) - 1, from, to, notBelow, pivot, false);
  }

 private:
  struct Node {
    Key min, max;
  };

  Node Joined(std::size_t node) const {
    const Node& left = nodes_[2 * node];
    const Node& right = nodes_[2 * node + 1];
    return Node{CompareKeys(right.min, left.min) < 0 ? right.min : left.min,
                CompareKeys(right.max, left.max) > 0 ? right.max : left.max};
  }

  // Recursion depth is the tree's height, about log2(n).
  std::ptrdiff_t Find(std::size_t node, std::ptrdiff_t nodeLow, std::ptrdiff_t nodeHigh,
                      std::ptrdiff_t from, std::ptrdiff_t to, bool notBelow, const Key& pivot,
                      bool first) const {
    if (nodeHigh < from || nodeLow > to) return -1;
    const bool mayHold = notBelow ? CompareKeys(nodes_[node].max, pivot) >= 0
                                  : CompareKeys(nodes_[node].min, pivot) <= 0;
    if (!mayHold) return -1;
    if (nodeLow == nodeHigh) return nodeLow;
    const std::ptrdiff_t middle = nodeLow + (nodeHigh - nodeLow) / 2;
    const std::size_t near = first ? 2 * node : 2 * node + 1;
    const std::size_t far = first ? 2 * node + 1 : 2 * node;
    const std::ptrdiff_t nearLow = first ? nodeLow : middle + 1;
    const std::ptrdiff_t nearHigh = first ? middle : nodeHigh;
    const std::ptrdiff_t farLow = first ? middle + 1 : nodeLow;
    const std::ptrdiff_t farHigh = first ? nodeHigh : middle;
    const std::ptrdiff_t found = Find(near, nearLow, nearHigh, from, to, notBelow, pivot, first);
    return found >= 0 ? found : Find(far, farLow, farHigh, from, to, notBelow, pivot, first);
  }

  std::size_t leaves_ = 1;
  std::vector<Node> nodes_;
};

// Scans that have stepped this far jump through KeyExtremes instead.
constexpr std::ptrdiff_t kShortScan = 128;
// Ranges of at most this many rows step row by row and leave KeyExtremes alone: they cost at most
// their size squared, and no later range reaches into them except their own parts, so the index
// may go stale there without ever being asked about those rows.
constexpr std::ptrdiff_t kSmallRange = 1024;

// KeyExtremes created when first asked and brought up to date only when it is asked:
// exchanges merely note their positions. With it, the partition of a large range that makes k
// exchanges needs O(k + 1) scans of at most kShortScan steps and one O(log n) look-up each; both
// parts then hold about k rows or more, so the whole sort stays within O(n log^2 n) steps plus
// kSmallRange per row, whatever the column.
template <typename Key>
class LazyExtremes {
 public:
  explicit LazyExtremes(const std::vector<Key>& keys) : keys_(keys) {}

  void NoteExchange(std::ptrdiff_t a, std::ptrdiff_t b) {
    if (!index_) return;
    stale_.push_back(a);
    stale_.push_back(b);
  }

  const KeyExtremes<Key>& Current() {
    if (!index_ || stale_.size() > keys_.size()) {
      index_.emplace(keys_);
    } else {
      for (std::ptrdiff_t position : stale_) index_->Set(position, keys_[position]);
    }
    stale_.clear();
    return *index_;
  }

 private:
  const std::vector<Key>& keys_;
  std::optional<KeyExtremes<Key>> index_;
  std::vector<std::ptrdiff_t> stale_;
};

// The list control's quicksort over keys[low..high], moving order[] along with the keys. The
// recursion "sort low..hi, then lo..high" becomes a work list: the two partitions are disjoint
// and each is sorted on its own, so the order in which they are taken does not change the
// result. Taking the smaller one first keeps the work list at most log2(n) entries deep.
// Columns shaped against the middle pivot (rising-then-falling keys, for one) make scans as long
// as the list, over and over. Once a sort has walked far more than an ordinary column needs
// (about 1.4 n log2 n steps), long scans find their stop through the min/max index instead: the
// same stop, without visiting every row. Ordinary columns never get there and pay nothing.
template <typename Key>
void QuickOrder(std::vector<Key>& keys, std::vector<std::size_t>& order, std::ptrdiff_t first,
                std::ptrdiff_t last, bool ascending) {
  struct Range {
    std::ptrdiff_t low, high;
  };
  const int sign = ascending ? 1 : -1;
  LazyExtremes<Key> extremes(keys);
  std::ptrdiff_t log2Rows = 1;
  while ((std::ptrdiff_t{1} << log2Rows) < last - first + 1) ++log2Rows;
  const std::ptrdiff_t ordinaryWalk = 4 * (last - first + 1) * log2Rows;
  std::ptrdiff_t walked = 0;
  std::vector<Range> pending{{first, last}};
  while (!pending.empty()) {
    const auto [low, high] = pending.back();
    pending.pop_back();
    const Key pivot = keys[static_cast<std::size_t>((low + high) / 2)];
    const bool large = high - low + 1 > kSmallRange;
    std::ptrdiff_t lo = low;
    std::ptrdiff_t hi = high;
    while (lo <= hi) {
      // Ascending: past keys below the pivot; descending: past keys above it.
      for (std::ptrdiff_t steps = 0; lo < high && sign * CompareKeys(keys[lo], pivot) < 0;) {
        ++lo;
        ++walked;
        if (large && ++steps >= kShortScan && walked > ordinaryWalk && lo < high) {
          const std::ptrdiff_t stop = extremes.Current().FindFirst(lo, high - 1, ascending, pivot);
          lo = stop < 0 ? high : stop;
          break;
        }
      }
      for (std::ptrdiff_t steps = 0; hi > low && sign * CompareKeys(keys[hi], pivot) > 0;) {
        --hi;
        ++walked;
        if (large && ++steps >= kShortScan && walked > ordinaryWalk && hi > low) {
          const std::ptrdiff_t stop = extremes.Current().FindLast(low + 1, hi, !ascending, pivot);
          hi = stop < 0 ? low : stop;
          break;
        }
      }
      if (lo <= hi) {
        if (CompareKeys(keys[lo], keys[hi]) != 0) {
          std::swap(keys[lo], keys[hi]);
          std::swap(order[lo], order[hi]);
          if (large) extremes.NoteExchange(lo, hi);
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

template <typename Key, typename Cell, typename MakeKey>
void OrderByKeys(const Cell& cell, std::vector<std::size_t>& order, std::ptrdiff_t low,
                 std::ptrdiff_t high, bool ascending, MakeKey makeKey) {
  // keys[i] belongs to the row at position i; positions outside low..high keep their places.
  std::vector<Key> keys(order.size());
  for (std::ptrdiff_t i = low; i <= high; ++i) keys[i] = makeKey(cell(order[i]));
  QuickOrder(keys, order, low, high, ascending);
}

// The identity order, and the range to sort; nothing when there is no range of two rows or more.
std::optional<std::pair<std::ptrdiff_t, std::ptrdiff_t>> SortRange(RowOrder& result,
                                                                   std::size_t rowCount, int low,
                                                                   int high) {
  result.order.resize(rowCount);
  std::iota(result.order.begin(), result.order.end(), std::size_t{0});
  const std::ptrdiff_t first = low;
  const std::ptrdiff_t last = high == -1 ? static_cast<std::ptrdiff_t>(rowCount) - 1 : high;
  if (first < 0 || last >= static_cast<std::ptrdiff_t>(rowCount)) return std::nullopt;
  if (last <= first) return std::nullopt;
  return std::pair{first, last};
}

}  // namespace

RowOrder SortRowOrderByValue(std::size_t rowCount, const CellValue& cellValue, bool ascending,
                             int low, int high) {
  RowOrder result;
  const auto range = SortRange(result, rowCount, low, high);
  if (!cellValue || !range) return result;
  OrderByKeys<double>(cellValue, result.order, range->first, range->second, ascending,
                      [](double value) { return value; });
  result.sorted = true;
  return result;
}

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
