#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chemistry/ElementTable.h"
#include "chemistry/Formula.h"

namespace formivex {

/// Mass of the electron, u (CODATA 2018, 0.000548579909065 u). The calculator window keeps its
/// own 0.000549 u.
inline constexpr double kElectronMass = 0.000548579909;

/// How an ion is formed from its neutral molecule M: [nM + groups]^z.
struct Adduct {
  std::string text;         ///< as written: "[M+H]+"
  int multiplier = 1;       ///< n, the molecules in the ion
  Formula change;           ///< atoms added to n·M, net (losses negative): H for [M+H]+
  int charge = 0;           ///< z, signed; 0 for a neutral mass "[M]"
  double changeMass = 0.0;  ///< monoisotopic mass of `change`, u (negative for a net loss)
  /// Written with a radical mark ("[M]+.", "[M]+•"): the ion has an odd number of electrons.
  bool radical = false;

  /// Hydrogens added to M to give the closed-shell neutral molecule the rules and the parity
  /// judge. 0 for an ion made by adding or removing charged groups ([M+H]+, [M-H]-, [M+Na]+)
  /// and for a radical ion ([M]+., an electron lost from a neutral M). For an ion that carries
  /// its own charge ([M]+: quaternary ammonium, phosphonium, flavylium; [M]-), -z: M is
  /// judged as the protonated (or deprotonated) form of M - zH, which is closed-shell.
  int judgedHydrogenShift() const {
    return (change.empty() && charge != 0 && !radical) ? -charge : 0;
  }
};

/// An adduct read from text, or why it could not be read.
struct ParsedAdduct {
  std::optional<Adduct> adduct;
  std::string error;  ///< names the position of the fault (1-based), empty when read
};

/// Reads standard adduct notation:
///   adduct := "[" [n] "M" { ("+" | "-") [k] group } "]" [ [z] ("+" | "-") ]
///   group  := a formula ("H", "Na", "NH4", "H2O", "HCOO", "CH3COO", "[13]CH3")
///             | ACN (C2H3N) | FA (CH2O2) | MeOH (CH4O) | DMSO (C2H6OS) | TFA (C2HF3O2)
/// e.g. "[M+H]+", "[M-H]-", "[M+2H]2+", "[M+H+Na]2+", "[2M+H]+", "[M-H2O+H]+", "[M+ACN+H]+",
/// "[M]+" (a molecule that carries its own charge: an even-electron cation), "[M]+." or "[M]+•"
/// (a radical cation: an electron lost), "[M]" (the neutral mass). A radical mark may follow
/// any charge. n, k: 1 to 999; z: 1 to 99. Every
/// symbol must be in the catalogue. Never throws.
ParsedAdduct ParseAdduct(std::string_view text, const ElementTable& table);

/// Formula of the ion: n·M plus the adduct's change. May hold negative counts (an [M-H]- of a
/// molecule without hydrogen), which no real ion has.
Formula IonFormula(const Adduct& adduct, const Formula& neutral);

/// IonFormula's counts for a neutral formula's counts held elsewhere, appended to `out` (views
/// of the symbols of `neutral` and of the adduct).
void AppendIonCounts(const Adduct& adduct, CountsView neutral,
                     std::vector<std::pair<std::string_view, std::int64_t>>& out);

/// Ion mass (u) of a neutral molecule of mass `neutralMass` (u): n·M + change − z·mₑ.
double IonMass(const Adduct& adduct, double neutralMass);

/// m/z of that ion: IonMass / |z|; the ion mass itself for z = 0. The one arithmetic used for
/// every candidate.
double IonMz(const Adduct& adduct, double neutralMass);

}  // namespace formivex
