#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "isotopes/IsotopePattern.h"

namespace formivex {

/// Peaks that several records may hold at once without a copy: an MGF MS1 block is shared by
/// every MS2 block of its FEATURE_ID. Read like a const vector; assigning gives new peaks of
/// its own, never changing those another record holds.
class SharedPeaks {
 public:
  SharedPeaks() = default;
  SharedPeaks(std::vector<IsotopePeak> peaks)  // NOLINT: peaks read as such
      : peaks_(peaks.empty() ? nullptr
                             : std::make_shared<std::vector<IsotopePeak>>(std::move(peaks))) {}
  SharedPeaks(std::initializer_list<IsotopePeak> peaks)
      : SharedPeaks(std::vector<IsotopePeak>(peaks)) {}

  const std::vector<IsotopePeak>& peaks() const { return peaks_ ? *peaks_ : Empty(); }
  operator const std::vector<IsotopePeak>&() const { return peaks(); }  // NOLINT
  std::size_t size() const { return peaks().size(); }
  bool empty() const { return peaks().empty(); }
  auto begin() const { return peaks().begin(); }
  auto end() const { return peaks().end(); }
  const IsotopePeak& operator[](std::size_t i) const { return peaks()[i]; }

  /// The peaks as a vector of the caller's own: moved out when no other record holds them
  /// (this one is then empty), else copied.
  std::vector<IsotopePeak> take();

 private:
  static const std::vector<IsotopePeak>& Empty();
  // Never changed while another record holds it: only take() moves out of it, and only alone.
  std::shared_ptr<std::vector<IsotopePeak>> peaks_;
};

}  // namespace formivex
