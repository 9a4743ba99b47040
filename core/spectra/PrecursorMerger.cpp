/*
 * Groups fragment scans by precursor as they stream in and turns each group into one record. Add
 * first closes groups that the scan's time has passed, then either stores a survey or puts the
 * scan into a group, where its peaks are pooled. Groups wait in `open_` in order of creation;
 * Release moves closed ones from the front to `ready_`, merging their peaks on the way, and Take
 * hands them out. Finish must follow the last Add, or groups still open are never delivered.
 */
#include "spectra/PrecursorMerger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace formivex {
namespace {

int PolaritySlot(int polarity) { return polarity > 0 ? 2 : polarity < 0 ? 0 : 1; }

// The intensity of the most intense peak within `ppm` of `mz` in m/z-sorted `peaks`; 0: none.
double IntensityAt(const std::vector<IsotopePeak>& peaks, double mz, double ppm) {
  // At m/z 500 and 10 ppm the half-width is 0.005, both ends included.
  const double width = mz * ppm * 1e-6;
  auto it = std::lower_bound(peaks.begin(), peaks.end(), mz - width,
                             [](const IsotopePeak& p, double v) { return p.mz < v; });
  double best = 0.0;
  for (; it != peaks.end() && it->mz <= mz + width; ++it) best = std::max(best, it->intensity);
  return best;
}

}  // namespace

std::vector<IsotopePeak> MergeScanPeaks(std::vector<IsotopePeak> peaks, std::size_t scans,
                                        double ppm) {
  const double share = 1.0 / static_cast<double>(std::max<std::size_t>(scans, 1));
  // A single scan's peaks pass through untouched, neither sorted nor joined.
  if (scans <= 1) return peaks;
  std::stable_sort(peaks.begin(), peaks.end(),
                   [](const IsotopePeak& a, const IsotopePeak& b) { return a.mz < b.mz; });
  std::vector<IsotopePeak> merged;
  // The group's intensity (its share of the scans) and its intensity-weighted mean m/z, kept as
  // a running mean and a sum that stops at the largest double, so that no intensity or m/z a
  // file states can overflow them.
  double weight = 0.0, mean = 0.0;
  // A group of zero intensity is kept as a zero peak if its m/z is positive.
  auto flush = [&] {
    if (weight > 0)
      merged.push_back({mean, weight});
    else if (mean > 0)
      merged.push_back({mean, 0.0});
  };
  bool open = false;
  for (const IsotopePeak& p : peaks) {
    const double w = p.intensity * share;
    // Sorted input means p.mz is not below the mean, so a one-sided test suffices. Example with
    // two scans at 10 ppm: 100.0000 at 300 and 100.0005 at 100 have weights 150 and 50, and join
    // as 100.000125 at 200.
    if (open && p.mz - mean <= mean * ppm * 1e-6) {
      weight = std::min(weight + w, std::numeric_limits<double>::max());
      // The guard avoids 0 / 0 when the peaks so far have no intensity.
      if (weight > 0) mean += (w / weight) * (p.mz - mean);
      continue;
    }
    if (open) flush();
    open = true;
    weight = w;
    mean = p.mz;
  }
  if (open) flush();
  return merged;
}

PrecursorMerger::PrecursorMerger(RunMergeOptions options) : options_(options) {}

void PrecursorMerger::Add(RunScan scan) {
  // Runs for scans of every level, so surveys and ignored scans also move time forward. It comes
  // before GroupFor so that expired groups are already closed.
  if (scan.retentionTime) CloseBefore(*scan.retentionTime);
  if (scan.msLevel == 1) {
    const int slot = PolaritySlot(scan.polarity);
    surveys_[slot] = std::move(scan.peaks);
    haveSurvey_[slot] = true;
    return;
  }
  if (scan.msLevel != 2 || !scan.precursorMz) return;
  Group* group = GroupFor(scan);
  if (!group) {
    // Only marked here; the Release at the end of Add removes it, so the queue briefly holds one
    // group more.
    if (open_.size() >= kMaxOpenGroups) open_.front().closed = true;
    Group& fresh = open_.emplace_back();
    fresh.polarity = scan.polarity;
    fresh.charge = scan.precursorCharge;
    fresh.firstRt = scan.retentionTime.value_or(0.0);
    // Without a retention time nothing can be said to lie within the window.
    fresh.closed = !scan.retentionTime || !(options_.rtWindowS > 0);
    SpectrumRecord& record = fresh.record;
    record.label = scan.id;
    record.line = scan.line;
    record.precursorMz = scan.precursorMz;
    record.retentionTime = scan.retentionTime;
    record.ionMode = scan.polarity > 0 ? "positive" : scan.polarity < 0 ? "negative" : "";
    group = &fresh;
  }
  // The first stated charge becomes the group's, and GroupFor then refuses scans stating another.
  if (group->charge == 0) group->charge = scan.precursorCharge;
  group->record.scans.push_back(scan.scanNumber);
  // Set after this scan was counted, so the scan that reaches the limit still belongs to the
  // group.
  if (group->record.scans.size() >= kMaxScansPerGroup) group->closed = true;
  TakeSurvey(*group, *scan.precursorMz, scan.polarity);
  if (group->pooled.empty())
    group->pooled = std::move(scan.peaks);
  else
    group->pooled.insert(group->pooled.end(), scan.peaks.begin(), scan.peaks.end());
  Release();
}

