#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "report/RowSort.h"
#include "text/TextNumber.h"

namespace formivex {
namespace {

using Table = std::vector<std::vector<std::string>>;

// The list control's quicksort written out literally: rows are really exchanged, every key is
// read from the current row at the moment it is compared, the pivot is a copy of the middle
// item, and the partitions are sorted by recursion. `compare` is three-way.
template <typename Item, typename Compare>
bool LiteralSort(std::vector<Item>& items, Compare compare, bool ascending, int low, int high,
                 int depth, int& maxDepth) {
  maxDepth = std::max(maxDepth, depth);
  if (high == -1) high = static_cast<int>(items.size()) - 1;
  if (high <= low) return false;
  const Item pivot = items[(low + high) / 2];
  int lo = low;
  int hi = high;
  while (lo <= hi) {
    if (ascending) {
      while (lo < high && compare(items[lo], pivot) < 0) ++lo;
      while (hi > low && compare(items[hi], pivot) > 0) --hi;
    } else {
      while (lo < high && compare(items[lo], pivot) > 0) ++lo;
      while (hi > low && compare(items[hi], pivot) < 0) --hi;
    }
    if (lo <= hi) {
      if (compare(items[lo], items[hi]) != 0) std::swap(items[lo], items[hi]);
      ++lo;
      --hi;
    }
  }
  if (low < hi) LiteralSort(items, compare, ascending, low, hi, depth + 1, maxDepth);
  if (lo < high) LiteralSort(items, compare, ascending, lo, high, depth + 1, maxDepth);
  return true;
}

// Three-way comparison of two rows by one column, parsing the cells on every call.
auto RowCompare(int column, SortKind kind) {
  return [column, kind](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::string& x = a[column];
    const std::string& y = b[column];
    switch (kind) {
      case SortKind::Integer: {
        const int p = ParseInteger(x), q = ParseInteger(y);
        return (p > q) - (p < q);
      }
      case SortKind::Real: {
        const double p = ParseReal(x), q = ParseReal(y);
        return (p > q) - (p < q);
      }
      case SortKind::Text:
        break;
    }
    // Byte-wise, unsigned.
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
      const auto p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
      if (p != q) return p < q ? -1 : 1;
    }
    return (x.size() > y.size()) - (x.size() < y.size());
  };
}

Table Apply(const Table& rows, const std::vector<std::size_t>& order) {
  Table out;
  for (std::size_t i : order) out.push_back(rows.at(i));
  return out;
}

std::vector<std::string> Column(const Table& rows, int column) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row[column]);
  return out;
}

// Rows whose last cell is their original position, so any difference in the permutation shows.
Table WithIds(const std::vector<std::vector<std::string>>& cells) {
  Table rows = cells;
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].push_back(std::to_string(i));
  return rows;
}

std::string RandomText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "a", "B", "b", "A", "9", "10", "1", " ", "\xc3\xa9" /* é */, "\xe2\x82\xac" /* € */,
      "Z", "z"};
  std::string text;
  const int length = std::uniform_int_distribution<int>(0, 3)(random);
  for (int i = 0; i < length; ++i)
    text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
  return text;
}

std::string RandomNumberText(std::mt19937& random) {
  static const std::vector<std::string> texts = {
      "0",   "-0",   "12.7", "12.2",        "-3",          " 5",   "5x",
      "abc", "",     "1e3",  "1000",        "1.0",         "1.00", "-0.5",
      "+7",  "2e-1", "0.2",  "99999999999", "-2147483648", "3.",   ".5"};
  if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
    return std::to_string(std::uniform_int_distribution<int>(-20, 20)(random));
  return texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
}

TEST(RowSort, MatchesTheLiteralProcedureOnRandomTables) {
  std::mt19937 random(20261216);
  const SortKind kinds[] = {SortKind::Text, SortKind::Integer, SortKind::Real};
  for (int round = 0; round < 3000; ++round) {
    const int rowCount = round % 50 == 0 ? 700 : std::uniform_int_distribution<int>(0, 40)(random);
    std::vector<std::vector<std::string>> cells(rowCount);
    for (auto& row : cells) row = {RandomText(random), RandomNumberText(random)};
    const Table rows = WithIds(cells);
    const int column = std::uniform_int_distribution<int>(0, 1)(random);
    const SortKind kind = column == 0 ? SortKind::Text : kinds[round % 3];
    const bool ascending = round % 2 == 0;
    int low = 0, high = -1;
    if (round % 4 == 3 && rowCount > 0) {  // a sub-range now and then
      low = std::uniform_int_distribution<int>(0, rowCount - 1)(random);
      high = std::uniform_int_distribution<int>(low, rowCount - 1)(random);
    }
    SCOPED_TRACE("round " + std::to_string(round));

    Table expected = rows;
    int depth = 0;
    const bool expectedSorted =
        LiteralSort(expected, RowCompare(column, kind), ascending, low, high, 0, depth);
    const RowOrder result = SortRowOrder(rows, 3, column, kind, ascending, low, high);
    EXPECT_EQ(result.sorted, expectedSorted);
    EXPECT_EQ(Apply(rows, result.order), expected);
  }
}

