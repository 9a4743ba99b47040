/*
 * Turns the base64 text of one array into doubles in up to three stages: base64 to bytes, an
 * optional zlib inflation, then either a Numpress block or fixed-width numbers in the stated byte
 * order. Each stage reports a fault as a non-empty string, and the first one ends the work. The
 * caller's value limit is turned into a byte limit for the inflation, so a short compressed text
 * cannot grow without bound.
 */
#include "spectra/BinaryArray.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "spectra/Base64.h"
#include "spectra/Numpress.h"
#include "text/QuotedField.h"

namespace formivex {
namespace {

std::size_t ValueBytes(ArrayEncoding::Type type) {
  switch (type) {
    case ArrayEncoding::Type::Float32:
    case ArrayEncoding::Type::Int32:
      return 4;
    case ArrayEncoding::Type::Float64:
    case ArrayEncoding::Type::Int64:
      break;
  }
  return 8;
}

template <typename Unsigned>
Unsigned Load(const std::uint8_t* at, bool bigEndian) {
  Unsigned value;
  // Copying avoids a misaligned read, since the bytes carry no alignment for the wider type. The
  // swap below happens just when the order of the data differs from that of the machine.
  std::memcpy(&value, at, sizeof value);
  if ((std::endian::native == std::endian::big) != bigEndian) {
    if constexpr (sizeof value == 4)
      value = __builtin_bswap32(value);
    else
      value = __builtin_bswap64(value);
  }
  return value;
}

double ValueAt(const std::uint8_t* at, const ArrayEncoding& encoding) {
  switch (encoding.type) {
    case ArrayEncoding::Type::Float32:
      return std::bit_cast<float>(Load<std::uint32_t>(at, encoding.bigEndian));
    case ArrayEncoding::Type::Float64:
      return std::bit_cast<double>(Load<std::uint64_t>(at, encoding.bigEndian));
    case ArrayEncoding::Type::Int32:
      return static_cast<std::int32_t>(Load<std::uint32_t>(at, encoding.bigEndian));
    case ArrayEncoding::Type::Int64:
      // A double holds whole numbers exactly up to 2^53; larger ones are rounded here.
      return static_cast<double>(
          static_cast<std::int64_t>(Load<std::uint64_t>(at, encoding.bigEndian)));
  }
  return 0.0;
}

}  // namespace

std::string InflateZlib(const std::vector<std::uint8_t>& bytes, std::size_t maxBytes,
                        std::vector<std::uint8_t>& out) {
  out.clear();
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return "zlib cannot start";
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  // The first guess is four times the input, at least 4096 bytes, but not above the limit; the
  // loop doubles it when it fills up. 10,000 bytes in start with 40,000 out, then 80,000.
  std::size_t size = std::min<std::size_t>(maxBytes, std::max<std::size_t>(bytes.size() * 4, 4096));
  int status = Z_OK;
  while (true) {
    // Resizing may move the buffer, so the output pointer is set again in each round, just after
    // the bytes already written.
    const std::size_t done = stream.total_out;
    out.resize(size);
    stream.next_out = out.data() + done;
    stream.avail_out = static_cast<uInt>(size - done);
    status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the stream is cut short
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    if (stream.avail_out == 0) {
      if (size >= maxBytes) {
        // Set by hand, so that the code after the loop reports the limit and not a damaged stream.
        status = Z_MEM_ERROR;
        break;
      }
      size = std::min(maxBytes, size * 2);
    }
  }
  const std::size_t total = stream.total_out;
  const char* message = stream.msg;
  inflateEnd(&stream);
  if (status == Z_STREAM_END) {
    if (stream.avail_in != 0) {
      out.clear();
      return "bytes after the end of the zlib stream";
    }
    // The buffer was sized by guess; this cuts it to the bytes really written.
    out.resize(total);
    return {};
  }
  out.clear();
  if (status == Z_MEM_ERROR) return "more than " + std::to_string(maxBytes) + " bytes inflated";
  if (status == Z_BUF_ERROR) return "a zlib stream cut short";
  return std::string("a damaged zlib stream (") + (message ? message : "unknown fault") + ")";
}

DecodedArray DecodeBinaryArray(std::string_view base64, const ArrayEncoding& encoding,
                               std::size_t maxValues) {
  DecodedArray result;
  if (!encoding.unknown.empty()) {
    result.error = "unknown compression " + QuotedField(encoding.unknown);
    return result;
  }
  std::vector<std::uint8_t> bytes;
  if (std::string error = DecodeBase64(base64, bytes); !error.empty()) {
    result.error = "damaged base64: " + error;
    return result;
  }
  const bool numpress = encoding.numpress != ArrayEncoding::Numpress::None;
  if (encoding.zlib) {
    std::vector<std::uint8_t> inflated;
    // Numpress needs at most 8 bytes a value and its header; plain arrays their value size.
    const std::size_t maxBytes = maxValues * 8 + 16;
    if (std::string error = InflateZlib(bytes, maxBytes, inflated); !error.empty()) {
      result.error = error;
      return result;
    }
    bytes = std::move(inflated);
  }
  if (numpress) {
    const NumpressKind kind =
        encoding.numpress == ArrayEncoding::Numpress::Linear ? NumpressKind::Linear
        : encoding.numpress == ArrayEncoding::Numpress::Pic  ? NumpressKind::Pic
                                                             : NumpressKind::Slof;
    if (std::string error = DecodeNumpress(bytes, kind, maxValues, result.values); !error.empty())
      result.error = "a damaged Numpress block (" + error + ")";
  } else {
    const std::size_t size = ValueBytes(encoding.type);
    if (bytes.size() % size != 0) {
      result.error = std::to_string(bytes.size()) + " bytes, not a whole number of " +
                     std::to_string(size) + "-byte values";
      return result;
    }
    // The inflation limit allows 8 bytes a value, so it does not bound 4-byte types tightly: with
    // maxValues 1000 it lets 8016 bytes through, which is 2004 floats. The count is therefore
    // checked here as well.
    if (bytes.size() / size > maxValues) {
      result.error = "more than " + std::to_string(maxValues) + " values";
      return result;
    }
    result.values.resize(bytes.size() / size);
    for (std::size_t i = 0; i < result.values.size(); ++i)
      result.values[i] = ValueAt(bytes.data() + i * size, encoding);
  }
  return result;
}

}  // namespace formivex
