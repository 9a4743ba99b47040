#include "finderui/KeptResults.h"

#include <utility>

namespace formivex {

void KeptResults::reset(std::size_t spectra) {
  kept_.clear();
  kept_.resize(spectra);
}

void KeptResults::keep(int row, const FindQuery& query, std::shared_ptr<const QueryResult> result) {
  if (row < 0 || static_cast<std::size_t>(row) >= kept_.size() || !result) return;
  bool longer = false;
  for (const CandidateList& list : result->lists)
    longer = longer || list.candidates.size() > kKeptCandidates;
  if (longer) {
    QueryResult shortened = *result;
    for (CandidateList& list : shortened.lists) {
      if (list.candidates.size() > kKeptCandidates) {
        list.candidates.resize(kKeptCandidates);
        list.candidates.shrink_to_fit();
      }
    }
    result = std::make_shared<const QueryResult>(std::move(shortened));
  }
  kept_[static_cast<std::size_t>(row)] = Kept{query, std::move(result)};
}

bool KeptResults::has(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < kept_.size() &&
         kept_[static_cast<std::size_t>(row)].has_value();
}

std::size_t KeptResults::count() const {
  std::size_t n = 0;
  for (const std::optional<Kept>& kept : kept_) n += kept ? 1 : 0;
  return n;
}

std::string KeptResults::text(OutputFormat format, CandidateColumns columns) const {
  std::string out = CandidateTextHead(format, columns);
  std::size_t index = 0;
  for (const std::optional<Kept>& kept : kept_) {
    if (kept) AppendQueryText(out, index++, kept->query, *kept->result, format, columns);
  }
  return out += CandidateTextTail(format, index);
}

}  // namespace formivex