PrecursorMerger::Group* PrecursorMerger::GroupFor(const RunScan& scan) {
  if (!scan.retentionTime || !(options_.rtWindowS > 0)) return nullptr;
  const double mz = *scan.precursorMz;
  Group* best = nullptr;
  double bestDistance = 0.0;
  for (Group& group : open_) {
    if (group.closed || group.polarity != scan.polarity) continue;
    if (group.charge != 0 && scan.precursorCharge != 0 && group.charge != scan.precursorCharge)
      continue;
    if (*scan.retentionTime - group.firstRt > options_.rtWindowS) continue;
    const double groupMz = *group.record.precursorMz;
    const double distance = std::abs(mz - groupMz);
    // The tolerance is taken from the group's first m/z, which later scans do not change, so a
    // group cannot drift along a chain of close precursors.
    if (distance > groupMz * options_.ppm * 1e-6) continue;
    // On equal distance the older group keeps the scan.
    if (!best || distance < bestDistance) {
      best = &group;
      bestDistance = distance;
    }
  }
  return best;
}

void PrecursorMerger::TakeSurvey(Group& group, double precursorMz, int polarity) const {
  const int slot = PolaritySlot(polarity);
  if (!haveSurvey_[slot]) return;
  const std::vector<IsotopePeak>& survey = surveys_[slot];
  const double intensity = IntensityAt(survey, precursorMz, options_.ppm);
  // The stored intensity starts at -1, so the first survey is accepted even if the precursor has
  // no peak in it (0). Later ones must be strictly stronger.
  if (!(intensity > group.surveyIntensity)) return;
  group.surveyIntensity = intensity;
  const auto low = std::lower_bound(survey.begin(), survey.end(), precursorMz - kMs1WindowU,
                                    [](const IsotopePeak& p, double v) { return p.mz < v; });
  const auto high = std::upper_bound(low, survey.end(), precursorMz + kMs1WindowU,
                                     [](double v, const IsotopePeak& p) { return v < p.mz; });
  // Copied, since the same survey may serve other groups.
  group.record.ms1 = std::vector<IsotopePeak>(low, high);
}

void PrecursorMerger::CloseBefore(double rt) {
  for (Group& group : open_) {
    if (rt - group.firstRt > options_.rtWindowS) group.closed = true;
  }
  Release();
}

void PrecursorMerger::Release() {
  // Stops at the first open group: a closed one behind it waits, which keeps records in order of
  // first scans.
  while (!open_.empty() && open_.front().closed) {
    ready_.push_back(Finished(open_.front()));
    open_.pop_front();
  }
}

SpectrumRecord PrecursorMerger::Finished(Group& group) const {
  SpectrumRecord record = std::move(group.record);
  // Stated charges carry no sign: 2 in negative mode becomes -2, and an unstated 0 stays 0.
  record.charge = group.polarity < 0 ? -group.charge : group.charge;
  // The divisor counts every member scan, including those without peaks. It is read from `record`,
  // as the group's own was moved from above.
  record.msms = MergeScanPeaks(std::move(group.pooled), record.scans.size(), options_.ppm);
  return record;
}

void PrecursorMerger::Finish() {
  for (Group& group : open_) group.closed = true;
  Release();
}

// Nullopt means nothing is ready yet; more may follow after another Add or Finish.
std::optional<SpectrumRecord> PrecursorMerger::Take() {
  if (ready_.empty()) return std::nullopt;
  SpectrumRecord record = std::move(ready_.front());
  ready_.pop_front();
  return record;
}

}  // namespace formivex