// Long columns with the shapes that make this quicksort's scans long (runs, rises and falls, few
// distinct keys), where the fast path must still stop each scan exactly where the literal one does.
TEST(RowSort, MatchesTheLiteralProcedureOnShapedColumns) {
  constexpr int kRows = 4000;
  std::mt19937 random(7);
  const std::vector<std::pair<const char*, std::function<int(int)>>> shapes = {
      {"rising", [](int i) { return i; }},
      {"falling", [](int i) { return kRows - i; }},
      {"rise then fall", [](int i) { return i < kRows / 2 ? i : kRows - i; }},
      {"fall then rise", [](int i) { return i < kRows / 2 ? -i : i - kRows; }},
      {"rise then fall, mirrored",
       [](int i) {
         const int j = kRows - 1 - i;
         return j < kRows / 2 ? j : kRows - j;
       }},
      {"sawtooth", [](int i) { return i % 1500; }},
      {"four values", [&](int) { return int(random() % 4); }},
      {"sorted runs", [&](int i) { return (i % 500) * 7 + int(random() % 5); }},
      {"random", [&](int) { return int(random() % 100000); }},
  };
  for (const auto& [name, shape] : shapes) {
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < kRows; ++i) cells.push_back({std::to_string(shape(i))});
    const Table rows = WithIds(cells);
    for (SortKind kind : {SortKind::Integer, SortKind::Text}) {
      for (bool ascending : {true, false}) {
        Table expected = rows;
        int depth = 0;
        LiteralSort(expected, RowCompare(0, kind), ascending, 0, -1, 0, depth);
        const RowOrder result = SortRowOrder(rows, 2, 0, kind, ascending);
        EXPECT_EQ(Apply(rows, result.order), expected)
            << name << (kind == SortKind::Text ? " text" : " integer")
            << (ascending ? " ascending" : " descending");
      }
    }
  }
}

// McIlroy's adversary: keys are decided only when compared, so that each partition is as
// lopsided as possible. Returns keys that drive the procedure into deep recursion.
std::vector<int> AdversarialKeys(int count, int& literalDepth) {
  const int gas = count;
  std::vector<int> value(count, gas);
  int solid = 0;
  int candidate = 0;
  auto compare = [&](int x, int y) {
    if (value[x] == gas && value[y] == gas) value[x == candidate ? x : y] = solid++;
    if (value[x] == gas) {
      candidate = x;
    } else if (value[y] == gas) {
      candidate = y;
    }
    return (value[x] > value[y]) - (value[x] < value[y]);
  };
  std::vector<int> items(count);
  for (int i = 0; i < count; ++i) items[i] = i;
  literalDepth = 0;
  LiteralSort(items, compare, true, 0, -1, 0, literalDepth);
  return value;
}

TEST(RowSort, DeepPartitionsKeepTheProcedureOrder) {
  int depth = 0;
  const std::vector<int> keys = AdversarialKeys(3000, depth);
  ASSERT_GT(depth, 1000) << "the adversary should force a deep recursion";
  std::vector<std::vector<std::string>> cells;
  for (int key : keys) cells.push_back({std::to_string(key)});
  const Table rows = WithIds(cells);
  for (bool ascending : {true, false}) {
    Table expected = rows;
    int literalDepth = 0;
    LiteralSort(expected, RowCompare(0, SortKind::Integer), ascending, 0, -1, 0, literalDepth);
    const RowOrder result = SortRowOrder(rows, 2, 0, SortKind::Integer, ascending);
    EXPECT_EQ(Apply(rows, result.order), expected) << "ascending " << ascending;
  }
}

