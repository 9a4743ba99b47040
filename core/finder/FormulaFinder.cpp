#include "finder/FormulaFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "finder/CandidateFilter.h"
#include "finder/OrderedRun.h"
#include "search/ManyWindowSearch.h"
#include "search/WindowSearch.h"

namespace formivex {
namespace {

// Relative widening of the neutral-mass window: far beyond the rounding of the m/z arithmetic
// (a few units in 10⁻¹⁶), far below any tolerance anyone asks for. Candidates in the widened
// margin are decided by their exact m/z.
constexpr double kNeutralMargin = 1e-9;

using Counts = ManyWindowSearch::Counts;

std::vector<const CatalogueEntry*> ElementsOf(const ElementBox& box) {
  std::vector<const CatalogueEntry*> elements;
  for (const ElementRange& range : box.elements) elements.push_back(&range.element);
  return elements;
}

// Walked combinations beyond which a shared table no longer pays (about 15 ms a query).
constexpr double kMostWalked = double{1 << 18};

// Found formulas a thread keeps the memory of between queries (about 100 bytes each).
constexpr std::size_t kKeptFound = std::size_t{1} << 16;

// A formula that passed every test, before it becomes a Candidate: no heap, cheap to sort. Its
// counts lie apart, one after another in box order, so that the formulas of a small box take
// little memory.
struct Found {
  std::size_t counts;  ///< index of its first count
  double mass;         ///< of M, u
  double mz;
  double ppm;
  double mDa;
  double rdb;
  RuleVerdicts rules;
};

// The figures a found formula carries on, from a Found to a view, from a view to a Candidate.
template <typename To, typename From>
void CopyFigures(To& to, const From& from) {
  to.mass = from.mass;
  to.mz = from.mz;
  to.ppm = from.ppm;
  to.mDa = from.mDa;
  to.rdb = from.rdb;
  to.rules = from.rules;
}

double PpmOf(const Candidate& c) { return c.ppm; }
double PpmOf(const Found& f) { return f.ppm; }
double MassOf(const Candidate& c) { return c.mass; }
double MassOf(const Found& f) { return f.mass; }
double RdbOf(const Candidate& c) { return c.rdb; }
double RdbOf(const Found& f) { return f.rdb; }
// Best first; candidates without a score last.
double ScoreKey(const Candidate& c) { return c.score ? -*c.score : INFINITY; }
double ScoreKey(const Found&) { return INFINITY; }

// The positions of `items` ordered by `key`, ascending, or by score, best first; ties keep
// their order. `formulaText` gives an item's Hill text.
template <typename T, typename FormulaText>
std::vector<std::size_t> SortedOrder(const std::vector<T>& items, SortKey key,
                                     const FormulaText& formulaText) {
  std::vector<std::size_t> order;
  order.reserve(items.size());
  auto byKey = [&](auto keyOf) {
    std::vector<std::pair<decltype(keyOf(items.front())), std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(keyOf(items[i]), i);
    // Positions break ties: the order of a stable sort, without its scratch memory. A key that
    // is not a number orders with nothing; the stable sort takes those lists as it always did.
    const bool ordered = std::none_of(keyed.begin(), keyed.end(), [](const auto& entry) {
      if constexpr (std::is_floating_point_v<std::decay_t<decltype(entry.first)>>)
        return std::isnan(entry.first);
      return false;
    });
    if (ordered) {
      std::sort(keyed.begin(), keyed.end());
    } else {
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (const auto& entry : keyed) order.push_back(entry.second);
  };
  if (items.empty()) return order;
  switch (key) {
    case SortKey::AbsPpm:
      byKey([](const T& c) { return std::abs(PpmOf(c)); });
      break;
    case SortKey::Ppm:
      byKey([](const T& c) { return PpmOf(c); });
      break;
    case SortKey::Mass:
      byKey([](const T& c) { return MassOf(c); });
      break;
    case SortKey::Rdb:
      byKey([](const T& c) { return RdbOf(c); });
      break;
    case SortKey::Score:
      byKey([](const T& c) { return ScoreKey(c); });
      break;
    case SortKey::Formula:
      byKey([&](const T& c) { return formulaText(c); });
      break;
  }
  return order;
}

// `items` in `order`, at most `limit` of them.
template <typename T>
void Permute(std::vector<T>& items, const std::vector<std::size_t>& order, std::size_t limit) {
  std::vector<T> sorted;
  sorted.reserve(std::min(limit, order.size()));
  for (std::size_t k = 0; k < order.size() && k < limit; ++k)
    sorted.push_back(std::move(items[order[k]]));
  items = std::move(sorted);
}

}  // namespace

FormulaFinder::FormulaFinder(ElementBox box, FindSettings settings)
    : box_(std::move(box)), settings_(settings), judge_(ElementsOf(box_)) {
  symbolOrder_.resize(box_.elements.size());
  for (std::size_t i = 0; i < symbolOrder_.size(); ++i) symbolOrder_[i] = i;
  std::stable_sort(symbolOrder_.begin(), symbolOrder_.end(), [this](std::size_t a, std::size_t b) {
    return box_.elements[a].element.symbol < box_.elements[b].element.symbol;
  });
  for (std::size_t i = 0; i < box_.elements.size(); ++i) {
    if (box_.elements[i].element.symbol == "H") hydrogenSlot_ = static_cast<int>(i);
  }
  for (const ElementRange& range : box_.elements) masses_.push_back(range.element.exactMass);
  // Unused slots weigh nothing and hold only the count 0. A box of more elements than slots is
  // never searched through them.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    ElementSlot& slot = slots_[i];
    slot = ElementSlot{};
    if (i >= box_.elements.size()) continue;
    const ElementRange& range = box_.elements[i];
    slot.symbol = range.element.symbol;
    slot.exactMass = range.element.exactMass;
    slot.rdbCoefficient = static_cast<float>(range.element.valence - 2);
    slot.minCount = range.minCount;
    slot.maxCount = range.maxCount;
  }
}

// One query under one adduct, ready to search: the m/z window, the neutral-mass window that
// holds every ion in it, and the box narrowed to what can reach it.
struct FormulaFinder::Plan {
  MzWindow window;
  double lower = 0.0;  ///< neutral masses, u, widened by kNeutralMargin
  double upper = 0.0;
  Counts lo{};  ///< the box's ranges narrowed to what can reach the window, box order
  Counts hi{};
  std::vector<std::pair<std::size_t, std::int64_t>> losses;  ///< slot, atoms the adduct removes
};

std::optional<FormulaFinder::Plan> FormulaFinder::PlanQuery(
    double measuredMz, const Adduct& adduct, const std::vector<std::int32_t>* ceilings) const {
  if (!std::isfinite(measuredMz) || !(measuredMz > 0.0) || adduct.multiplier < 1) {
    return std::nullopt;
  }
  Plan plan;
  plan.window = ComputeMzWindow(measuredMz, settings_.tolerance);

  // The neutral masses whose ions can reach the window: M = (m/z·|z| + z·mₑ − change) / n.
  const double n = static_cast<double>(adduct.multiplier);
  const double z = static_cast<double>(adduct.charge);
  const double perCharge = adduct.charge == 0 ? 1.0 : std::abs(z);
  auto neutralOf = [&](double mz) {
    return (mz * perCharge + z * kElectronMass - adduct.changeMass) / n;
  };
  double lower = neutralOf(plan.window.lower);
  double upper = neutralOf(plan.window.upper);
  const double margin =
      (std::abs(lower) + std::abs(upper) + std::abs(adduct.changeMass) + 1.0) * kNeutralMargin;
  plan.lower = lower - margin;
  plan.upper = upper + margin;
  if (!std::isfinite(plan.lower) || !std::isfinite(plan.upper) || plan.upper < 0.0) {
    return std::nullopt;
  }

  const std::size_t used = box_.elements.size();
  for (std::size_t i = 0; i < used; ++i) {
    plan.lo[i] = box_.elements[i].minCount;
    plan.hi[i] = box_.elements[i].maxCount;
  }
  // Atoms the adduct takes away must be in M: an ion never holds a negative count.
  for (const auto& [symbol, change] : adduct.change.counts()) {
    if (change >= 0) continue;
    std::size_t i = 0;
    while (i < used && box_.elements[i].element.symbol != symbol) ++i;
    if (i == used) return std::nullopt;
    const std::int64_t need = (-change + adduct.multiplier - 1) / adduct.multiplier;
    if (need > plan.hi[i]) return std::nullopt;
    plan.lo[i] = std::max<std::int32_t>(plan.lo[i], static_cast<std::int32_t>(need));
    plan.losses.emplace_back(i, change);
  }
  // No element can hold more atoms than fit under the upper bound (masses are positive), nor
  // more than the caller's ceiling.
  for (std::size_t i = 0; i < used; ++i) {
    if (ceilings && i < ceilings->size()) plan.hi[i] = std::min(plan.hi[i], (*ceilings)[i]);
    if (plan.hi[i] < plan.lo[i]) return std::nullopt;
    if (!(masses_[i] > 0.0)) continue;
    const double fit = std::floor(plan.upper / masses_[i]);
    if (fit < static_cast<double>(plan.hi[i])) plan.hi[i] = static_cast<std::int32_t>(fit);
    if (plan.hi[i] < plan.lo[i]) return std::nullopt;
  }
  return plan;
}

CandidateList FormulaFinder::Find(double measuredMz, const Adduct& adduct) const {
  CandidateList list{adduct, {}};
  list.overflowed = !ForEachCandidate(
      measuredMz, adduct, nullptr, [&list](const Candidate& c) { list.candidates.push_back(c); });
  return list;
}

std::optional<double> FormulaFinder::HighestMass(const std::vector<FindQuery>& queries) const {
  double highest = -INFINITY;
  for (const FindQuery& query : queries) {
    for (const Adduct& adduct : query.adducts) {
      if (const std::optional<Plan> plan = PlanQuery(query.mz, adduct)) {
        highest = std::max(highest, plan->upper);
      }
    }
  }
  if (!std::isfinite(highest)) return std::nullopt;
  return highest;
}

std::shared_ptr<const ManyWindowSearch> FormulaFinder::ShareSearch(
    const std::vector<FindQuery>& queries) const {
  const std::optional<double> highest = HighestMass(queries);
  return highest ? ShareSearchUpTo(*highest) : nullptr;
}

std::shared_ptr<const ManyWindowSearch> FormulaFinder::ShareSearchUpTo(double highest) const {
  if (!std::isfinite(highest)) return nullptr;
  std::vector<std::int32_t> lo, hi;
  for (const ElementRange& range : box_.elements) {
    lo.push_back(range.minCount);
    hi.push_back(range.maxCount);
  }
  std::optional<ManyWindowSearch> search = ManyWindowSearch::Create(masses_, lo, hi, highest);
  // A box so wide that each query would walk more than this is searched query by query: by the
  // calculator's search with its own choice of table, or by a table of the query's own.
  if (!search || search->walkedCombinations() > kMostWalked) return nullptr;
  return std::make_shared<const ManyWindowSearch>(std::move(*search));
}

Candidate BuildCandidate(const CandidateView& view, const Adduct& adduct) {
  Candidate c;
  c.adduct = adduct.text;
  c.charge = adduct.charge;
  Formula::Counts pairs;
  pairs.reserve(view.formula.size());
  for (const auto& [symbol, n] : view.formula) pairs.emplace_back(symbol, n);
  c.formula = Formula::FromCounts(std::move(pairs));
  c.ion = IonFormula(adduct, c.formula);
  CopyFigures(c, view);
  return c;
}

bool FormulaFinder::ForEachCandidate(double measuredMz, const Adduct& adduct,
                                     const ManyWindowSearch* shared,
                                     const std::function<void(const Candidate&)>& visit,
                                     const std::atomic<bool>* stop) const {
  auto build = [&](const CandidateView& view) {
    if (stop && stop->load(std::memory_order_relaxed)) return;
    visit(BuildCandidate(view, adduct));
  };
  return ForEachCandidateView(measuredMz, adduct, shared, build, stop);
}

// The formulas of one query under one adduct that pass every test (CandidateFilter), held as
// Found until the search is done, then ranked, cut to the limit and visited as views. Holds the
// memory of the thread's last query and gives it back.
class FormulaFinder::Collector {
 public:
  /// `streamTo`, when given, receives each formula as it is decided (FindSettings::unordered):
  /// none is kept.
  Collector(const FormulaFinder& finder, const Adduct& adduct, const Plan& plan, double measuredMz,
            const std::function<void(const CandidateView&)>* streamTo = nullptr)
      : finder_(finder),
        streamTo_(streamTo),
        adduct_(adduct),
        plan_(plan),
        measuredMz_(measuredMz),
        settings_(finder.settings_),
        filter_(finder.settings_),
        used_(finder.box_.elements.size()),
        hydrogenShift_(adduct.judgedHydrogenShift()),
        found_(std::exchange(kept_, {})),
        foundCounts_(std::exchange(keptCounts_, {})) {
    found_.clear();
    foundCounts_.clear();
    formula_.reserve(used_);
    ion_.reserve(used_ + adduct.change.counts().size());
    if (finder.hydrogenSlot_ >= 0)
      hydrogenMass_ =
          finder.box_.elements[static_cast<std::size_t>(finder.hydrogenSlot_)].element.exactMass;
  }
  ~Collector() {
    if (found_.capacity() <= kKeptFound) {
      kept_ = std::move(found_);
      keptCounts_ = std::move(foundCounts_);
    }
  }
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  /// Decides one formula the search found in the neutral-mass window: kept when it passes.
  void Decide(const Counts& counts, double mass) {
    if (overflowed_) return;
    if (std::all_of(counts.begin(), counts.begin() + used_, [](auto n) { return n == 0; })) return;
    const double mz = IonMz(adduct_, mass);
    if (!CandidateFilter::InWindow(mz, plan_.window)) return;
    std::int64_t twiceRdb = 2;
    for (std::size_t i = 0; i < used_; ++i) {
      twiceRdb += std::int64_t{counts[i]} * (finder_.box_.elements[i].element.valence - 2);
    }
    const std::int64_t judgedTwiceRdb = CandidateFilter::JudgedTwiceRdb(twiceRdb, hydrogenShift_);
    if (!filter_.RdbInRange(judgedTwiceRdb) || !filter_.ParityHolds(judgedTwiceRdb)) return;
    const RuleVerdicts verdicts = Judge(counts, mass);
    if (!filter_.RulesHold(verdicts)) return;
    // PlanQuery raised the minima so that none fails; the test stays as the filter states it.
    for (const auto& [slot, change] : plan_.losses) {
      if (!CandidateFilter::IonCountHolds(adduct_.multiplier, counts[slot], change)) return;
    }
    Keep(counts, mass, mz, static_cast<double>(twiceRdb) * 0.5, verdicts);
  }

