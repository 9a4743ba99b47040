/*
 * Cuts each spectrum's result to its best candidates, encodes it with its query and appends the
 * bytes to a temporary file, or to a string when the file cannot take them. A table with one slot
 * per row records where each record lies, and reading goes through it and decodes the bytes again.
 * One mutex guards the table, both stores and the one-entry cache.
 */
#include "finderui/KeptResults.h"

#include <algorithm>
#include <utility>

#include "finder/ResultCodec.h"

namespace formivex {

KeptResults::KeptResults(std::size_t spectra) : places_(spectra), file_(std::tmpfile()) {}

KeptResults::~KeptResults() {
  if (file_) std::fclose(file_);
}

void KeptResults::keep(int row, const FindQuery& query, const QueryResult& result) {
  if (row < 0 || static_cast<std::size_t>(row) >= places_.size()) return;
  // The cut copies only the candidates kept, however long the list.
  QueryResult cut;
  cut.elementHints = result.elementHints;
  cut.clusterWarning = result.clusterWarning;
  cut.fitFlags = result.fitFlags;
  cut.lists.reserve(result.lists.size());
  for (const CandidateList& list : result.lists) {
    CandidateList& kept = cut.lists.emplace_back();
    kept.adduct = list.adduct;
    kept.overflowed = list.overflowed;
    kept.partnerIons = list.partnerIons;
    const std::size_t n = std::min(list.candidates.size(), kKeptCandidates);
    kept.candidates.assign(list.candidates.begin(), list.candidates.begin() + n);
  }
  std::string bytes;
  EncodeQueryResult(bytes, query, cut);

  // Taken only after encoding, so threads keeping different rows wait for each other just for the
  // write.
  const std::lock_guard lock(mutex_);
  Place place{fileEnd_, bytes.size(), false};
  const bool written = file_ && std::fseek(file_, static_cast<long>(fileEnd_), SEEK_SET) == 0 &&
                       std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  // fileEnd_ moves on only after a full write, so the next attempt overwrites a part-written
  // record. Records of 300 and 200 bytes start at 0 and 300 and leave fileEnd_ at 500.
  if (written) {
    fileEnd_ += bytes.size();
  } else {
    // A full or missing temporary folder: this one and what follows stay in memory.
    place = Place{memory_.size(), bytes.size(), true};
    memory_ += bytes;
  }
  places_[static_cast<std::size_t>(row)] = place;
  // The cache may hold the row's earlier result. Callers that still hold that pointer keep it
  // alive.
  if (cachedRow_ == row) {
    cachedRow_ = -1;
    cached_.reset();
  }
}

bool KeptResults::has(int row) const {
  const std::lock_guard lock(mutex_);
  return row >= 0 && static_cast<std::size_t>(row) < places_.size() &&
         places_[static_cast<std::size_t>(row)].has_value();
}

std::size_t KeptResults::count() const {
  const std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      places_.begin(), places_.end(), [](const std::optional<Place>& p) { return p.has_value(); }));
}

bool KeptResults::read(const Place& place, std::string& bytes) const {
  if (place.inMemory) {
    bytes.assign(memory_, place.offset, place.size);
    return bytes.size() == place.size;
  }
  bytes.resize(place.size);
  // A stream must be flushed or repositioned between writing and reading. file_ is not null here:
  // a place outside memory_ exists only after a successful write.
  return std::fflush(file_) == 0 &&
         std::fseek(file_, static_cast<long>(place.offset), SEEK_SET) == 0 &&
         std::fread(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

std::shared_ptr<const QueryResult> KeptResults::result(int row) const {
  const std::lock_guard lock(mutex_);
  if (row < 0 || static_cast<std::size_t>(row) >= places_.size()) return nullptr;
  const std::optional<Place>& place = places_[static_cast<std::size_t>(row)];
  if (!place) return nullptr;
  // Negative rows were turned away above, so the empty cache's -1 never matches.
  if (row == cachedRow_) return cached_;
  std::string bytes;
  FindQuery query;
  auto result = std::make_shared<QueryResult>();
  if (!read(*place, bytes) || !DecodeQueryResult(bytes, query, *result)) return nullptr;
  cachedRow_ = row;
  cached_ = std::move(result);
  return cached_;
}

std::string KeptResults::text(OutputFormat format, CandidateColumns columns) const {
  const std::lock_guard lock(mutex_);
  std::string out = CandidateTextHead(format, columns);
  std::size_t index = 0;
  std::string bytes;
  for (const std::optional<Place>& place : places_) {
    FindQuery query;
    QueryResult result;
    // Only records that decode take a number, so an unreadable one leaves no gap.
    if (place && read(*place, bytes) && DecodeQueryResult(bytes, query, result))
      AppendQueryText(out, index++, query, result, format, columns);
  }
  return out += CandidateTextTail(format, index);
}

}  // namespace formivex
