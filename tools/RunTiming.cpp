// run_timing: the timing of the LC-MS run reader on a large file, for scripts/run-timing.sh.
//   run_timing make SAMPLE OUT.mzML MEGABYTES  repeats SAMPLE's spectra (mzML, also .gz), each
//                                              repetition later in retention time and scan
//                                              number, until OUT holds MEGABYTES
//   run_timing bare FILE                       expat alone: parses FILE with no handlers
//   run_timing read FILE                       SpectrumFileReader: every precursor record
// bare and read print "MB/s" and what they counted on standard output.
#include <expat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "spectra/SpectrumFileReader.h"
#include "spectra/SpectrumInput.h"
#include "text/StrictNumber.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Inflated(const char* path) {
  std::ifstream in(path, std::ios::binary);
  formivex::SpectrumInput input(in);
  std::ostringstream text;
  text << &input;
  return text.str();
}

// `block` with its scan start time moved by `minutes` and its scan numbers by `scans`.
std::string Shifted(const std::string& block, double minutes, long long scans) {
  std::string out;
  const std::string time = "accession=\"MS:1000016\"";
  const std::size_t param = block.find(time);
  const std::size_t value = param == std::string::npos ? param : block.find("value=\"", param);
  for (std::size_t i = 0; i < block.size();) {
    if (i == value + 7 && value != std::string::npos) {
      const std::size_t end = block.find('"', i);
      out += std::to_string(std::stod(block.substr(i, end - i)) + minutes);
      i = end;
      continue;
    }
    if (block.compare(i, 5, "scan=") == 0) {
      std::size_t end = i + 5;
      while (end < block.size() && std::isdigit(static_cast<unsigned char>(block[end]))) ++end;
      out += "scan=" + std::to_string(std::stoll(block.substr(i + 5, end - i - 5)) + scans);
      i = end;
      continue;
    }
    out += block[i++];
  }
  return out;
}

int Make(const char* sample, const char* outPath, long long megabytes) {
  const std::string text = Inflated(sample);
  const std::size_t first = text.find("<spectrum ");
  const std::size_t last = text.find("</spectrumList>");
  if (first == std::string::npos || last == std::string::npos) {
    std::cerr << "run_timing: " << sample << ": no spectrumList\n";
    return 1;
  }
  const std::string head = text.substr(0, first), body = text.substr(first, last - first);
  // Each repetition starts beyond the run's retention times and scan numbers.
  const double span = 1.1 * 60;    // minutes between repetitions, beyond any merge window
  const long long scans = 100000;  // scan numbers between repetitions
  std::ofstream out(outPath, std::ios::binary);
  out << head;
  const long long target = megabytes << 20;
  long long written = static_cast<long long>(head.size());
  for (long long rep = 0; written < target; ++rep) {
    const std::string block = Shifted(body, rep * span, rep * scans);
    out << block;
    written += static_cast<long long>(block.size());
  }
  out << "</spectrumList></run></mzML>\n";
  return out ? 0 : 1;
}

int Bare(const char* path) {
  std::ifstream in(path, std::ios::binary);
  XML_Parser parser = XML_ParserCreate(nullptr);
  std::vector<char> chunk(65536);
  std::size_t bytes = 0;
  const auto start = Clock::now();
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    bytes += got;
    if (XML_Parse(parser, chunk.data(), static_cast<int>(got), got == 0) == XML_STATUS_ERROR) {
      std::cerr << "run_timing: " << XML_ErrorString(XML_GetErrorCode(parser)) << "\n";
      return 1;
    }
    if (got == 0) break;
  }
  XML_Parse(parser, nullptr, 0, 1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  XML_ParserFree(parser);
  std::printf("bare expat parse: %.0f MB in %.2f s, %.0f MB/s\n", bytes / 1048576.0, seconds,
              bytes / 1048576.0 / seconds);
  return 0;
}

int Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const auto start = Clock::now();
  formivex::SpectrumFileReader reader(in, path);
  std::size_t records = 0, scans = 0;
  while (std::optional<formivex::SpectrumRecord> record = reader.next()) {
    ++records;
    scans += record->scans.size();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  in.clear();
  in.seekg(0, std::ios::end);
  const double megabytes = static_cast<double>(in.tellg()) / 1048576.0;
  std::printf(
      "run reader: %.0f MB in %.2f s, %.0f MB/s, %zu precursors of %zu MS/MS scans, %zu "
      "skipped\n",
      megabytes, seconds, megabytes / seconds, records, scans, reader.skippedCount());
  return reader.skippedCount() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 5) {
    const formivex::StrictInteger megabytes = formivex::ParseStrictInteger(argv[4]);
    if (!megabytes.value || *megabytes.value < 1) return 2;
    return Make(argv[2], argv[3], *megabytes.value);
  }
  if (mode == "bare" && argc == 3) return Bare(argv[2]);
  if (mode == "read" && argc == 3) return Read(argv[2]);
  std::cerr << "usage: run_timing make SAMPLE OUT.mzML MEGABYTES | bare FILE | read FILE\n";
  return 2;
}
