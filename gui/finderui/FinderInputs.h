#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/Adduct.h"
#include "chemistry/ElementTable.h"
#include "finder/ElementBox.h"
#include "finder/FindSettings.h"

namespace formivex {

/// The adducts the query panel offers as check boxes, in order; the first is checked at first.
inline constexpr std::array<std::string_view, 9> kCommonAdducts = {
    "[M+H]+",  "[M+Na]+",   "[M+K]+", "[M+NH4]+", "[M-H]-",
    "[M+Cl]-", "[M+HCOO]-", "[M]+",   "[M+2H]2+"};

/// An element preset of the query panel: ranges that replace the table, or rows added to it.
struct ElementPreset {
  std::string_view name;
  std::string_view ranges;  ///< as ParseElementRanges reads them
  bool adds;                ///< true: added to the rows (a row of the same symbol is replaced)
};

// C, H, N, O, P, S as the finder's default box; halogens at the counts of drug-like and
// environmental compounds; the labels at counts of common labelled standards.
inline constexpr std::array<ElementPreset, 5> kElementPresets = {{
    {"CHNO", "C0-170 H0-300 N0-60 O0-80", false},
    {"CHNOPS", kDefaultElementRanges, false},
    {"CHNOPS + halogens", "C0-170 H0-300 N0-60 O0-80 P0-10 S0-15 F0-20 Cl0-10 Br0-6 I0-6", false},
    {"+ Na/K", "Na0-2 K0-2", true},
    {"labelled 13C/15N/D", "[13]C0-20 [15]N0-10 D0-20", true},
}};

/// One row of the element table as typed.
struct ElementRowText {
  std::string symbol;
  std::string min;
  std::string max;
  friend bool operator==(const ElementRowText&, const ElementRowText&) = default;
};

enum class ToleranceUnit { Ppm, MilliDalton };

/// The ion types a spectrum that states none is searched as; a spectrum's own always wins.
enum class SpectrumIonTypes {
  Usual,    ///< the usual ones of its polarity, as `find --input` without --adduct
  Checked,  ///< the adducts checked in the panel, as `find --input --adduct ...`
};

/// The elements spectra are searched with.
enum class SpectrumElements {
  Auto,   ///< each its own box: the default one plus what its peaks hint, as `find --input`
  Table,  ///< the element table, as `find --input --elements ...`
};

/// The finder window's query as typed: the plain value the query panel shows and hands out, and
/// the settings remember.
struct FinderInputs {
  std::string mz;
  std::vector<std::string> adducts = {std::string(kCommonAdducts[0])};  ///< checked, in list order
  std::string otherAdducts;  ///< more adducts, separated by blanks, commas or semicolons
  std::string tolerance = "5";
  ToleranceUnit toleranceUnit = ToleranceUnit::Ppm;
  std::vector<ElementRowText> elements;  ///< DefaultFinderInputs(): the finder's default box
  std::string rdbMin = "-0.5";
  std::string rdbMax;  ///< empty: no upper limit
  Parity parity = Parity::Any;
  std::array<bool, kRuleCount> rules{};  ///< required rules, indexed by Rule
  SpectrumIonTypes spectrumIonTypes = SpectrumIonTypes::Usual;
  SpectrumElements spectrumElements = SpectrumElements::Auto;
  friend bool operator==(const FinderInputs&, const FinderInputs&) = default;
};

/// The inputs of a first start: no m/z, [M+H]+, 5 ppm, the finder's default elements
/// (kDefaultElementRanges), RDB from -0.5, any parity, no rule required; spectra as `find
/// --input` searches them (their usual ion types, auto elements).
FinderInputs DefaultFinderInputs();

/// The rows of element ranges such as "C0-60 H0-120 Na1" (each item as ParseElementRanges reads
/// it; a single count N gives min and max N). Items that are not SYMBOL MIN-MAX or SYMBOL N are
/// skipped; no catalogue is needed.
std::vector<ElementRowText> ElementRowsOfRanges(std::string_view ranges);

/// `rows` with the preset applied: its rows replace them, or are added with a row of the same
/// symbol replaced in place.
std::vector<ElementRowText> ApplyPreset(std::vector<ElementRowText> rows,
                                        const ElementPreset& preset);

/// The inputs a reading fault can be marked at.
enum class InputField { Mz, Adducts, Tolerance, Elements, RdbMin, RdbMax };

struct InputFault {
  InputField field;
  int row = -1;  ///< element row for InputField::Elements, -1 when the whole table
  std::string message;
};

/// A query the finder can run.
struct FinderQuery {
  double mz = 0.0;  ///< 0 when the m/z was not required (a peak list gives its own)
  std::vector<Adduct> adducts;
  ElementBox box;
  FindSettings settings;
};

/// A query read from inputs, or every fault found.
struct FinderInputsRead {
  std::optional<FinderQuery> query;
  std::vector<InputFault> faults;  ///< in panel order; empty when the query was read
};

/// Reads the inputs as `formivex-cli find` reads its command line: numbers strictly (a decimal
/// comma is an error that says so), m/z finite and above 0, tolerance 0 or more in its unit,
/// adducts by ParseAdduct (at least one), element rows with catalogue symbols and whole counts,
/// then ParseElementRanges over them; RDB minimum and maximum (empty maximum: none, empty
/// minimum: none). With `requireMz` false the m/z field is not read. Never throws.
FinderInputsRead ReadFinderInputs(const FinderInputs& inputs, const ElementTable& table,
                                  bool requireMz = true);

}  // namespace formivex