TEST(RowSort, LongUniformAndSortedColumnsSortWithoutRecursion) {
  constexpr int kRows = 200000;
  std::vector<std::vector<std::string>> equal(kRows, {"1.5"});
  std::vector<std::vector<std::string>> sorted(kRows);
  for (int i = 0; i < kRows; ++i) sorted[i] = {std::to_string(i)};
  for (const auto* rows : {&equal, &sorted}) {
    for (bool ascending : {true, false}) {
      const RowOrder result = SortRowOrder(*rows, 1, 0, SortKind::Real, ascending);
      ASSERT_TRUE(result.sorted);
      const Table out = Apply(*rows, result.order);
      const auto keys = Column(out, 0);
      EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return ascending ? ParseReal(a) < ParseReal(b) : ParseReal(a) > ParseReal(b);
      }));
    }
  }
  // Equal keys are never exchanged with each other: the rows keep their order.
  const RowOrder same = SortRowOrder(equal, 1, 0, SortKind::Real, true);
  EXPECT_TRUE(std::is_sorted(same.order.begin(), same.order.end()));
}

struct OrderCase {
  const char* name;
  SortKind kind;
  bool ascending;
  std::vector<std::string> cells;
  std::vector<std::string> expected;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class RowSortOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RowSortOrder, GivesTheExpectedColumn) {
  const OrderCase& c = GetParam();
  std::vector<std::vector<std::string>> rows;
  for (const auto& cell : c.cells) rows.push_back({cell});
  const RowOrder result = SortRowOrder(rows, 1, 0, c.kind, c.ascending);
  EXPECT_TRUE(result.sorted);
  EXPECT_EQ(Column(Apply(rows, result.order), 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RowSortOrder,
    ::testing::Values(
        OrderCase{"TextIsByteOrder",
                  SortKind::Text,
                  true,
                  {"a", "9", "B", "", "10", "\xc3\xa9", "Z", "ab"},
                  {"", "10", "9", "B", "Z", "a", "ab", "\xc3\xa9"}},
        OrderCase{
            "TextDescending", SortKind::Text, false, {"a", "", "B", "b"}, {"b", "a", "B", ""}},
        OrderCase{
            "IntegerEqualKeysStay", SortKind::Integer, true, {"12.7", "12.2"}, {"12.7", "12.2"}},
        OrderCase{"IntegerEqualKeysStayDescending",
                  SortKind::Integer,
                  false,
                  {"12.7", "12.2"},
                  {"12.7", "12.2"}},
        OrderCase{"IntegerSignsAndLetters",
                  SortKind::Integer,
                  true,
                  {"5", "abc", "-3", "10", "9"},
                  {"-3", "abc", "5", "9", "10"}},
        OrderCase{"RealExponentAndSign",
                  SortKind::Real,
                  true,
                  {"1001", "1e3", "0", "-0.5", "999"},
                  {"-0.5", "0", "999", "1e3", "1001"}},
        OrderCase{"RealEqualKeysStay", SortKind::Real, false, {"1.0", "1.00"}, {"1.0", "1.00"}},
        OrderCase{
            "RealNonNumbersAreZero", SortKind::Real, true, {"x", "-1", "0.5"}, {"-1", "x", "0.5"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::size_t rows;
  int column;
  int low;
  int high;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RowSortRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RowSortRefused, LeavesTheOrderAlone) {
  const RefusedCase& c = GetParam();
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < c.rows; ++i) rows.push_back({std::to_string(c.rows - i), "x"});
  const RowOrder result = SortRowOrder(rows, 2, c.column, SortKind::Integer, true, c.low, c.high);
  EXPECT_FALSE(result.sorted);
  std::vector<std::size_t> identity(c.rows);
  for (std::size_t i = 0; i < c.rows; ++i) identity[i] = i;
  EXPECT_EQ(result.order, identity);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowSortRefused,
                         ::testing::Values(RefusedCase{"NoRows", 0, 0, 0, -1},
                                           RefusedCase{"OneRow", 1, 0, 0, -1},
                                           RefusedCase{"ColumnPastTheEnd", 5, 2, 0, -1},
                                           RefusedCase{"NegativeColumn", 5, -1, 0, -1},
                                           RefusedCase{"EmptyRange", 5, 0, 3, 3},
                                           RefusedCase{"ReversedRange", 5, 0, 4, 1},
                                           RefusedCase{"NegativeLow", 5, 0, -2, 3},
                                           RefusedCase{"HighPastTheEnd", 5, 0, 0, 5},
                                           RefusedCase{"HighBelowMinusOne", 5, 0, 0, -7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RowSort, ShortRowsHaveEmptyCells) {
  const std::vector<std::vector<std::string>> rows = {{"b", "2"}, {"a"}, {"c", "1"}};
  const RowOrder result = SortRowOrder(rows, 2, 1, SortKind::Text, true);
  ASSERT_TRUE(result.sorted);
  EXPECT_EQ(result.order, (std::vector<std::size_t>{1, 2, 0}));
}

}  // namespace
}  // namespace formivex
