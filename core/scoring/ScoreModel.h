#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace formivex {

/// The parameters of a candidate's score, all in one place. The score is a sum of natural-log
/// terms, each a log-likelihood (or a log prior) of the candidate given one kind of evidence:
///
///   score = mass + prior + partners + isotopes + fragments + diagnostic
///
///   mass      log erfc(|ppm| / (accuracyPpm·√2)): the chance of an m/z error at least that
///             large from an instrument of that accuracy (normal errors);
///   prior     the chemistry rules as graded penalties (ChemistryPrior.h);
///   partners  the other ions of the candidate's molecule in a whole MS1 spectrum
///             (AdductPartners.h), when one is given;
///   isotopes  the isotope score against a measured cluster (isotopes/IsotopeScore.h), when one
///             is given; with it, mass + isotopes are read as a routine or a precise
///             instrument measures them (InstrumentMixture.h);
///   fragments the MS/MS term (FragmentScorer.h), when fragment peaks are given;
///   diagnostic the MS/MS peaks that name a group (phosphate, sulfate, a lipid's head group)
///             held by the candidate's ion (DiagnosticIons.h).
///
/// Each value says where it comes from: a published figure, or a fit on the "fit" half of the
/// MassBank development set (scripts/evaluate-massbank.py), never on the half it is reported on.
struct ScoreModel {
  /// Standard deviation of the precursor's m/z error, ppm. The fit half's errors against the
  /// true formula: median 1.3 ppm, 68 % within 2.2 ppm, 90 % within 6.1 ppm (QTOF and
  /// Orbitrap of 20 contributors); 3 ppm ranked best there. `find --accuracy`.
  double accuracyPpm = 3.0;

  // Chemistry prior (ChemistryPrior.h): penalties, natural log, for a candidate whose
  // closed-shell neutral fails a rule. Kind and Fiehn (BMC Bioinformatics 2007, 8:105) found
  // each rule holds for 99.7 % or more of known formulas, which bounds a penalty at
  // log(0.003) = -5.8; the values below were fitted on the fit half.
  double lewisPenalty = -6.0;   ///< odd electron count or RDB below 0: not a closed shell
  double seniorPenalty = -2.0;  ///< Senior's valence conditions, beyond Lewis
  double hcPenalty = -2.0;      ///< H/C outside 0.2-3.1
  double ratiosPenalty = -2.0;  ///< N, O, P, S, halogen, Si to C outside the common range
  double goldenPenalty = -1.5;  ///< element limits by mass, HNOPS probability
  /// An element beyond C, H, N, O present at all: log of the odds of its presence. P and S
  /// sit in every default box, so their prior is their share of small molecules (about 4 % of
  /// the compounds of spectral libraries hold P, about 20 % S: log(0.04/0.96), log(0.2/0.8));
  /// a halogen or any other element is searched only when the user puts it in the box, which
  /// says it may well be there: a small price, fitted.
  double phosphorusPenalty = -2.2;
  double sulfurPenalty = -1.9;
  double halogenPenalty = -0.5;       ///< F, Cl, Br, I
  double otherElementPenalty = -1.0;  ///< Si, Na, K, Se, B, metals ... as neutral constituents
  /// Beside those: an element the box holds on no evidence of the spectrum (the auto box's
  /// chlorine, kUnprovenAutoElement). With halogenPenalty the log of the odds of a library
  /// compound holding chlorine, about log(0.18/0.82); fitted.
  double unprovenElementPenalty = -1.0;
  /// Per atom of those elements beyond the first: each further one is rarer again, and how
  /// much rarer depends on the element. A second P or S is a diphosphate or a disulfide, a few
  /// in ten of the compounds holding one (about log(0.15) and log(0.25)); halogens come in
  /// groups (CF3, Cl2 and Cl3 aromatics), so a further halogen atom costs little.
  double phosphorusAtomPenalty = -1.9;
  double sulfurAtomPenalty = -1.4;
  double halogenAtomPenalty = -0.2;
  double rareAtomPenalty = -0.5;  ///< any other element
  /// Per N atom beyond 0.5·C + 1, per O atom beyond C + 2: formulas that reach a mass with
  /// nitrogen or oxygen alone are rare among organic compounds (Kind and Fiehn 2007, Fig. 4:
  /// N/C and O/C mostly below 0.5 and 1).
  double nitrogenExcessPenalty = -0.7;
  /// Per N atom: the share of compounds falls steadily with their number of N atoms.
  double nitrogenAtomPenalty = -0.4;
  double oxygenExcessPenalty = -0.7;
  /// Per O atom beyond 0.5·C, beside the excess above: of the candidates a window lists, the
  /// O-rich ones are seldom the compound (sugars, which pay it too, are the common exception).
  /// Fitted as a conditional logit over each query's candidates on the fit half, the model as
  /// it stands the offset (0.4·C and 0.6·C fit worse).
  double oxygenRichPenalty = -0.7;
  /// Per P atom beyond the number of O and S atoms: organic phosphorus is nearly always bound
  /// to an O or S (phosphates, phosphonates, phosphine oxides, thiophosphates); phosphines
  /// and phosphonium ions are about one in twenty (log(0.05), a judgement: the fit half holds
  /// no candidate it moves).
  double barePhosphorusPenalty = -3.0;
  /// Per O or S atom short of three per P atom, beside the bare P above: the phosphorus of
  /// metabolites, lipids and pesticides is a phosphate, phosphonate or thiophosphate (three O
  /// or S or more); phosphine oxides pay a little. Of -0.3 to -1.0, all alike on the fit half
  /// (one MS1 record more first), the least.
  double phosphateOxygenPenalty = -0.3;
  /// A molecule with no N, O, S or P seen as a protonated, deprotonated or cationised ion:
  /// electrospray charges a molecule at such a site (a basic N, an acidic OH, an O that binds
  /// Na+), so a bare hydrocarbon (or halocarbon) ion of that kind is rare; its own cations
  /// ([M]+, [M]+.) are not judged so. log(0.05), a judgement, not a fit.
  double noChargeSitePenalty = -3.0;

