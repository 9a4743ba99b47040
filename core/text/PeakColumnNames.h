#pragma once

#include <optional>
#include <string_view>

namespace formivex {

/// The two columns every peak list holds.
enum class PeakColumnName { Mz, Intensity };

/// Which of them a header field names, as spectrum viewers and instrument software export
/// them: "mz", "m/z", "mass", "Mass/Charge", "X(Thomsons)" (MassHunter); "intensity", "int",
/// "int.", "abundance", "counts", "height", "Y(Counts)". Case, surrounding blanks and double
/// quotes do not matter; any other name is neither.
std::optional<PeakColumnName> PeakColumnNameOf(std::string_view field);

/// Whether the first field of a header labels the line rather than names a column: it ends in a
/// colon, as MassBank's "PK$PEAK: m/z int. rel.int." heads lines of three numbers.
bool IsHeaderLabel(std::string_view firstField);

}  // namespace formivex