  /// More than FindSettings::maxCandidates without a limit: nothing is kept.
  bool overflowed() const { return overflowed_; }

  /// The kept formulas in the settings' order, at most the limit, each as a view.
  void VisitRanked(const std::function<void(const CandidateView&)>& visit) {
    const std::vector<std::size_t> ranked = Order();
    const std::size_t count = std::min(ranked.size(), settings_.limit.value_or(ranked.size()));
    for (std::size_t k = 0; k < count; ++k) {
#if defined(__GNUC__)
      // The ranked order jumps about the found formulas: ask for the next ones early.
      if (k + 8 < count) {
        const Found& ahead = found_[ranked[k + 8]];
        __builtin_prefetch(&ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(&ahead) + sizeof(Found) - 1);
        __builtin_prefetch(foundCounts_.data() + ahead.counts);
      }
#endif
      const Found& f = found_[ranked[k]];
      VisitView(foundCounts_.data() + f.counts, f, visit);
    }
  }

 private:
  // The rules' verdicts on the judged neutral: M itself, or M - zH; all failed when M has too
  // few H for it.
  RuleVerdicts Judge(const Counts& counts, double mass) const {
    const auto span = [this](const Counts& c) { return std::span(c.data(), used_); };
    if (hydrogenShift_ == 0) return finder_.judge_(span(counts), mass);
    if (finder_.hydrogenSlot_ < 0) return {};
    const auto h = static_cast<std::size_t>(finder_.hydrogenSlot_);
    const std::int64_t hydrogens = CandidateFilter::JudgedHydrogens(counts[h], hydrogenShift_);
    if (hydrogens < 0) return {};
    Counts judged = counts;
    judged[h] = static_cast<std::int32_t>(hydrogens);
    return finder_.judge_(span(judged), mass + hydrogenShift_ * hydrogenMass_);
  }