  /// Each other ion of a reading's molecule seen in a whole MS1 spectrum (AdductPartners.h):
  /// a peak at that m/z is several times likelier when the reading is right than by chance
  /// among a spectrum's few dozen peaks (a judgement, log(0.3 / 0.04); the fit half has too
  /// few whole spectra to fit it). Counted for at most this many partners: one molecule's ions
  /// are not independent evidence.
  double partnerIonBonus = 2.0;
  std::size_t partnerIonsCounted = 2;

  /// Ion types (IonTypePrior.h), log prior against the (de)protonated molecule, counted where a
  /// query's readings compete. A judgement from the precursor types of public tandem spectra
  /// libraries (MassBank, MoNA, GNPS; positive mode about 70 % [M+H]+, 10 % [M+Na]+, 6 %
  /// [M+NH4]+, 5 % [M-H2O+H]+, 5 % [M]+, 1 % [M+K]+; negative mode about 85 % [M-H]-, 6 %
  /// formate, 5 % water loss, 4 % chloride): the development set was chosen by ion type and
  /// cannot give their shares. An ion that carries its own charge, [M]+, and a radical cation
  /// [M]+. are the same ion as [M+H]+ of M - H and of M - H + e, so their priors also keep the
  /// protonated reading first when nothing else tells them apart.
  double sodiumAdductPrior = -1.9;
  double ammoniumAdductPrior = -2.5;
  double potassiumAdductPrior = -4.2;
  double waterLossPrior = -2.6;
  double cationPrior = -2.6;
  double radicalCationPrior = -4.0;
  double chlorideAdductPrior = -3.0;
  double formateAdductPrior = -2.6;
  double otherIonTypePrior = -4.5;
  /// An [M+NH4]+, [M+Cl]- or [M+FA-H]- reading whose MS/MS shows neither the loss by which its
  /// adduct falls apart nor the adduct's own ion (IonTypeEvidence, IonTypePrior.h); such adducts
  /// nearly always show one. A judgement, log(0.1).
  double adductUnseenPenalty = -2.3;

  // Isotopes (isotopes/IsotopeScore.h): the intensity error of a measured cluster's peaks, as a
  // share of the peak plus a share of the cluster, and the weight of the isotope term. Real
  // clusters of a few hundred counts err by 10 to 30 % of a peak (the MS1 fit half, QTOF):
  // 20 % and 1 % ranked best there; the isotope scorer's own defaults (5 %, 0.2 %) suit
  // clusters of many ions.
  double isotopeIntensitySigma = 0.2;
  double isotopeNoise = 0.01;
  double isotopeWeight = 1.0;
  /// With a cluster, the instrument may be a precise one (InstrumentMixture.h): its prior share
  /// among the clusters scored, and its m/z accuracy and intensity errors (the isotope scorer's
  /// own defaults, for clusters of many ions). The share was fitted on the fit half (0.2 and
  /// 0.5 rank one MS1 record fewer first than 0.3); a query without a cluster keeps the
  /// routine width alone, which ranked best there (one m/z error cannot tell the instruments
  /// apart, and the narrow side then only favours the candidates nearest the measured m/z).
  double preciseShare = 0.3;
  double preciseAccuracyPpm = 1.0;
  double preciseIntensitySigma = 0.05;
  double preciseNoise = 0.002;
  /// Below this chance (ClusterFit.h) of the best candidate's isotope score, no candidate fits
  /// the cluster and `find` says so: one in 100,000, rarer than any true formula of the MS1
  /// development set (the poorest, two peaks at -9.6, has 7·10⁻⁴).
  double clusterFitLevel = 1e-5;

