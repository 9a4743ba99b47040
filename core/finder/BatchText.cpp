#include "finder/BatchText.h"

#include <mutex>
#include <string>

#include "finder/OrderedRun.h"
#include "search/ManyWindowSearch.h"

namespace formivex {
namespace {

// One query's text, or the adduct whose list was refused.
struct QueryText {
  std::string text;
  std::uint64_t rows = 0;
  std::optional<Adduct> refused;
};

}  // namespace

BatchTextRun WriteBatchText(const FormulaFinder& finder, const std::vector<FindQuery>& queries,
                            OutputFormat format, const BatchOptions& options,
                            const std::function<void(std::string_view text)>& write) {
  BatchTextRun run;
  write(CandidateTextHead(format, {}));
  // Texts written go back here and keep their memory for later queries.
  std::mutex spareMutex;
  std::vector<std::string> spare;
  const std::shared_ptr<const ManyWindowSearch> shared =
      queries.size() > 1 ? finder.ShareSearch(queries) : nullptr;
  RunInOrder<QueryText>(
      queries.size(), options.threads,
      [&](std::size_t q) {
        QueryText out;
        {
          const std::lock_guard lock(spareMutex);
          if (!spare.empty()) {
            out.text = std::move(spare.back());
            spare.pop_back();
          }
        }
        out.text.clear();
        QueryTextWriter writer(out.text, q, queries[q], format, {});
        for (const Adduct& adduct : queries[q].adducts) {
          const bool listed = finder.ForEachCandidateView(queries[q].mz, adduct, shared.get(),
                                                          [&](const CandidateView& c) {
                                                            writer.add(c);
                                                            ++out.rows;
                                                          });
          if (!listed) {
            out.refused = adduct;
            return out;
          }
        }
        writer.finish();
        return out;
      },
      [&](std::size_t q, QueryText& out) {
        if (out.refused) {
          run.refusedQuery = q;
          run.refusedAdduct = std::move(out.refused);
          return false;
        }
        write(out.text);
        run.rows += out.rows;
        {
          const std::lock_guard lock(spareMutex);
          spare.push_back(std::move(out.text));
        }
        if (options.progress) options.progress(q + 1, queries.size());
        return true;
      });
  if (!run.refusedQuery) write(CandidateTextTail(format, queries.size()));
  return run;
}

}  // namespace formivex
