/*
 * Adds 128-bit counts with a sticky overflow mark and writes them in decimal, digit by digit from
 * the lowest.
 */
#include "search/SearchCount.h"

#include <algorithm>

namespace formivex {
namespace {

std::string Decimal(SearchCount::Value v) {
  if (v == 0) return "0";
  std::string digits;
  while (v != 0) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace

SearchCount SearchCount::Overflowed() {
  // Every overflowed count holds the same largest value, so any two compare equal.
  SearchCount c(~Value{0});
  c.overflowed_ = true;
  return c;
}

SearchCount& SearchCount::operator+=(const SearchCount& other) {
  // An unsigned sum that wrapped is smaller than either operand.
  if (overflowed_ || other.overflowed_ || value_ + other.value_ < value_) {
    *this = Overflowed();
  } else {
    value_ += other.value_;
  }
  return *this;
}

std::string SearchCount::text() const {
  return overflowed_ ? "more than " + Decimal(value_) : Decimal(value_);
}

}  // namespace formivex