  // Fragments (FragmentScorer.h).
  /// Tolerance of a fragment peak's explanation: the wider of ppm of its m/z and an absolute
  /// floor for low m/z. `find --fragment-ppm`, `--fragment-mda`.
  double fragmentPpm = 10.0;
  double fragmentMda = 2.0;
  /// Weight of a peak: (relative intensity, highest = 1) ^ this, so that many small peaks do
  /// not outweigh the few intense ones (SIRIUS weighs peaks by intensity the same way).
  double intensityExponent = 0.5;
  /// An explained peak's gain and an unexplained peak's cost, per unit of weight.
  double explainedGain = 3.0;
  double unexplainedCost = -1.0;
  /// An explanation's m/z error costs this times (error / tolerance)²: 2 is a normal error
  /// model whose σ is half the tolerance.
  double fragmentErrorWeight = 2.0;
  /// The explanations' worth against chance (FragmentScorer.h): per unit of explained weight,
  /// minus this times the log of the mean number of the candidate's parts within an explained
  /// peak's tolerance. Fitted on the fit half together with explainedGain (2.0 without it):
  /// 0.4 to 0.6 with a gain of 3.0 rank best (gains of 2.5 and 3.5 one record fewer in the top
  /// 3); 0 ranks 3 records fewer in the top 3.
  double chanceWeight = 0.5;
  /// A loss found in the table of common neutral losses (NeutralLosses.h).
  double commonLossBonus = 0.5;
  /// Per N atom of a fragment beyond 0.5·C + 1 and O atom beyond C + 2, as for the molecule.
  double fragmentExcessPenalty = -1.0;
  /// A fragment of 2 C or more with fewer H and halogen atoms than 0.2·C (C13N-, C14HN-: bare
  /// carbon chains, which electrospray fragments do not make): the molecule's H/C rule and its
  /// penalty (hcPenalty; Kind and Fiehn 2007, rule 4), halogens counted with H so that
  /// perfluoroalkyl and perchloro fragments pass. On the fit half, -1 to -3 and 0.2 or 0.3·C
  /// rank 2 records more first.
  double hydrogenPoorFragmentPenalty = -2.0;
  /// Per unit of a peak's weight, a diagnostic ion or loss seen (DiagnosticIons.h: PO3-,
  /// H2PO4-, HSO4-, phosphocholine, the losses of H3PO4, HPO3, SO3, SO2 ...) that the
  /// candidate's ion holds the atoms of. Fitted on the fit half.
  double diagnosticIonBonus = 4.0;
  /// A fragment that is a larger explained fragment minus a common loss.
  double treeLossBonus = 1.0;
  /// A loss with a negative RDB (no molecule can be lost so), or a fragment ion with an odd
  /// electron count (a radical: possible, less common in ESI).
  double impossibleLossPenalty = -1.5;
  double radicalFragmentPenalty = -0.5;
  /// Fragment peaks considered at most, the most intense first; peaks below this share of the
  /// most intense one are noise.
  std::size_t maxFragmentPeaks = 30;
  /// Leave out a peak 1.00336 u above a more intense one: a fragment's 13C isotope peak.
  double skipIsotopePeaks = 1.0;
  double noiseShare = 0.005;
  /// Candidates whose fragments are explained at most, the best by the other terms first; the
  /// others count as explaining no peak. Bounds the work of a query with thousands of
  /// candidates.
  std::size_t maxFragmentCandidates = 100;
  /// Explanations of one peak looked at at most, the closest first: caps the work per peak.
  std::size_t maxExplanations = 2000;

  /// Shares are exp(score / this) over the query's candidates (and the outside score below),
  /// which would temper a score whose terms are not independent evidence; fitted on the fit
  /// half so that the top candidates' shares match how often they are right
  /// (scripts/evaluate-massbank.py prints the calibration): 0.9, a little sharper than the
  /// plain likelihood, fits best since the auto box holds chlorine (Brier 0.116 against 0.119).
  double shareTemperature = 0.9;
  /// The score of "none of the candidates" (the compound outside the box or the window) in a
  /// query with MS/MS peaks: it takes its part of the shares, so that a query whose best
  /// candidate explains its spectrum poorly is not reported as sure. Fitted on the fit half
  /// with the temperature, by the Brier score of the top share as the spectra come (-1 and 0.9
  /// best of -2 to 0 and 0.6 to 1.25); below -1e8: none.
  double outsideScore = -1.0;
};

/// The half-width of a fragment peak's window at `mz`, u: the wider of the model's fragmentPpm
/// and fragmentMda.
inline double FragmentHalfWidth(double mz, const ScoreModel& model) {
  return std::max(model.fragmentPpm * 1e-6 * mz, model.fragmentMda * 1e-3);
}

/// Sets one parameter by its name in this header ("accuracyPpm=3.5"); false when the name is
/// unknown, the value is not a finite number or lies outside the parameter's range (said in
/// `error`: "isotopeWeight: \"1e308\" is outside its range: from 0 to 1000"; counts must be
/// whole). Every score stays finite within the ranges. For fitting the model and trying
/// variants.
bool SetScoreParameter(ScoreModel& model, std::string_view assignment, std::string& error);

}  // namespace formivex
