#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formivex {

/// MS-Numpress decoding (Teleman et al., "Numerical compression schemes for proteomics mass
/// spectrometry data", Mol. Cell. Proteomics 2014, 13:1537), as the format is described there
/// and in libmsnumpress's documentation; the tests check it against libmsnumpress's encoder.
/// Our own because formivex-cli is linked statically and Debian ships libmsnumpress only as a
/// shared library.
///   - integers are stored as half-bytes (high half first): a count c, then the integer's
///     remaining half-bytes, least significant first; c 0-8 stands for c leading 0x0
///     half-bytes, 9-15 for c-8 leading 0xF half-bytes;
///   - linear: an 8-byte fixed point (big-endian double), the first two values as 4-byte
///     little-endian integers, then each next integer as its difference from the linear
///     prediction 2·v[i-1] - v[i-2]; value = integer / fixed point;
///   - pic: each value a rounded count stored as an integer;
///   - slof: an 8-byte fixed point, then 2-byte little-endian s per value; value =
///     exp(s / fixed point) - 1.
/// Each gives "" or what is wrong ("the block ends inside a number", ...), `values` holding at
/// most `maxValues` numbers (empty on a fault).
enum class NumpressKind { Linear, Pic, Slof };
std::string DecodeNumpress(const std::vector<std::uint8_t>& bytes, NumpressKind kind,
                           std::size_t maxValues, std::vector<double>& values);

}  // namespace formivex
