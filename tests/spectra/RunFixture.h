// Small mzML and mzXML texts made in the tests: scans with arrays in any encoding, so that every
// encoding and every kind of damage can be shown on a file of a few lines.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <libmsnumpress/MSNumpress.hpp>
#include <string>
#include <vector>

#include "spectra/Base64.h"

namespace formivex::test {

// How an array is written: the cvParams of its encoding and how its bytes are made.
enum class Encoding { Float64, Float32, Float64Zlib, Linear, Pic, Slof, LinearZlib };

// compressBound gives the worst-case size and compress writes the real one back into `size`;
// without the resize, the unused tail would be encoded into the array as well.
inline std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(bytes.size());
  std::vector<std::uint8_t> out(size);
  compress(out.data(), &size, bytes.data(), bytes.size());
  out.resize(size);
  return out;
}

// Gives the raw array bytes before base64. The float forms copy the host's byte order, which is
// the order mzML asks for on a little-endian machine. The Numpress forms round, so values read
// back from them need a tolerance.
inline std::vector<std::uint8_t> Bytes(const std::vector<double>& values, Encoding e) {
  namespace np = ms::numpress::MSNumpress;
  std::vector<std::uint8_t> bytes;
  switch (e) {
    case Encoding::Float32:
      for (const double v : values) {
        // Narrowing loses digits: a value such as 195.0877 comes back as the nearest float, so a
        // test must compare with the float or allow for the difference.
        const float f = static_cast<float>(v);
        std::uint8_t b[4];
        std::memcpy(b, &f, 4);
        bytes.insert(bytes.end(), b, b + 4);
      }
      return bytes;
    case Encoding::Float64:
    case Encoding::Float64Zlib:
      for (const double v : values) {
        std::uint8_t b[8];
        std::memcpy(b, &v, 8);
        bytes.insert(bytes.end(), b, b + 8);
      }
      return e == Encoding::Float64Zlib ? Zlib(bytes) : bytes;
    case Encoding::Linear:
    case Encoding::LinearZlib:
      np::encodeLinear(values, bytes, np::optimalLinearFixedPoint(values.data(), values.size()));
      return e == Encoding::LinearZlib ? Zlib(bytes) : bytes;
    case Encoding::Pic:
      np::encodePic(values, bytes);
      return bytes;
    case Encoding::Slof:
      np::encodeSlof(values, bytes, np::optimalSlofFixedPoint(values.data(), values.size()));
      return bytes;
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return bytes;
}

// Must stay in step with Bytes: the terms written here tell a reader how to undo what Bytes did,
// so a new Encoding needs a case in both. The Numpress forms state no float width, and LinearZlib
// is one combined term instead of two.
inline std::string EncodingParams(Encoding e) {
  switch (e) {
    case Encoding::Float32:
      return R"(<cvParam accession="MS:1000521" name="32-bit float"/><cvParam accession="MS:1000576" name="no compression"/>)";
    case Encoding::Float64:
      return R"(<cvParam accession="MS:1000523" name="64-bit float"/><cvParam accession="MS:1000576" name="no compression"/>)";
    case Encoding::Float64Zlib:
      return R"(<cvParam accession="MS:1000523" name="64-bit float"/><cvParam accession="MS:1000574" name="zlib compression"/>)";
    case Encoding::Linear:
      return R"(<cvParam accession="MS:1002312" name="MS-Numpress linear prediction compression"/>)";
    case Encoding::Pic:
      return R"(<cvParam accession="MS:1002313" name="MS-Numpress positive integer compression"/>)";
    case Encoding::Slof:
      return R"(<cvParam accession="MS:1002314" name="MS-Numpress short logged float compression"/>)";
    case Encoding::LinearZlib:
      return R"(<cvParam accession="MS:1002746" name="MS-Numpress linear prediction compression followed by zlib compression"/>)";
  }
  return {};
}

// One spectrum of a hand-made run.
struct FixtureScan {
  int msLevel = 1;
  bool negative = false;
  // Written with the unit minute, so 1.0 stands for 60 seconds.
  double rtMinutes = 1.0;
  // The length of mz becomes defaultArrayLength; an intensity array of another length makes a scan
  // whose arrays disagree.
  std::vector<double> mz, intensity;
  // The defaults differ in width, so a plain scan already needs both float sizes read.
  Encoding mzEncoding = Encoding::Float64, intensityEncoding = Encoding::Float32;
  double precursorMz = 0;  // MS2: 0 writes no precursor
  // 0 writes no charge state; another value is written only along with a precursor.
  int charge = 0;
  std::string mzText;  // replaces the m/z array's base64 when set (damage)
  std::string extra;   // more text inside <spectrum>, before the arrays
};

// `replaced` takes the place of the base64 text, while the encoding's terms stay those of `e` and
// encodedLength is counted from the text really written. Damage given this way therefore sits in
// the data alone, not in a wrong length.
inline std::string ArrayXml(const std::vector<double>& values, Encoding e, const char* kind,
                            const std::string& replaced) {
  const std::vector<std::uint8_t> bytes = Bytes(values, e);
  const std::string text = replaced.empty() ? EncodeBase64(bytes.data(), bytes.size()) : replaced;
  return "<binaryDataArray encodedLength=\"" + std::to_string(text.size()) + "\">" +
         EncodingParams(e) + kind + "<binary>" + text + "</binary></binaryDataArray>\n";
}

// An mzML run of `scans`, ids "scan=1", "scan=2", ...; `indexed` wraps it in indexedmzML.
inline std::string MakeMzml(const std::vector<FixtureScan>& scans, bool indexed = false) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  if (indexed) out += "<indexedmzML xmlns=\"http://psi.hupo.org/ms/mzml\">\n";
  out += "<mzML xmlns=\"http://psi.hupo.org/ms/mzml\" version=\"1.1.0\">\n<run id=\"r\">\n";
  out += "<spectrumList count=\"" + std::to_string(scans.size()) + "\">\n";
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const FixtureScan& s = scans[i];
    // The index counts from 0 and the scan number from 1, so the first spectrum is index 0 with
    // scan=1.
    out += "<spectrum index=\"" + std::to_string(i) +
           "\" id=\"controllerType=0 scan=" + std::to_string(i + 1) + "\" defaultArrayLength=\"" +
           std::to_string(s.mz.size()) + "\">\n";
    out += "<cvParam accession=\"MS:1000511\" name=\"ms level\" value=\"" +
           std::to_string(s.msLevel) + "\"/>\n";
    out += s.negative ? "<cvParam accession=\"MS:1000129\" name=\"negative scan\"/>\n"
                      : "<cvParam accession=\"MS:1000130\" name=\"positive scan\"/>\n";
    out += "<cvParam accession=\"MS:1000127\" name=\"centroid spectrum\"/>\n";
    // std::to_string writes six decimals, for the time here and the precursor m/z below:
    // 195.08771234 would be written as 195.087712.
    out +=
        "<scanList count=\"1\"><scan><cvParam accession=\"MS:1000016\" name=\"scan start "
        "time\" value=\"" +
        std::to_string(s.rtMinutes) +
        "\" unitAccession=\"UO:0000031\" unitName=\"minute\"/></scan></scanList>\n";
    // Depends on the m/z alone, not on msLevel, so an MS2 scan without a precursor can be made by
    // leaving precursorMz at 0.
    if (s.precursorMz > 0) {
      out +=
          "<precursorList count=\"1\"><precursor><selectedIonList count=\"1\"><selectedIon>"
          "<cvParam accession=\"MS:1000744\" name=\"selected ion m/z\" value=\"" +
          std::to_string(s.precursorMz) + "\"/>";
      if (s.charge)
        out += "<cvParam accession=\"MS:1000041\" name=\"charge state\" value=\"" +
               std::to_string(s.charge) + "\"/>";
      out += "</selectedIon></selectedIonList></precursor></precursorList>\n";
    }
    // Placed after the standard terms and the precursor, so `extra` can add to or repeat what is
    // already stated before the arrays begin.
    out += s.extra;
    out += "<binaryDataArrayList count=\"2\">\n";
    out += ArrayXml(s.mz, s.mzEncoding, "<cvParam accession=\"MS:1000514\" name=\"m/z array\"/>",
                    s.mzText);
    out += ArrayXml(s.intensity, s.intensityEncoding,
                    "<cvParam accession=\"MS:1000515\" name=\"intensity array\"/>", "");
    out += "</binaryDataArrayList>\n</spectrum>\n";
  }
  out += "</spectrumList>\n</run>\n</mzML>\n";
  // The index is empty and holds no offsets, so an indexed run still has to be read through its
  // spectra.
  if (indexed)
    out += "<indexList count=\"1\"><index name=\"spectrum\"></index></indexList>\n</indexedmzML>\n";
  return out;
}

}  // namespace formivex::test