  void Keep(const Counts& counts, double mass, double mz, double rdb,
            const RuleVerdicts& verdicts) {
    const double ppm = (measuredMz_ - mz) / mz * 1e6, mDa = (measuredMz_ - mz) * 1e3;
    const Found f{foundCounts_.size(), mass, mz, ppm, mDa, rdb, verdicts};
    if (streamTo_) {
      Stream(counts, f);
      return;
    }
    found_.push_back(f);
    foundCounts_.insert(foundCounts_.end(), counts.begin(), counts.begin() + used_);
    // With a limit only the best need be kept: a stable sort keeps ties in enumeration order,
    // so cutting now and then gives what one cut at the end gives.
    if (settings_.limit && found_.size() >= std::max<std::size_t>(2 * *settings_.limit, 4096)) {
      CutToLimit();
    } else if (!settings_.limit && found_.size() > settings_.maxCandidates) {
      overflowed_ = true;
      found_.clear();
      found_.shrink_to_fit();
      foundCounts_.clear();
      foundCounts_.shrink_to_fit();
    }
  }

  // Hands the formula on as a view at once; more than maxCandidates overflow all the same.
  void Stream(const Counts& counts, const Found& f) {
    if (++streamed_ > settings_.maxCandidates) {
      overflowed_ = true;
      return;
    }
    VisitView(counts.data(), f, *streamTo_);
  }

