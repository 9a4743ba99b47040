#include "finder/ResultCodec.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace formivex {
namespace {

// A mark that opens every encoded query, so that bytes of anything else are refused early.
constexpr std::uint32_t kMark = 0x46525831;  // "FRX1"

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  template <typename T>
  requires std::is_arithmetic_v<T>
  void put(T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.append(bytes, sizeof(T));
  }
  void put(std::string_view text) {
    put<std::uint64_t>(text.size());
    out_.append(text);
  }
  void put(const Formula& formula) {
    put<std::uint64_t>(formula.counts().size());
    for (const auto& [symbol, count] : formula.counts()) {
      put(std::string_view(symbol));
      put<std::int64_t>(count);
    }
  }
  template <typename T>
  void put(const std::optional<T>& value) {
    put<std::uint8_t>(value.has_value());
    if (value) put(*value);
  }
  void put(const Adduct& adduct) {
    put(std::string_view(adduct.text));
    put<std::int32_t>(adduct.multiplier);
    put(adduct.change);
    put<std::int32_t>(adduct.charge);
    put<double>(adduct.changeMass);
    put<std::uint8_t>(adduct.radical);
  }
  void put(const FragmentEvidence& evidence) {
    put<std::uint64_t>(evidence.peaks);
    put<std::uint64_t>(evidence.explained.size());
    for (const ExplainedPeak& peak : evidence.explained) {
      put<double>(peak.mz);
      put<double>(peak.intensity);
      put(peak.fragment);
      put(peak.loss);
      put<double>(peak.ppm);
      put<double>(peak.mDa);
    }
    put<double>(evidence.explainedIntensity);
    put<double>(evidence.score);
  }
  void put(const Candidate& c) {
    put(c.formula);
    put(c.ion);
    put<std::int32_t>(c.charge);
    put(std::string_view(c.adduct));
    for (const double value : {c.mass, c.mz, c.ppm, c.mDa, c.rdb}) put<double>(value);
    for (const bool passed : c.rules.passed) put<std::uint8_t>(passed);
    put(c.isotopeScore);
    put(c.score);
    put(c.share);
    put(c.fragments);
  }

 private:
  std::string& out_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool done() const { return ok_ && bytes_.empty(); }
  bool ok() const { return ok_; }

  template <typename T>
  requires std::is_arithmetic_v<T> T get() {
    T value{};
    if (bytes_.size() < sizeof(T)) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_.data(), sizeof(T));
    bytes_.remove_prefix(sizeof(T));
    return value;
  }
  // A length, refused when it could not fit in what is left (each item takes a byte or more).
  std::size_t length() {
    const std::uint64_t n = get<std::uint64_t>();
    if (n > bytes_.size()) ok_ = false;
    return ok_ ? static_cast<std::size_t>(n) : 0;
  }
  std::string text() {
    const std::size_t n = length();
    std::string out(bytes_.substr(0, n));
    bytes_.remove_prefix(n);
    return out;
  }
  bool flag() {
    const std::uint8_t value = get<std::uint8_t>();
    if (value > 1) ok_ = false;
    return value == 1;
  }
  Formula formula() {
    Formula::Counts counts(length());
    for (auto& [symbol, count] : counts) {
      symbol = text();
      count = get<std::int64_t>();
    }
    return Formula::FromCounts(std::move(counts));
  }
  std::optional<double> number() {
    if (!flag()) return std::nullopt;
    return get<double>();
  }
  Adduct adduct() {
    Adduct a;
    a.text = text();
    a.multiplier = get<std::int32_t>();
    a.change = formula();
    a.charge = get<std::int32_t>();
    a.changeMass = get<double>();
    a.radical = flag();
    return a;
  }
  FragmentEvidence fragments() {
    FragmentEvidence f;
    f.peaks = static_cast<std::size_t>(get<std::uint64_t>());
    f.explained.resize(length());
    for (ExplainedPeak& peak : f.explained) {
      peak.mz = get<double>();
      peak.intensity = get<double>();
      peak.fragment = formula();
      peak.loss = formula();
      peak.ppm = get<double>();
      peak.mDa = get<double>();
      if (!ok_) break;
    }
    f.explainedIntensity = get<double>();
    f.score = get<double>();
    return f;
  }
  Candidate candidate() {
    Candidate c;
    c.formula = formula();
    c.ion = formula();
    c.charge = get<std::int32_t>();
    c.adduct = text();
    for (double* value : {&c.mass, &c.mz, &c.ppm, &c.mDa, &c.rdb}) *value = get<double>();
    for (bool& passed : c.rules.passed) passed = flag();
    c.isotopeScore = number();
    c.score = number();
    c.share = number();
    if (flag()) c.fragments = fragments();
    return c;
  }

 private:
  std::string_view bytes_;
  bool ok_ = true;
};

}  // namespace

void EncodeQueryResult(std::string& out, const FindQuery& query, const QueryResult& result) {
  Writer w(out);
  w.put<std::uint32_t>(kMark);
  w.put<double>(query.mz);
  w.put(std::string_view(query.label));
  w.put<std::uint64_t>(query.adducts.size());
  for (const Adduct& adduct : query.adducts) w.put(adduct);
  w.put<std::uint64_t>(result.lists.size());
  for (const CandidateList& list : result.lists) {
    w.put(list.adduct);
    w.put<std::uint64_t>(list.candidates.size());
    for (const Candidate& c : list.candidates) w.put(c);
    w.put<std::uint8_t>(list.overflowed);
    w.put(std::string_view(list.partnerIons));
  }
  w.put(std::string_view(result.elementHints));
  w.put(std::string_view(result.clusterWarning));
  w.put(std::string_view(result.fitFlags));
}

bool DecodeQueryResult(std::string_view bytes, FindQuery& query, QueryResult& result) {
  Reader r(bytes);
  if (r.get<std::uint32_t>() != kMark) return false;
  query.mz = r.get<double>();
  query.label = r.text();
  query.adducts.resize(r.length());
  for (Adduct& adduct : query.adducts) {
    adduct = r.adduct();
    if (!r.ok()) return false;
  }
  result.lists.resize(r.length());
  for (CandidateList& list : result.lists) {
    list.adduct = r.adduct();
    list.candidates.resize(r.length());
    for (Candidate& c : list.candidates) {
      c = r.candidate();
      if (!r.ok()) return false;
    }
    list.overflowed = r.flag();
    list.partnerIons = r.text();
  }
  result.elementHints = r.text();
  result.clusterWarning = r.text();
  result.fitFlags = r.text();
  return r.done();
}

}  // namespace formivex
