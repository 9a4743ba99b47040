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

std::shared_ptr<const ManyWindowSearch> FormulaFinder::ShareSearch(
    const std::vector<FindQuery>& queries) const {
  double highest = -INFINITY;
  for (const FindQuery& query : queries) {
    for (const Adduct& adduct : query.adducts) {
      if (const std::optional<Plan> plan = PlanQuery(query.mz, adduct)) {
        highest = std::max(highest, plan->upper);
      }
    }
  }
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

bool FormulaFinder::ForEachCandidate(double measuredMz, const Adduct& adduct,
                                     const ManyWindowSearch* shared,
                                     const std::function<void(const Candidate&)>& visit,
                                     const std::atomic<bool>* stop) const {
  Candidate c;
  c.adduct = adduct.text;
  c.charge = adduct.charge;
  auto build = [&](const CandidateView& view) {
    if (stop && stop->load(std::memory_order_relaxed)) return;
    Formula::Counts pairs;
    pairs.reserve(view.formula.size());
    for (const auto& [symbol, n] : view.formula) pairs.emplace_back(symbol, n);
    c.formula = Formula::FromCounts(std::move(pairs));
    c.ion = IonFormula(adduct, c.formula);
    c.mass = view.mass;
    c.mz = view.mz;
    c.ppm = view.ppm;
    c.mDa = view.mDa;
    c.rdb = view.rdb;
    c.rules = view.rules;
    visit(c);
  };
  return ForEachCandidateView(measuredMz, adduct, shared, build, stop);
}

bool FormulaFinder::ForEachCandidateView(double measuredMz, const Adduct& adduct,
                                         const ManyWindowSearch* shared,
                                         const std::function<void(const CandidateView&)>& visit,
                                         const std::atomic<bool>* stop,
                                         const std::vector<std::int32_t>* ceilings) const {
  const std::optional<Plan> plan = PlanQuery(measuredMz, adduct, ceilings);
  if (!plan) return true;
  const std::size_t used = box_.elements.size();
  const MzWindow window = plan->window;
  const FindSettings& s = settings_;
  // The neutral formula of a found one as pairs in the byte order of the symbols.
  std::vector<std::pair<std::string_view, std::int64_t>> formula, ion;
  formula.reserve(used);
  ion.reserve(used + adduct.change.counts().size());
  // The found formulas of the last query on this thread keep their memory for the next.
  thread_local std::vector<Found> kept;
  thread_local std::vector<std::int32_t> keptCounts;
  std::vector<Found> found = std::exchange(kept, {});
  std::vector<std::int32_t> foundCounts = std::exchange(keptCounts, {});
  found.clear();
  foundCounts.clear();
  auto setFormula = [&](const Found& f) {
    const std::int32_t* counts = foundCounts.data() + f.counts;
    formula.clear();
    for (const std::size_t i : symbolOrder_) {
      if (counts[i] != 0) formula.emplace_back(box_.elements[i].element.symbol, counts[i]);
    }
  };
  auto order = [&](const std::vector<Found>& found) {
    return SortedOrder(found, s.sort, [&](const Found& f) {
      setFormula(f);
      std::string text;
      AppendHillText(text, formula);
      return text;
    });
  };

  const CandidateFilter filter(s);
  const int hydrogenShift = adduct.judgedHydrogenShift();
  const double hydrogenMass =
      hydrogenSlot_ >= 0 ? box_.elements[static_cast<std::size_t>(hydrogenSlot_)].element.exactMass
                         : 0.0;

  bool overflowed = false;
  auto decide = [&](const Counts& counts, double mass) {
    if (overflowed) return;
    if (std::all_of(counts.begin(), counts.begin() + used, [](auto n) { return n == 0; })) return;
    const double mz = IonMz(adduct, mass);
    if (!CandidateFilter::InWindow(mz, window)) return;
    std::int64_t twiceRdb = 2;
    for (std::size_t i = 0; i < used; ++i) {
      twiceRdb += std::int64_t{counts[i]} * (box_.elements[i].element.valence - 2);
    }
    const double rdb = static_cast<double>(twiceRdb) * 0.5;
    const std::int64_t judgedTwiceRdb = CandidateFilter::JudgedTwiceRdb(twiceRdb, hydrogenShift);
    if (!filter.RdbInRange(judgedTwiceRdb) || !filter.ParityHolds(judgedTwiceRdb)) return;
    RuleVerdicts verdicts;  // all failed: no closed-shell neutral exists
    if (hydrogenShift == 0) {
      verdicts = judge_(std::span(counts.data(), used), mass);
    } else if (hydrogenSlot_ >= 0) {
      const std::int64_t hydrogens = CandidateFilter::JudgedHydrogens(
          counts[static_cast<std::size_t>(hydrogenSlot_)], hydrogenShift);
      if (hydrogens >= 0) {
        Counts judged = counts;
        judged[static_cast<std::size_t>(hydrogenSlot_)] = static_cast<std::int32_t>(hydrogens);
        verdicts = judge_(std::span(judged.data(), used), mass + hydrogenShift * hydrogenMass);
      }
    }
    if (!filter.RulesHold(verdicts)) return;
    // PlanQuery raised the minima so that none fails; the test stays as the filter states it.
    for (const auto& [slot, change] : plan->losses) {
      if (!CandidateFilter::IonCountHolds(adduct.multiplier, counts[slot], change)) return;
    }
    found.push_back({foundCounts.size(), mass, mz, (measuredMz - mz) / mz * 1e6,
                     (measuredMz - mz) * 1e3, rdb, verdicts});
    foundCounts.insert(foundCounts.end(), counts.begin(), counts.begin() + used);
    // With a limit only the best need be kept: a stable sort keeps ties in enumeration order, so
    // cutting now and then gives what one cut at the end gives.
    if (s.limit && found.size() >= std::max<std::size_t>(2 * *s.limit, 4096)) {
      Permute(found, order(found), *s.limit);
      std::vector<std::int32_t> keptOnes;
      keptOnes.reserve(found.size() * used);
      for (Found& f : found) {
        const std::size_t from = std::exchange(f.counts, keptOnes.size());
        keptOnes.insert(keptOnes.end(), foundCounts.begin() + static_cast<std::ptrdiff_t>(from),
                        foundCounts.begin() + static_cast<std::ptrdiff_t>(from + used));
      }
      foundCounts = std::move(keptOnes);
    } else if (!s.limit && found.size() > s.maxCandidates) {
      overflowed = true;
      found.clear();
      found.shrink_to_fit();
      foundCounts.clear();
      foundCounts.shrink_to_fit();
    }
  };
  if (shared) {
    shared->ForEachInWindow(plan->lo, plan->hi, plan->lower, plan->upper, decide, stop);
  } else if (used <= slots_.size()) {
    // The calculator's search, with its own choice of table for this one window.
    SlotTable slots = slots_;
    for (std::size_t i = 0; i < used; ++i) {
      slots[i].minCount = plan->lo[i];
      slots[i].maxCount = plan->hi[i];
    }
    SearchParameters parameters;
    parameters.charge = 0.0;
    parameters.electronMass = 0.0;
    auto search = WindowSearch::Create(slots, parameters, {plan->lower, plan->upper});
    if (!search) return true;
    Counts counts{};
    search->ForEachInWindow(
        [&](const WindowSearch::Counts& slotCounts, double mass) {
          std::copy_n(slotCounts.begin(), used, counts.begin());
          decide(counts, mass);
        },
        stop);
  } else {
    // More elements than the calculator has slots: a table of this window's own. Catalogue
    // masses are all above 0 u, which the table needs.
    auto search = ManyWindowSearch::Create(masses_, std::span(plan->lo.data(), used),
                                           std::span(plan->hi.data(), used), plan->upper);
    if (!search) return true;
    search->ForEachInWindow(plan->lo, plan->hi, plan->lower, plan->upper, decide, stop);
  }
  if (overflowed) return false;
  const std::vector<std::size_t> ranked = order(found);
  const std::size_t count = std::min(ranked.size(), s.limit.value_or(ranked.size()));

  CandidateView view;
  view.charge = adduct.charge;
  view.adduct = adduct.text;
  for (std::size_t k = 0; k < count; ++k) {
#if defined(__GNUC__)
    // The ranked order jumps about the found formulas: ask for the next ones early.
    if (k + 8 < count) {
      const Found& ahead = found[ranked[k + 8]];
      __builtin_prefetch(&ahead);
      __builtin_prefetch(reinterpret_cast<const char*>(&ahead) + sizeof(Found) - 1);
      __builtin_prefetch(foundCounts.data() + ahead.counts);
    }
#endif
    const Found& f = found[ranked[k]];
    setFormula(f);
    ion.clear();
    AppendIonCounts(adduct, formula, ion);
    view.formula = formula;
    view.ion = ion;
    view.mass = f.mass;
    view.mz = f.mz;
    view.ppm = f.ppm;
    view.mDa = f.mDa;
    view.rdb = f.rdb;
    view.rules = f.rules;
    visit(view);
  }
  if (found.capacity() <= kKeptFound) {
    kept = std::move(found);
    keptCounts = std::move(foundCounts);
  }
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