  // Hands the formula of `counts` (box order) with the figures of `f` to `visit` as a view.
  void VisitView(const std::int32_t* counts, const Found& f,
                 const std::function<void(const CandidateView&)>& visit) {
    SetFormula(counts);
    ion_.clear();
    AppendIonCounts(adduct_, formula_, ion_);
    CandidateView view;
    view.charge = adduct_.charge;
    view.adduct = adduct_.text;
    view.formula = formula_;
    view.ion = ion_;
    CopyFigures(view, f);
    visit(view);
  }

  void CutToLimit() {
    Permute(found_, Order(), *settings_.limit);
    std::vector<std::int32_t> keptOnes;
    keptOnes.reserve(found_.size() * used_);
    for (Found& f : found_) {
      const std::size_t from = std::exchange(f.counts, keptOnes.size());
      keptOnes.insert(keptOnes.end(), foundCounts_.begin() + static_cast<std::ptrdiff_t>(from),
                      foundCounts_.begin() + static_cast<std::ptrdiff_t>(from + used_));
    }
    foundCounts_ = std::move(keptOnes);
  }

  std::vector<std::size_t> Order() {
    return SortedOrder(found_, settings_.sort, [this](const Found& f) {
      SetFormula(foundCounts_.data() + f.counts);
      std::string text;
      AppendHillText(text, formula_);
      return text;
    });
  }

