#include "finder/PeakQueries.h"

#include <cstdlib>

namespace formivex {
namespace {

// The protonated or deprotonated ion of a charge: [M+H]+, [M+2H]2+, [M-H]-, [M] for 0.
std::string ProtonAdductText(int charge) {
  if (charge == 0) return "[M]";
  const int n = std::abs(charge);
  const std::string count = n == 1 ? "" : std::to_string(n);
  return charge > 0 ? "[M+" + count + "H]" + count + "+" : "[M-" + count + "H]" + count + "-";
}

}  // namespace

PeakQueries QueriesOfPeaks(const std::vector<Peak>& peaks, const std::vector<Adduct>& adducts,
                           const ElementTable& table) {
  PeakQueries out;
  out.queries.reserve(peaks.size());
  for (const Peak& peak : peaks) {
    FindQuery query{peak.mz, peak.label, {}};
    auto add = [&](const std::string& text) {
      ParsedAdduct parsed = ParseAdduct(text, table);
      if (!parsed.adduct) {
        out.error = "line " + std::to_string(peak.line) + ": " + parsed.error;
        return false;
      }
      query.adducts.push_back(std::move(*parsed.adduct));
      return true;
    };
    if (!peak.adduct.empty()) {
      if (!add(peak.adduct)) break;
    } else if (peak.charge) {
      for (const Adduct& adduct : adducts) {
        if (adduct.charge == *peak.charge) query.adducts.push_back(adduct);
      }
      if (query.adducts.empty() && !add(ProtonAdductText(*peak.charge))) break;
    } else {
      query.adducts = adducts;
    }
    out.queries.push_back(std::move(query));
  }
  if (!out.error.empty()) out.queries.clear();
  return out;
}

}  // namespace formivex
