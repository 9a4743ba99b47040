#include "cli/SpectraRunNotes.h"

#include "finder/ElementBox.h"
#include "text/QuotedField.h"

namespace formivex::cli {

void SpectraRunNotes::Count(Kind kind, const std::string& label) {
  Tally& t = tallies_[kind];
  if (t.count++ == 0) t.first = ShownText(label);
}

void SpectraRunNotes::Note(const FinishedQuery& done) {
  const QueryScoring& scoring = done.scoring;
  const std::string& label = done.input->query.label;
  if (scoring.peaksAbovePrecursor) Count(Above, label);
  if (scoring.fragmentWorkCapped) Count(Capped, label);
  if (scoring.clusterMismatch) Count(Mismatch, label);
  if (scoring.clusterUnfitted) Count(Unfitted, label);
  if (scoring.cluster.size() < scoring.spectrumPeaks) Count(Cut, label);
  if (scoring.unscored) Count(Unscored, label);
  if (done.hinted) Count(Hinted, label + " (" + done.elements + ")");
}

void SpectraRunNotes::NoteIonTypes(IonTypesFrom from, int charge) {
  if (from == IonTypesFrom::Usual) (charge > 0 ? usualPositive_ : usualNegative_) = true;
  usualBoth_ = usualBoth_ || from == IonTypesFrom::BothUsual;
}

void SpectraRunNotes::Say(std::ostream& err, const char* program) const {
  if (const std::string said = UsualIonTypesText(usualPositive_, usualNegative_, usualBoth_);
      !said.empty())
    err << program << ": " << said << "\n";
  static constexpr std::array<const char*, kKinds> kWhat = {
      "had fragment peaks above the precursor m/z, left out",
      "had their fragment explanation capped: the most intense peaks were used",
      "have an MS1 cluster whose monoisotopic peak lies outside the precursor's window",
      "have an MS1 cluster that no candidate's isotope pattern fits: the compound may lie "
      "outside the window or the element box",
      "have candidates without an isotope pattern or score",
      "have MS1 peaks beyond the precursor's isotope cluster: the cluster was read from them",
      "were searched with elements their isotope cluster or MS/MS peaks hint",
  };
  for (std::size_t k = 0; k < kKinds; ++k) {
    const Tally& t = tallies_[k];
    if (t.count)
      err << program << ": " << t.count << " spectra (the first: " << t.first << ") " << kWhat[k]
          << "\n";
  }
}

}  // namespace formivex::cli