  // The neutral formula of `counts` (box order) as pairs in the byte order of the symbols.
  void SetFormula(const std::int32_t* counts) {
    formula_.clear();
    for (const std::size_t i : finder_.symbolOrder_) {
      if (counts[i] != 0) formula_.emplace_back(finder_.box_.elements[i].element.symbol, counts[i]);
    }
  }

  // The found formulas of the last query on this thread keep their memory for the next.
  static thread_local std::vector<Found> kept_;
  static thread_local std::vector<std::int32_t> keptCounts_;

  const FormulaFinder& finder_;
  const std::function<void(const CandidateView&)>* streamTo_;
  std::size_t streamed_ = 0;
  const Adduct& adduct_;
  const Plan& plan_;
  const double measuredMz_;
  const FindSettings& settings_;
  const CandidateFilter filter_;
  const std::size_t used_;
  const int hydrogenShift_;
  double hydrogenMass_ = 0.0;
  std::vector<Found> found_;
  std::vector<std::int32_t> foundCounts_;
  std::vector<std::pair<std::string_view, std::int64_t>> formula_, ion_;
  bool overflowed_ = false;
};

thread_local std::vector<Found> FormulaFinder::Collector::kept_;
thread_local std::vector<std::int32_t> FormulaFinder::Collector::keptCounts_;

bool FormulaFinder::SearchWindow(const Plan& plan, const ManyWindowSearch* shared,
                                 const ManyWindowSearch::Visit& visit,
                                 const std::atomic<bool>* stop) const {
  const std::size_t used = box_.elements.size();
  if (shared) {
    shared->ForEachInWindow(plan.lo, plan.hi, plan.lower, plan.upper, visit, stop);
    return true;
  }
  if (used <= slots_.size()) {
    // The calculator's search, with its own choice of table for this one window.
    SlotTable slots = slots_;
    for (std::size_t i = 0; i < used; ++i) {
      slots[i].minCount = plan.lo[i];
      slots[i].maxCount = plan.hi[i];
    }
    SearchParameters parameters;
    parameters.charge = 0.0;
    parameters.electronMass = 0.0;
    auto search = WindowSearch::Create(slots, parameters, {plan.lower, plan.upper});
    if (!search) return false;
    Counts counts{};
    search->ForEachInWindow(
        [&](const WindowSearch::Counts& slotCounts, double mass) {
          std::copy_n(slotCounts.begin(), used, counts.begin());
          visit(counts, mass);
        },
        stop);
    return true;
  }
  // More elements than the calculator has slots: a table of this window's own. Catalogue
  // masses are all above 0 u, which the table needs.
  auto search = ManyWindowSearch::Create(masses_, std::span(plan.lo.data(), used),
                                         std::span(plan.hi.data(), used), plan.upper);
  if (!search) return false;
  search->ForEachInWindow(plan.lo, plan.hi, plan.lower, plan.upper, visit, stop);
  return true;
}

bool FormulaFinder::ForEachCandidateView(double measuredMz, const Adduct& adduct,
                                         const ManyWindowSearch* shared,
                                         const std::function<void(const CandidateView&)>& visit,
                                         const std::atomic<bool>* stop,
                                         const std::vector<std::int32_t>* ceilings) const {
  const std::optional<Plan> plan = PlanQuery(measuredMz, adduct, ceilings);
  if (!plan) return true;
  Collector collector(*this, adduct, *plan, measuredMz, settings_.unordered ? &visit : nullptr);
  const bool searched = SearchWindow(
      *plan, shared,
      [&collector](const Counts& counts, double mass) { collector.Decide(counts, mass); }, stop);
  if (!searched) return true;
  if (collector.overflowed()) return false;
  if (!settings_.unordered) collector.VisitRanked(visit);
  return true;
}

void FormulaFinder::FindBatch(const std::vector<FindQuery>& queries, const DeliverResult& deliver,
                              const BatchOptions& options) const {
  const std::shared_ptr<const ManyWindowSearch> shared =
      queries.size() > 1 ? ShareSearch(queries) : nullptr;
  RunInOrder<QueryResult>(
      queries.size(), options.threads,
      [&](std::size_t q) {
        QueryResult result;
        if (options.stop && options.stop->load()) return result;
        for (const Adduct& adduct : queries[q].adducts) {
          CandidateList& list = result.lists.emplace_back(CandidateList{adduct, {}});
          list.overflowed = !ForEachCandidate(
              queries[q].mz, adduct, shared.get(),
              [&list](const Candidate& c) { list.candidates.push_back(c); }, options.stop);
        }
        if (options.finish) options.finish(q, result);
        return result;
      },
      [&](std::size_t q, QueryResult& result) {
        const bool more = deliver(q, result);
        if (options.progress) options.progress(q + 1, queries.size());
        return more && !(options.stop && options.stop->load());
      });
}

std::vector<QueryResult> FormulaFinder::FindBatch(const std::vector<FindQuery>& queries,
                                                  const BatchOptions& options) const {
  std::vector<QueryResult> results;
  results.reserve(queries.size());
  FindBatch(
      queries,
      [&results](std::size_t, QueryResult& result) {
        results.push_back(std::move(result));
        return true;
      },
      options);
  return results;
}

void SortCandidates(std::vector<Candidate>& candidates, SortKey key) {
  Permute(candidates,
          SortedOrder(candidates, key, [](const Candidate& c) { return c.formula.hillText(); }),
          candidates.size());
}

}  // namespace formivex
