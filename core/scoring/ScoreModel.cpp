#include "scoring/ScoreModel.h"

#include <array>
#include <cmath>
#include <utility>
#include <variant>

#include "text/StrictNumber.h"

namespace formivex {
namespace {

using Member = std::variant<double ScoreModel::*, std::size_t ScoreModel::*>;

const std::array<std::pair<std::string_view, Member>, 62> kParameters = {{
    {"accuracyPpm", &ScoreModel::accuracyPpm},
    {"sodiumAdductPrior", &ScoreModel::sodiumAdductPrior},
    {"ammoniumAdductPrior", &ScoreModel::ammoniumAdductPrior},
    {"potassiumAdductPrior", &ScoreModel::potassiumAdductPrior},
    {"waterLossPrior", &ScoreModel::waterLossPrior},
    {"cationPrior", &ScoreModel::cationPrior},
    {"radicalCationPrior", &ScoreModel::radicalCationPrior},
    {"chlorideAdductPrior", &ScoreModel::chlorideAdductPrior},
    {"formateAdductPrior", &ScoreModel::formateAdductPrior},
    {"otherIonTypePrior", &ScoreModel::otherIonTypePrior},
    {"adductUnseenPenalty", &ScoreModel::adductUnseenPenalty},
    {"shareTemperature", &ScoreModel::shareTemperature},
    {"outsideScore", &ScoreModel::outsideScore},
    {"lewisPenalty", &ScoreModel::lewisPenalty},
    {"seniorPenalty", &ScoreModel::seniorPenalty},
    {"hcPenalty", &ScoreModel::hcPenalty},
    {"ratiosPenalty", &ScoreModel::ratiosPenalty},
    {"goldenPenalty", &ScoreModel::goldenPenalty},
    {"phosphorusPenalty", &ScoreModel::phosphorusPenalty},
    {"sulfurPenalty", &ScoreModel::sulfurPenalty},
    {"halogenPenalty", &ScoreModel::halogenPenalty},
    {"otherElementPenalty", &ScoreModel::otherElementPenalty},
    {"phosphorusAtomPenalty", &ScoreModel::phosphorusAtomPenalty},
    {"sulfurAtomPenalty", &ScoreModel::sulfurAtomPenalty},
    {"halogenAtomPenalty", &ScoreModel::halogenAtomPenalty},
    {"rareAtomPenalty", &ScoreModel::rareAtomPenalty},
    {"nitrogenExcessPenalty", &ScoreModel::nitrogenExcessPenalty},
    {"nitrogenAtomPenalty", &ScoreModel::nitrogenAtomPenalty},
    {"oxygenExcessPenalty", &ScoreModel::oxygenExcessPenalty},
    {"oxygenRichPenalty", &ScoreModel::oxygenRichPenalty},
    {"barePhosphorusPenalty", &ScoreModel::barePhosphorusPenalty},
    {"phosphateOxygenPenalty", &ScoreModel::phosphateOxygenPenalty},
    {"noChargeSitePenalty", &ScoreModel::noChargeSitePenalty},
    {"partnerIonBonus", &ScoreModel::partnerIonBonus},
    {"partnerIonsCounted", &ScoreModel::partnerIonsCounted},
    {"isotopeIntensitySigma", &ScoreModel::isotopeIntensitySigma},
    {"isotopeNoise", &ScoreModel::isotopeNoise},
    {"isotopeWeight", &ScoreModel::isotopeWeight},
    {"preciseShare", &ScoreModel::preciseShare},
    {"preciseAccuracyPpm", &ScoreModel::preciseAccuracyPpm},
    {"preciseIntensitySigma", &ScoreModel::preciseIntensitySigma},
    {"preciseNoise", &ScoreModel::preciseNoise},
    {"clusterFitLevel", &ScoreModel::clusterFitLevel},
    {"fragmentPpm", &ScoreModel::fragmentPpm},
    {"fragmentMda", &ScoreModel::fragmentMda},
    {"intensityExponent", &ScoreModel::intensityExponent},
    {"explainedGain", &ScoreModel::explainedGain},
    {"unexplainedCost", &ScoreModel::unexplainedCost},
    {"chanceWeight", &ScoreModel::chanceWeight},
    {"fragmentErrorWeight", &ScoreModel::fragmentErrorWeight},
    {"commonLossBonus", &ScoreModel::commonLossBonus},
    {"treeLossBonus", &ScoreModel::treeLossBonus},
    {"diagnosticIonBonus", &ScoreModel::diagnosticIonBonus},
    {"fragmentExcessPenalty", &ScoreModel::fragmentExcessPenalty},
    {"hydrogenPoorFragmentPenalty", &ScoreModel::hydrogenPoorFragmentPenalty},
    {"impossibleLossPenalty", &ScoreModel::impossibleLossPenalty},
    {"radicalFragmentPenalty", &ScoreModel::radicalFragmentPenalty},
    {"noiseShare", &ScoreModel::noiseShare},
    {"skipIsotopePeaks", &ScoreModel::skipIsotopePeaks},
    {"maxFragmentPeaks", &ScoreModel::maxFragmentPeaks},
    {"maxExplanations", &ScoreModel::maxExplanations},
    {"maxFragmentCandidates", &ScoreModel::maxFragmentCandidates},
}};

}  // namespace

bool SetScoreParameter(ScoreModel& model, std::string_view assignment, std::string& error) {
  const std::size_t equals = assignment.find('=');
  const std::string_view name = assignment.substr(0, equals);
  if (equals == std::string_view::npos) {
    error = "expected NAME=VALUE, got \"" + std::string(assignment) + "\"";
    return false;
  }
  const StrictNumber value = ParseStrictNumber(assignment.substr(equals + 1));
  if (!value.value || !std::isfinite(*value.value)) {
    error = std::string(name) + ": " + (value.error.empty() ? "not a finite number" : value.error);
    return false;
  }
  for (const auto& [known, member] : kParameters) {
    if (known != name) continue;
    if (const auto* d = std::get_if<double ScoreModel::*>(&member)) {
      model.*(*d) = *value.value;
    } else {
      if (*value.value < 0) {
        error = std::string(name) + " must be 0 or more";
        return false;
      }
      model.*std::get<std::size_t ScoreModel::*>(member) = static_cast<std::size_t>(*value.value);
    }
    return true;
  }
  error = "unknown score parameter \"" + std::string(name) + "\"";
  return false;
}

}  // namespace formivex
