#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "spectra/RunScan.h"
#include "spectra/SpectrumRecord.h"

namespace formivex {

/// How the MS/MS scans of a run become one record per precursor.
struct RunMergeOptions {
  /// MS/MS scans of one precursor within this many seconds of the group's first scan are
  /// merged; 0 merges none. 20 s: a few data-dependent cycles with dynamic exclusion, shorter
  /// than a chromatographic peak of a typical LC gradient.
  double rtWindowS = 20.0;
  /// Their precursor m/z agree within this many ppm; also the tolerance that joins fragment
  /// peaks across the merged scans and finds the precursor in a survey scan. 10 ppm: an
  /// Orbitrap's or a TOF's precursor m/z spread between scans.
  double ppm = 10.0;
};

/// Pairs each MS/MS scan of a run with its survey (MS1) scan and merges the MS/MS scans of one
/// precursor, keeping memory flat: the last survey scan of each polarity and the precursor
/// groups opened within the last rtWindowS seconds, never the run.
///   - a group: MS2 scans of the same polarity whose charges agree (or one is not stated),
///     precursor m/z within `ppm` of the group's first, retention time within rtWindowS of the
///     first; the closest group in m/z takes a scan;
///   - the MS1 peaks of a group: those within kMs1WindowU of the precursor m/z in the survey
///     scan (the last MS1 of the same polarity before an MS2 scan) where the precursor's peak
///     is most intense among the group's scans: the isotope cluster, near the apex of its
///     trace, with the other ions of the molecule ([M+Na]+ beside [M+H]+, [M+Cl]- beside
///     [M-H]-) that the scorer reads;
///   - the merged MS/MS peaks: the scans' peaks in m/z order, those within `ppm` of the
///     running intensity-weighted mean joined: m/z that mean, intensity the sum over the scans
///     divided by their number (a peak in one scan of three counts a third);
///   - the record: label the first scan's id, precursor m/z the first scan's, charge signed by
///     the polarity, ion mode, retention time of the first scan, the scan numbers.
/// Scans of MS level 3 and up and MS1 scans are never records. Records come out in the order
/// of the groups' first scans.
class PrecursorMerger {
 public:
  /// m/z distance from the precursor within which survey peaks are kept (u): the monomer ions
  /// of one molecule that scoring/AdductPartners knows lie within 80 u of each other.
  static constexpr double kMs1WindowU = 80.0;
  /// Scans merged into one group at most; a further scan of the precursor opens a new group.
  static constexpr std::size_t kMaxScansPerGroup = 64;
  /// Groups open at once at most (a run with retention times that go back); the oldest closes.
  static constexpr std::size_t kMaxOpenGroups = 4096;

  explicit PrecursorMerger(RunMergeOptions options = {});

  /// Takes the next scan of the run, in file order. MS2 scans need a precursor m/z.
  void Add(RunScan scan);
  /// Closes every group: the end of the run.
  void Finish();
  /// The next finished record, if any.
  std::optional<SpectrumRecord> Take();

 private:
  struct Group {
    SpectrumRecord record;
    int polarity = 0;
    int charge = 0;
    double firstRt = 0.0;
    bool closed = false;
    double surveyIntensity = -1.0;    // the precursor's peak in the survey chosen so far
    std::vector<IsotopePeak> pooled;  // every member scan's peaks
  };

  Group* GroupFor(const RunScan& scan);
  void TakeSurvey(Group& group, double precursorMz, int polarity) const;
  void CloseBefore(double rt);
  void Release();
  SpectrumRecord Finished(Group& group) const;

  RunMergeOptions options_;
  std::vector<IsotopePeak> surveys_[3];  // by polarity: -1, 0, +1
  bool haveSurvey_[3] = {false, false, false};
  std::deque<Group> open_;
  std::deque<SpectrumRecord> ready_;
};

/// The peaks of several scans merged as PrecursorMerger does: `peaks` all of them, `scans` how
/// many scans they came from (at least 1), `ppm` the join tolerance.
std::vector<IsotopePeak> MergeScanPeaks(std::vector<IsotopePeak> peaks, std::size_t scans,
                                        double ppm);

}  // namespace formivex
