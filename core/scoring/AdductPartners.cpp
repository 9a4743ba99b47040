#include "scoring/AdductPartners.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "finder/CandidateOutput.h"

namespace formivex {
namespace {

// The ions electrospray commonly gives of one molecule besides each other (Kuhl et al. 2012,
// the adduct lists of CAMERA and MS-DIAL).
constexpr std::string_view kTypes[] = {
    "[M+H]+", "[M+Na]+", "[M+K]+",    "[M+NH4]+",    "[M-H2O+H]+", "[2M+H]+", "[2M+Na]+",
    "[M-H]-", "[M+Cl]-", "[M+HCOO]-", "[M+CH3COO]-", "[M-H2O-H]-", "[2M-H]-",
};

bool SameIonType(const Adduct& a, const Adduct& b) {
  return a.multiplier == b.multiplier && a.charge == b.charge &&
         std::abs(a.changeMass - b.changeMass) < 1e-6;
}

}  // namespace

AdductPartners::AdductPartners(const ElementTable& table) {
  for (const std::string_view text : kTypes) {
    if (ParsedAdduct parsed = ParseAdduct(text, table); parsed.adduct)
      types_.push_back(std::move(*parsed.adduct));
  }
}

std::vector<PartnerIon> AdductPartners::Seen(const Adduct& reading, double queryMz,
                                             const std::vector<IsotopePeak>& spectrum,
                                             const Tolerance& tolerance) const {
  std::vector<PartnerIon> seen;
  if (std::abs(reading.charge) != 1 || reading.change.empty() || reading.radical ||
      reading.multiplier < 1 || spectrum.empty()) {
    return seen;
  }
  // The neutral mass this reading gives: IonMass is n·M plus a constant.
  const double neutral = (queryMz - IonMass(reading, 0.0)) / reading.multiplier;
  if (!(neutral > 0)) return seen;
  for (const Adduct& type : types_) {
    if (type.charge != reading.charge || SameIonType(type, reading)) continue;
    const double mz = IonMz(type, neutral);
    const MzWindow window = ComputeMzWindow(mz, tolerance);
    const IsotopePeak* best = nullptr;
    for (const IsotopePeak& peak : spectrum) {
      if (peak.mz >= window.lower && peak.mz <= window.upper && peak.intensity > 0 &&
          (!best || peak.intensity > best->intensity)) {
        best = &peak;
      }
    }
    if (best) seen.push_back({type.text, best->mz});
  }
  return seen;
}

std::string PartnerIonsText(const std::string& reading, const std::vector<PartnerIon>& seen) {
  std::string text = "the spectrum shows the " + reading + " reading's ";
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (k > 0) text += k + 1 == seen.size() ? " and " : ", ";
    text += seen[k].adduct + " (m/z " + MeasuredMzText(seen[k].mz) + ")";
  }
  return text;
}

}  // namespace formivex
