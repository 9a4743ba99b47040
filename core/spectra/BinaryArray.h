#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formivex {

/// How the numbers of an mzML binaryDataArray (or mzXML peaks) are stored, as their cvParams
/// (PSI-MS controlled vocabulary) or attributes say.
struct ArrayEncoding {
  enum class Type { Float32, Float64, Int32, Int64 };
  /// MS:1000576 no compression, MS:1000574 zlib, MS:1002312/3/4 MS-Numpress linear, pic, slof,
  /// MS:1002746/7/8 the same followed by zlib.
  enum class Numpress { None, Linear, Pic, Slof };
  Type type = Type::Float64;  ///< ignored with Numpress, which stores doubles its own way
  bool zlib = false;
  Numpress numpress = Numpress::None;
  bool bigEndian = false;  ///< mzXML byteOrder="network"; mzML arrays are little-endian
  std::string unknown;     ///< a compression this reader does not know, by its name; else ""
};

/// The numbers of one array: base64 text decoded, inflated (zlib) and read as the encoding
/// says (Numpress.h), at most `maxValues` of them. On a fault `values` is empty
/// and `error` says what is wrong: damaged base64, a damaged zlib stream, a Numpress block the
/// library refuses, a byte count that is not a whole number of values, too many values, an
/// unknown compression. Never throws.
struct DecodedArray {
  std::vector<double> values;
  std::string error;
};
DecodedArray DecodeBinaryArray(std::string_view base64, const ArrayEncoding& encoding,
                               std::size_t maxValues);

/// `bytes` inflated from a zlib stream (RFC 1950) into `out`, at most `maxBytes`; "" or what is
/// wrong ("a damaged zlib stream (invalid distance too far back)", "more than N bytes").
std::string InflateZlib(const std::vector<std::uint8_t>& bytes, std::size_t maxBytes,
                        std::vector<std::uint8_t>& out);

}  // namespace formivex
