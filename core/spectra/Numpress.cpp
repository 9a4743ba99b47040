/*
 * Turns one compressed block into doubles, in one of three layouts picked by `kind`. Pic and
 * linear share the half-byte path: Integers calls ReadInteger repeatedly on one cursor, whose
 * position alone records what has been consumed. Slof reads two-byte numbers directly. Errors come
 * back as text, an empty string meaning success, and `values` is filled only after the block has
 * passed its checks.
 */
#include "spectra/Numpress.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace formivex {
namespace {

// Half-bytes of a block, high half of each byte first.
class HalfBytes {
 public:
  HalfBytes(const std::uint8_t* data, std::size_t size) : data_(data), count_(size * 2) {}
  bool done() const { return at_ >= count_; }
  std::size_t left() const { return count_ - at_; }
  std::uint32_t next() {
    const std::uint8_t byte = data_[at_ / 2];
    const std::uint32_t half = at_ % 2 == 0 ? byte >> 4 : byte & 0xf;
    ++at_;
    return half;
  }
  // Only a 0x0 half-byte is left: the padding of an odd count.
  bool onlyPadding() const { return left() == 1 && (data_[at_ / 2] & 0xf) == 0; }

 private:
  const std::uint8_t* data_;
  std::size_t count_;
  std::size_t at_ = 0;
};

// One integer as the half-bytes store it; false when the block ends inside it.
bool ReadInteger(HalfBytes& halves, std::int32_t& value) {
  // Worked example: half-bytes 6, 5, 1 give leading 6 and rest 2, so bits = 0x15 = 21. With 14,
  // 11, 14 the rest is again 2, bits = 0xEB, and the sign fill makes it -21. A lone 8 is zero.
  const std::uint32_t count = halves.next();
  const std::uint32_t leading = count <= 8 ? count : count - 8;
  const std::uint32_t rest = 8 - leading;
  // Checked before the loop because next() has no bounds check of its own.
  if (halves.left() < rest) return false;
  std::uint32_t bits = 0;
  for (std::uint32_t k = 0; k < rest; ++k) bits |= halves.next() << (4 * k);
  // Here leading is at least 1, so the shift is at most 28 and stays below the 32-bit width.
  if (count > 8) bits |= ~std::uint32_t{0} << (4 * rest);
  value = static_cast<std::int32_t>(bits);
  return true;
}

// Shifting in the most significant byte first gives the same result on any host byte order. The
// caller must supply 8 bytes.
double FixedPoint(const std::uint8_t* bytes) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | bytes[i];
  return std::bit_cast<double>(bits);
}

std::string Integers(HalfBytes& halves, std::size_t maxValues, std::vector<std::int64_t>& out) {
  while (!halves.done()) {
    // Tested before reading: a final 0x0 taken as a count would ask for eight more half-bytes and
    // report a cut block. A stored zero is 0x8, so it is not mistaken for padding.
    if (halves.onlyPadding()) break;
    std::int32_t value = 0;
    if (!ReadInteger(halves, value)) return "the block ends inside a number";
    if (out.size() >= maxValues) return "more than " + std::to_string(maxValues) + " values";
    out.push_back(value);
  }
  return {};
}

}  // namespace

std::string DecodeNumpress(const std::vector<std::uint8_t>& bytes, NumpressKind kind,
                           std::size_t maxValues, std::vector<double>& values) {
  values.clear();
  const auto fail = [&values](std::string what) {
    values.clear();
    return what;
  };
  if (bytes.empty()) return {};
  if (kind == NumpressKind::Pic) {
    HalfBytes halves(bytes.data(), bytes.size());
    std::vector<std::int64_t> counts;
    if (std::string error = Integers(halves, maxValues, counts); !error.empty()) return fail(error);
    values.reserve(counts.size());
    // ReadInteger returns signed 32-bit values, so a count with its top bit set arrives negative;
    // the cast restores it, -1 becoming 4294967295.
    for (const std::int64_t count : counts) {
      // Counts are stored unsigned.
      values.push_back(static_cast<double>(static_cast<std::uint32_t>(count)));
    }
    return {};
  }
  if (bytes.size() < 8) return fail("a block of " + std::to_string(bytes.size()) + " bytes");
  const double fixedPoint = FixedPoint(bytes.data());
  if (bytes.size() == 8) return {};  // the fixed point of no values
  // Both remaining kinds divide by this number.
  if (!std::isfinite(fixedPoint) || !(fixedPoint > 0))
    return fail("a fixed point that is not a number above 0");
  if (kind == NumpressKind::Slof) {
    if ((bytes.size() - 8) % 2 != 0) return fail("an odd number of bytes after the fixed point");
    const std::size_t count = (bytes.size() - 8) / 2;
    if (count > maxValues) return fail("more than " + std::to_string(maxValues) + " values");
    values.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned stored = bytes[8 + 2 * i] | (bytes[9 + 2 * i] << 8);
      values[i] = std::exp(stored / fixedPoint) - 1;
    }
    return {};
  }
  // Linear: the first two values whole, then differences from the linear prediction.
  std::vector<std::int64_t> ints;
  // A block of 12 bytes holds one whole value and is accepted; one of 14 bytes is refused, as two
  // bytes are left over.
  const std::size_t whole = std::min<std::size_t>(2, (bytes.size() - 8) / 4);
  if (8 + whole * 4 != bytes.size() && whole < 2)
    return fail("a block cut inside its first values");
  for (std::size_t i = 0; i < whole; ++i) {
    std::uint32_t bits = 0;
    for (int b = 3; b >= 0; --b)
      bits = (bits << 8) | bytes[8 + 4 * i + static_cast<std::size_t>(b)];
    ints.push_back(static_cast<std::int64_t>(bits));
  }
  // Must precede the subtraction below, which would wrap around if `maxValues` were smaller than
  // the values already read.
  if (whole > maxValues) return fail("more than " + std::to_string(maxValues) + " values");
  HalfBytes halves(bytes.data() + 16, bytes.size() > 16 ? bytes.size() - 16 : 0);
  std::vector<std::int64_t> differences;
  if (std::string error = Integers(halves, maxValues - ints.size(), differences); !error.empty())
    return fail(error);
  for (const std::int64_t difference : differences) {
    const std::size_t n = ints.size();
    // After 100 and 110, a difference of 3 gives 2 * 110 - 100 + 3 = 123. Differences exist only
    // past byte 16, so two earlier values are present.
    ints.push_back(2 * ints[n - 1] - ints[n - 2] + difference);
  }
  values.resize(ints.size());
  for (std::size_t i = 0; i < ints.size(); ++i)
    values[i] = static_cast<double>(ints[i]) / fixedPoint;
  return {};
}

}  // namespace formivex
