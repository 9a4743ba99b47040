#include "scoring/ScoreModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <variant>

#include "text/QuotedField.h"
#include "text/StrictNumber.h"

namespace formivex {
namespace {

using Member = std::variant<double ScoreModel::*, std::size_t ScoreModel::*>;

// A parameter by its name, with the values it may take: wide enough for any fit or variant,
// narrow enough that every score stays finite (a weight of 1e308 or an exponent of -1e308 does
// not) and every count fits its type. Log-likelihood terms: -1000 to 1000.
struct Parameter {
  std::string_view name;
  Member member;
  double least;
  double most;
};

const std::array<Parameter, 63> kParameters = {{
    {"accuracyPpm", &ScoreModel::accuracyPpm, 1e-3, 1e3},
    {"sodiumAdductPrior", &ScoreModel::sodiumAdductPrior, -1e3, 1e3},
    {"ammoniumAdductPrior", &ScoreModel::ammoniumAdductPrior, -1e3, 1e3},
    {"potassiumAdductPrior", &ScoreModel::potassiumAdductPrior, -1e3, 1e3},
    {"waterLossPrior", &ScoreModel::waterLossPrior, -1e3, 1e3},
    {"cationPrior", &ScoreModel::cationPrior, -1e3, 1e3},
    {"radicalCationPrior", &ScoreModel::radicalCationPrior, -1e3, 1e3},
    {"chlorideAdductPrior", &ScoreModel::chlorideAdductPrior, -1e3, 1e3},
    {"formateAdductPrior", &ScoreModel::formateAdductPrior, -1e3, 1e3},
    {"otherIonTypePrior", &ScoreModel::otherIonTypePrior, -1e3, 1e3},
    {"adductUnseenPenalty", &ScoreModel::adductUnseenPenalty, -1e3, 1e3},
    {"shareTemperature", &ScoreModel::shareTemperature, 0.01, 100},
    {"outsideScore", &ScoreModel::outsideScore, -1e9, 1e3},
    {"lewisPenalty", &ScoreModel::lewisPenalty, -1e3, 1e3},
    {"seniorPenalty", &ScoreModel::seniorPenalty, -1e3, 1e3},
    {"hcPenalty", &ScoreModel::hcPenalty, -1e3, 1e3},
    {"ratiosPenalty", &ScoreModel::ratiosPenalty, -1e3, 1e3},
    {"goldenPenalty", &ScoreModel::goldenPenalty, -1e3, 1e3},
    {"phosphorusPenalty", &ScoreModel::phosphorusPenalty, -1e3, 1e3},
    {"sulfurPenalty", &ScoreModel::sulfurPenalty, -1e3, 1e3},
    {"halogenPenalty", &ScoreModel::halogenPenalty, -1e3, 1e3},
    {"otherElementPenalty", &ScoreModel::otherElementPenalty, -1e3, 1e3},
    {"unprovenElementPenalty", &ScoreModel::unprovenElementPenalty, -1e3, 0.0},
    {"phosphorusAtomPenalty", &ScoreModel::phosphorusAtomPenalty, -1e3, 1e3},
    {"sulfurAtomPenalty", &ScoreModel::sulfurAtomPenalty, -1e3, 1e3},
    {"halogenAtomPenalty", &ScoreModel::halogenAtomPenalty, -1e3, 1e3},
    {"rareAtomPenalty", &ScoreModel::rareAtomPenalty, -1e3, 1e3},
    {"nitrogenExcessPenalty", &ScoreModel::nitrogenExcessPenalty, -1e3, 1e3},
    {"nitrogenAtomPenalty", &ScoreModel::nitrogenAtomPenalty, -1e3, 1e3},
    {"oxygenExcessPenalty", &ScoreModel::oxygenExcessPenalty, -1e3, 1e3},
    {"oxygenRichPenalty", &ScoreModel::oxygenRichPenalty, -1e3, 1e3},
    {"barePhosphorusPenalty", &ScoreModel::barePhosphorusPenalty, -1e3, 1e3},
    {"phosphateOxygenPenalty", &ScoreModel::phosphateOxygenPenalty, -1e3, 1e3},
    {"noChargeSitePenalty", &ScoreModel::noChargeSitePenalty, -1e3, 1e3},
    {"partnerIonBonus", &ScoreModel::partnerIonBonus, -1e3, 1e3},
    {"partnerIonsCounted", &ScoreModel::partnerIonsCounted, 0, 100},
    {"isotopeIntensitySigma", &ScoreModel::isotopeIntensitySigma, 1e-4, 10},
    {"isotopeNoise", &ScoreModel::isotopeNoise, 0, 1},
    {"isotopeWeight", &ScoreModel::isotopeWeight, 0, 1e3},
    {"preciseShare", &ScoreModel::preciseShare, 0, 1},
    {"preciseAccuracyPpm", &ScoreModel::preciseAccuracyPpm, 1e-3, 1e3},
    {"preciseIntensitySigma", &ScoreModel::preciseIntensitySigma, 1e-4, 10},
    {"preciseNoise", &ScoreModel::preciseNoise, 0, 1},
    {"clusterFitLevel", &ScoreModel::clusterFitLevel, 0, 1},
    {"fragmentPpm", &ScoreModel::fragmentPpm, 0, 1e3},
    {"fragmentMda", &ScoreModel::fragmentMda, 0, 1e3},
    {"intensityExponent", &ScoreModel::intensityExponent, 0, 10},
    {"explainedGain", &ScoreModel::explainedGain, -1e3, 1e3},
    {"unexplainedCost", &ScoreModel::unexplainedCost, -1e3, 1e3},
    {"chanceWeight", &ScoreModel::chanceWeight, -1e3, 1e3},
    {"fragmentErrorWeight", &ScoreModel::fragmentErrorWeight, -1e3, 1e3},
    {"commonLossBonus", &ScoreModel::commonLossBonus, -1e3, 1e3},
    {"treeLossBonus", &ScoreModel::treeLossBonus, -1e3, 1e3},
    {"diagnosticIonBonus", &ScoreModel::diagnosticIonBonus, -1e3, 1e3},
    {"fragmentExcessPenalty", &ScoreModel::fragmentExcessPenalty, -1e3, 1e3},
    {"hydrogenPoorFragmentPenalty", &ScoreModel::hydrogenPoorFragmentPenalty, -1e3, 1e3},
    {"impossibleLossPenalty", &ScoreModel::impossibleLossPenalty, -1e3, 1e3},
    {"radicalFragmentPenalty", &ScoreModel::radicalFragmentPenalty, -1e3, 1e3},
    {"noiseShare", &ScoreModel::noiseShare, 0, 1},
    {"skipIsotopePeaks", &ScoreModel::skipIsotopePeaks, 0, 1},
    {"maxFragmentPeaks", &ScoreModel::maxFragmentPeaks, 0, 1e3},
    {"maxExplanations", &ScoreModel::maxExplanations, 1, 1e6},
    {"maxFragmentCandidates", &ScoreModel::maxFragmentCandidates, 0, 1e5},
}};

// "0.0001", "1000", "-1000": a range's end as a reader writes it.
std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

bool SetScoreParameter(ScoreModel& model, std::string_view assignment, std::string& error) {
  const std::size_t equals = assignment.find('=');
  const std::string_view name = assignment.substr(0, equals);
  if (equals == std::string_view::npos) {
    error = "expected NAME=VALUE, got " + QuotedField(assignment);
    return false;
  }
  const StrictNumber value = ParseStrictNumber(assignment.substr(equals + 1));
  if (!value.value || !std::isfinite(*value.value)) {
    error = std::string(name) + ": " + (value.error.empty() ? "not a finite number" : value.error);
    return false;
  }
  for (const auto& [known, member, least, most] : kParameters) {
    if (known != name) continue;
    const double v = *value.value;
    const bool whole = std::holds_alternative<std::size_t ScoreModel::*>(member);
    if (!(v >= least && v <= most) || (whole && v != std::floor(v))) {
      error = std::string(name) + ": " + QuotedField(assignment.substr(equals + 1)) +
              " is outside its range: " + (whole ? "a whole number " : "") + "from " +
              ShortNumber(least) + " to " + ShortNumber(most);
      return false;
    }
    if (const auto* d = std::get_if<double ScoreModel::*>(&member))
      model.*(*d) = v;
    else
      model.*std::get<std::size_t ScoreModel::*>(member) = static_cast<std::size_t>(v);
    return true;
  }
  error = "unknown score parameter " + QuotedField(name);
  return false;
}

}  // namespace formivex
