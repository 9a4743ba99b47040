#include "finder/FormulaFinder.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "finder/BoxSearch.h"
#include "search/WindowSearch.h"

namespace formivex {
namespace {

// Relative widening of the neutral-mass window: far beyond the rounding of the m/z arithmetic
// (a few units in 10⁻¹⁶), far below any tolerance anyone asks for. Candidates in the widened
// margin are decided by their exact m/z.
constexpr double kNeutralMargin = 1e-9;

}  // namespace

FormulaFinder::FormulaFinder(ElementBox box, FindSettings settings)
    : box_(std::move(box)), settings_(settings) {
  // Unused slots weigh nothing and hold only the count 0.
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
  SlotTable slots;
};

std::optional<FormulaFinder::Plan> FormulaFinder::PlanQuery(double measuredMz,
                                                            const Adduct& adduct) const {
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

  plan.slots = slots_;
  SlotTable& slots = plan.slots;
  const std::size_t used = box_.elements.size();
  // Atoms the adduct takes away must be in M: an ion never holds a negative count.
  for (const auto& [symbol, change] : adduct.change.counts()) {
    if (change >= 0) continue;
    std::size_t i = 0;
    while (i < used && slots[i].symbol != symbol) ++i;
    if (i == used) return std::nullopt;
    const std::int64_t need = (-change + adduct.multiplier - 1) / adduct.multiplier;
    if (need > slots[i].maxCount) return std::nullopt;
    slots[i].minCount = std::max<std::int32_t>(slots[i].minCount, static_cast<std::int32_t>(need));
  }
  // No element can hold more atoms than fit under the upper bound (masses are positive).
  for (std::size_t i = 0; i < used; ++i) {
    ElementSlot& slot = slots[i];
    if (!(slot.exactMass > 0.0)) continue;
    const double fit = std::floor(plan.upper / slot.exactMass);
    if (fit < static_cast<double>(slot.maxCount)) slot.maxCount = static_cast<std::int32_t>(fit);
    if (slot.maxCount < slot.minCount) return std::nullopt;
  }
  return plan;
}

CandidateList FormulaFinder::Find(double measuredMz, const Adduct& adduct) const {
  const std::optional<Plan> plan = PlanQuery(measuredMz, adduct);
  if (!plan) return CandidateList{adduct, {}};
  return FindPlanned(*plan, measuredMz, adduct, nullptr);
}

CandidateList FormulaFinder::FindPlanned(const Plan& plan, double measuredMz,
                                         const Adduct& adduct, const BoxSearch* shared) const {
  CandidateList list{adduct, {}};
  const std::size_t used = box_.elements.size();
  const MzWindow window = plan.window;
  std::array<AtomCount, kSlotCount> atoms{};
  for (std::size_t i = 0; i < used; ++i) atoms[i].element = &box_.elements[i].element;
  const FindSettings& s = settings_;
  auto decide = [&](const WindowSearch::Counts& counts, double mass) {
    if (list.overflowed) return;
    const double mz = IonMz(adduct, mass);
    if (mz < window.lower || mz > window.upper) return;
    std::int64_t twiceRdb = 2;
    for (std::size_t i = 0; i < used; ++i) {
      twiceRdb += std::int64_t{counts[i]} * (box_.elements[i].element.valence - 2);
    }
    const double rdb = static_cast<double>(twiceRdb) * 0.5;
    if (rdb < s.rdbMin || rdb > s.rdbMax) return;
    if (s.parity == Parity::Even && twiceRdb % 2 != 0) return;
    if (s.parity == Parity::Odd && twiceRdb % 2 == 0) return;
    for (std::size_t i = 0; i < used; ++i) atoms[i].count = counts[i];
    const RuleVerdicts verdicts = JudgeFormula(std::span(atoms.data(), used), mass);
    if (!s.rules.admits(verdicts)) return;

    Candidate c;
    Formula::Counts pairs;
    pairs.reserve(used);
    for (std::size_t i = 0; i < used; ++i) {
      if (counts[i] != 0) pairs.emplace_back(plan.slots[i].symbol, counts[i]);
    }
    c.formula = Formula::FromCounts(std::move(pairs));
    c.ion = IonFormula(adduct, c.formula);
    if (c.ion.hasNegativeCount()) return;
    c.charge = adduct.charge;
    c.adduct = adduct.text;
    c.mass = mass;
    c.mz = mz;
    c.ppm = (measuredMz - mz) / mz * 1e6;
    c.mDa = (measuredMz - mz) * 1e3;
    c.rdb = rdb;
    c.rules = verdicts;
    list.candidates.push_back(std::move(c));
    // With a limit only the best need be kept: a stable sort keeps ties in enumeration order, so
    // cutting now and then gives what one cut at the end gives.
    if (s.limit && list.candidates.size() >= std::max<std::size_t>(2 * *s.limit, 4096)) {
      SortCandidates(list.candidates, s.sort);
      list.candidates.resize(*s.limit);
    } else if (!s.limit && list.candidates.size() > s.maxCandidates) {
      list.overflowed = true;
      list.candidates.clear();
      list.candidates.shrink_to_fit();
    }
  };
  if (shared) {
    BoxSearch::Counts lo{}, hi{};
    for (std::size_t i = 0; i < used; ++i) {
      lo[i] = plan.slots[i].minCount;
      hi[i] = plan.slots[i].maxCount;
    }
    shared->ForEachInWindow(lo, hi, plan.lower, plan.upper, decide);
  } else {
    SearchParameters parameters;
    parameters.charge = 0.0;
    parameters.electronMass = 0.0;
    auto search = WindowSearch::Create(plan.slots, parameters, {plan.lower, plan.upper});
    if (!search) return list;
    search->ForEachInWindow(decide);
  }
  SortCandidates(list.candidates, s.sort);
  if (s.limit && list.candidates.size() > *s.limit) list.candidates.resize(*s.limit);
  return list;
}

void FormulaFinder::FindBatch(const std::vector<FindQuery>& queries, const DeliverResult& deliver,
                              const BatchOptions& options) const {
  const std::size_t total = queries.size();
  if (total == 0) return;
  // One table for the whole batch, built for its highest neutral mass.
  double highest = -INFINITY;
  for (const FindQuery& query : queries) {
    for (const Adduct& adduct : query.adducts) {
      if (const std::optional<Plan> plan = PlanQuery(query.mz, adduct)) {
        highest = std::max(highest, plan->upper);
      }
    }
  }
  std::optional<BoxSearch> shared;
  if (total > 1 && std::isfinite(highest)) shared = BoxSearch::Create(box_, highest);
  const BoxSearch* sharedSearch = shared ? &*shared : nullptr;

  unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
  threads = std::clamp<unsigned>(
      threads, 1, static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(total, 256))));
  // Results done but waiting for an earlier query: at most this many.
  const std::size_t ahead = 4 * std::size_t{threads};

  std::mutex mutex;
  std::condition_variable room;
  std::vector<std::optional<QueryResult>> waiting(ahead);
  std::size_t next = 0;       // first query not started
  std::size_t delivered = 0;  // queries delivered
  bool delivering = false;    // a worker is handing results out
  bool stop = false;
  std::exception_ptr error;
  auto fail = [&](std::exception_ptr e) {  // with the mutex held
    if (!error) error = std::move(e);
    stop = true;
    room.notify_all();
  };
  auto work = [&] {
    std::unique_lock lock(mutex);
    while (true) {
      room.wait(lock, [&] { return stop || next >= total || next < delivered + ahead; });
      if (stop || next >= total) return;
      const std::size_t q = next++;
      lock.unlock();
      QueryResult result;
      try {
        for (const Adduct& adduct : queries[q].adducts) {
          const std::optional<Plan> plan = PlanQuery(queries[q].mz, adduct);
          result.lists.push_back(plan ? FindPlanned(*plan, queries[q].mz, adduct, sharedSearch)
                                      : CandidateList{adduct, {}});
        }
        if (options.afterQuery) options.afterQuery(q, result);
      } catch (...) {
        lock.lock();
        fail(std::current_exception());
        return;
      }
      lock.lock();
      waiting[q % ahead] = std::move(result);
      if (delivering) continue;  // the worker handing results out takes this one too
      delivering = true;
      while (!stop && delivered < total && waiting[delivered % ahead]) {
        QueryResult ready = std::move(*waiting[delivered % ahead]);
        waiting[delivered % ahead].reset();
        const std::size_t index = delivered;
        lock.unlock();
        bool more = true;
        try {
          more = deliver(index, ready);
          if (options.progress) options.progress(index + 1, total);
        } catch (...) {
          lock.lock();
          delivering = false;
          fail(std::current_exception());
          return;
        }
        lock.lock();
        ++delivered;
        if (!more) stop = true;
        room.notify_all();
      }
      delivering = false;
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer workers; this thread still does the rest
    }
  }
  work();
  for (std::thread& worker : workers) worker.join();
  if (error) std::rethrow_exception(error);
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
  // Sort keys with positions, then move each candidate once.
  auto permute = [&candidates](const auto& keyed) {
    std::vector<Candidate> sorted;
    sorted.reserve(candidates.size());
    for (const auto& entry : keyed) sorted.push_back(std::move(candidates[entry.second]));
    candidates = std::move(sorted);
  };
  auto byNumber = [&](auto number) {
    std::vector<std::pair<double, std::size_t>> keyed;
    keyed.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
      keyed.emplace_back(number(candidates[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    permute(keyed);
  };
  switch (key) {
    case SortKey::AbsPpm:
      return byNumber([](const Candidate& c) { return std::abs(c.ppm); });
    case SortKey::Ppm:
      return byNumber([](const Candidate& c) { return c.ppm; });
    case SortKey::Mass:
      return byNumber([](const Candidate& c) { return c.mass; });
    case SortKey::Rdb:
      return byNumber([](const Candidate& c) { return c.rdb; });
    case SortKey::Score:  // best first; candidates without a score last
      return byNumber([](const Candidate& c) { return c.score ? -*c.score : INFINITY; });
    case SortKey::Formula: {
      std::vector<std::pair<std::string, std::size_t>> keyed;
      keyed.reserve(candidates.size());
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        keyed.emplace_back(candidates[i].formula.hillText(), i);
      }
      std::stable_sort(keyed.begin(), keyed.end());
      permute(keyed);
      return;
    }
  }
}

}  // namespace formivex
