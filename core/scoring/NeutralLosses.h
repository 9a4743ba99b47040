#pragma once

#include <span>
#include <string_view>

#include "chemistry/Formula.h"

namespace formivex {

/// A neutral commonly lost from a protonated or deprotonated small molecule in collision-induced
/// dissociation.
struct NeutralLoss {
  std::string_view formula;  ///< Hill order (Formula::hillText), plain element symbols
  std::string_view name;
};

/// The table of common losses the fragment term rewards: the textbook list of losses from
/// small-molecule ions (water, ammonia, carbon monoxide and dioxide, formic and acetic acid,
/// methanol, ethene, ketene, HCN, hydrogen halides, phosphoric acid, sulfur oxides, sugars),
/// as fragmentation-tree methods give them (Böcker and Rasche, Bioinformatics 2008, 24:i49).
std::span<const NeutralLoss> CommonNeutralLosses();

/// True when `loss` (isotope symbols count with their element) is one of CommonNeutralLosses.
bool IsCommonNeutralLoss(const Formula& loss);

}  // namespace formivex
