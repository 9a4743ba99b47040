#pragma once

#include <string>
#include <vector>

#include "isotopes/IsotopePattern.h"
#include "text/OutputFormat.h"

namespace formivex {

/// Texts of an isotope pattern: the command line's outputs, and the details window's Copy and
/// Save share them. Tsv, Csv or Json (Report is written as Tsv).
/// tsv, csv: the line "mz<TAB>intensity" ("mz,intensity"), then one line per peak, m/z "%.5f",
/// intensity "%.2f". json: {"formula": "C8H10N4O2", "ion": "C8H11N4O2+", "peaks": [{"mz":
/// 195.08765, "intensity": 100.00}, ...]} on one line, numbers as JSON numbers, a number that
/// is not finite (a catalogue mass near 1e308) as null, texts as JsonString writes them. Peaks
/// in the given order (ascending m/z as patterns hold them); "." as decimal point whatever the
/// locale; tsv and csv write a number that is not finite as inf, -inf or nan.
std::string FormatIsotopePattern(const std::string& formula, const std::string& ion,
                                 const std::vector<IsotopePeak>& peaks, OutputFormat format);

}  // namespace formivex
