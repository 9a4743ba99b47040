#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string>

#include "pipeline/QueryPipeline.h"
#include "pipeline/SpectrumQuery.h"

namespace formivex::cli {

/// What a run of spectra says once at its end, instead of a line a spectrum: how many spectra
/// met each note, with the first of them, and which ion types spectra that state none were
/// searched under.
class SpectraRunNotes {
 public:
  /// Counts the notes of one spectrum done.
  void Note(const FinishedQuery& done);
  /// Counts where a spectrum's ion types came from; `charge`: its first ion type's.
  void NoteIonTypes(IonTypesFrom from, int charge);
  /// One line each, "PROGRAM: N spectra (the first: LABEL) WHAT", for the notes met.
  void Say(std::ostream& err, const char* program) const;

 private:
  enum Kind { Above, Capped, Mismatch, Unfitted, Unscored, Cut, Hinted, kKinds };
  struct Tally {
    std::size_t count = 0;
    std::string first;
  };
  void Count(Kind kind, const std::string& label);

  std::array<Tally, kKinds> tallies_;
  bool usualPositive_ = false, usualNegative_ = false, usualBoth_ = false;
};

}  // namespace formivex::cli
