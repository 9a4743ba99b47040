#pragma once

#include <string>

namespace formivex {

/// A count of searched combinations or hits. Never wraps: beyond 128 bits it only records that
/// it overflowed, and its text says so.
class SearchCount {
 public:
  using Value = unsigned __int128;

  SearchCount() = default;
  explicit SearchCount(Value value) : value_(value) {}
  static SearchCount Overflowed();

  Value value() const { return value_; }
  bool overflowed() const { return overflowed_; }

  /// Adds, remembering an overflow instead of wrapping.
  SearchCount& operator+=(const SearchCount& other);
  SearchCount& operator+=(Value other) { return *this += SearchCount(other); }

  /// The count in decimal, e.g. "30619"; an overflowed count reads "more than 3402...455".
  std::string text() const;

  friend bool operator==(const SearchCount&, const SearchCount&) = default;

 private:
  Value value_ = 0;
  bool overflowed_ = false;
};

}  // namespace formivex
