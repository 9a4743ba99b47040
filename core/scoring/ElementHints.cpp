#include "scoring/ElementHints.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chemistry/ElementTable.h"

namespace formivex {
namespace {

constexpr double kCarbonM1 = 0.0108;     // 13C/12C per carbon
constexpr double kChlorineM2 = 0.3196;   // 37Cl/35Cl
constexpr double kBromineM2 = 0.9728;    // 81Br/79Br
constexpr double kSulfurM2 = 0.0447;     // 34S/32S
constexpr double kNeutronStep = 1.0034;  // 13C − 12C, u
constexpr double kWindow = 0.03;         // u around each nominal step
// M+2 beside the halogens' own: up to two S (34S) and a dozen O (18O, 0.2 % each).
constexpr double kOtherM2 = 2 * kSulfurM2 + 0.025;
// A halogen count fits when M+2 and M+4 lie within these shares of what it gives: real
// clusters err by 10 to 30 % of a peak (the smaller M+4 the more), and a hint missed keeps the
// halogen out of the default box, while one too many only lets its candidates compete on their
// isotope scores.
constexpr double kM2Error = 0.25;
constexpr double kM4Error = 0.35;

struct Step {
  double intensity = 0.0;  ///< relative to M
  double mz = 0.0;         ///< intensity-weighted
};

// The coefficients of x^2 and x^4 of (1 + c·x)^cl (1 + b·x)^br.
std::pair<double, double> HalogenRatios(int cl, int br) {
  std::vector<double> poly = {1.0};
  auto times = [&poly](double c) {
    std::vector<double> next(poly.size() + 1, 0.0);
    for (std::size_t i = 0; i < poly.size(); ++i) {
      next[i] += poly[i];
      next[i + 1] += poly[i] * c;
    }
    poly = std::move(next);
  };
  for (int i = 0; i < cl; ++i) times(kChlorineM2);
  for (int i = 0; i < br; ++i) times(kBromineM2);
  return {poly.size() > 1 ? poly[1] : 0.0, poly.size() > 2 ? poly[2] : 0.0};
}

}  // namespace

std::string ElementHint::text() const {
  std::string out = element + std::to_string(minCount);
  if (maxCount != minCount) {
    out += '-';
    out += std::to_string(maxCount);
  }
  return out;
}

std::string ElementHints::text() const {
  std::string out;
  for (const ElementHint& hint : elements) {
    if (!out.empty()) out += ", ";
    out += hint.text();
  }
  if (maxCarbon) {
    if (!out.empty()) out += ", ";
    out += "C at most " + std::to_string(*maxCarbon);
  }
  return out;
}

ElementHints ReadElementHints(std::span<const IsotopePeak> cluster) {
  ElementHints hints;
  if (cluster.size() < 2) return hints;
  const auto lowest =
      std::min_element(cluster.begin(), cluster.end(),
                       [](const IsotopePeak& a, const IsotopePeak& b) { return a.mz < b.mz; });
  const double mono = lowest->mz;
  const double base = lowest->intensity;
  if (!(base > 0.0)) return hints;
  std::array<Step, 5> steps{};
  for (const IsotopePeak& peak : cluster) {
    const double offset = peak.mz - mono;
    const long k = std::lround(offset / kNeutronStep);
    if (k < 1 || k > 4 || std::abs(offset - static_cast<double>(k) * kNeutronStep) > kWindow * k)
      continue;
    Step& step = steps[static_cast<std::size_t>(k)];
    const double share = peak.intensity / base;
    step.mz = (step.mz * step.intensity + peak.mz * share) / (step.intensity + share);
    step.intensity += share;
  }
  const double m1 = steps[1].intensity, m2 = steps[2].intensity, m4 = steps[4].intensity;
  // An M+1 far beyond any molecule's (a monoisotopic peak of next to nothing) bounds nothing.
  const double carbons = std::floor((m1 * 1.1 + 0.02) / kCarbonM1);
  if (m1 > 0.0 && carbons < 100000) hints.maxCarbon = static_cast<int>(carbons);
  if (steps[2].intensity <= 0.0) return hints;
  const double excess = m2 - m1 * m1 / 2 - 0.01;
  // Cl and Br: every count pair that fits both M+2 and M+4. An M+2 this far above what C, H,
  // N, O, P and S give is a halogen's whatever the M+4 says, the smaller and less certain
  // peak: when no pair fits both, the pairs that fit the M+2 alone are hinted.
  if (excess > 0.15) {
    for (const bool withM4 : {true, false}) {
      int clMin = 99, clMax = -1, brMin = 99, brMax = -1;
      for (int cl = 0; cl <= 6; ++cl) {
        for (int br = 0; br <= 4; ++br) {
          if (cl + br == 0) continue;
          const auto [r2, r4] = HalogenRatios(cl, br);
          // The halogens may leave some of the M+2 to S and O, never more than they explain.
          const double allowed = std::max(0.05, kM2Error * r2);
          if (r2 - excess > allowed || excess - r2 > allowed + kOtherM2) continue;
          if (withM4 && (m4 > 0.0 || r4 > 0.1)) {
            if (std::abs(r4 - m4) > std::max(0.05, kM4Error * r4)) continue;
          }
          clMin = std::min(clMin, cl), clMax = std::max(clMax, cl);
          brMin = std::min(brMin, br), brMax = std::max(brMax, br);
        }
      }
      if (clMax > 0) hints.elements.push_back({"Cl", std::max(clMin, 0), clMax});
      if (brMax > 0) hints.elements.push_back({"Br", std::max(brMin, 0), brMax});
      if (!hints.elements.empty()) break;
    }
    return hints;
  }
  if (excess >= 0.025 && excess <= 0.2 && (steps[2].mz - mono < 2.000 || excess > 0.035)) {
    const int low = std::max(1, static_cast<int>(std::floor(excess * 0.7 / kSulfurM2)));
    const int high = std::max(low, static_cast<int>(std::ceil(excess * 1.3 / kSulfurM2)));
    hints.elements.push_back({"S", low, high});
  }
  return hints;
}

std::string HintSentence(const ElementHints& hints) {
  const std::string text = hints.text();
  return text.empty() ? text : "the isotope cluster suggests " + text;
}

std::string AutoElementRanges(const ElementHints& hints) {
  std::string ranges(kDefaultElementRanges);
  for (const ElementHint& hint : hints.elements) {
    if (hint.element == "S") continue;  // the default box holds S already
    ranges += " " + hint.element + "0-" + std::to_string(hint.maxCount);
  }
  return ranges;
}

std::vector<std::string> HintWarnings(const ElementHints& hints, const ElementBox& box) {
  std::vector<std::string> warnings;
  for (const ElementHint& hint : hints.elements) {
    int largest = -1;
    for (const ElementRange& range : box.elements) {
      if (ElementOfSymbol(range.element.symbol) == hint.element)
        largest = std::max(largest, range.maxCount);
    }
    const std::string said = "the cluster's M+2 suggests " + hint.text() + "; ";
    if (largest < 0) {
      warnings.push_back(said + hint.element + " is not in the element box");
    } else if (largest < hint.minCount) {
      warnings.push_back(said + "the element box allows at most " + hint.element +
                         std::to_string(largest));
    }
  }
  return warnings;
}

}  // namespace formivex
