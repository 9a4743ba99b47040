#include "elements/CatalogueReader.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "text/QuotedField.h"
#include "text/StrictNumber.h"
#include "text/TextNumber.h"

namespace formivex {
namespace {

constexpr int kEnd = -1;

// Characters come from a source that reads like a text-mode stream: a CR directly before an LF
// is dropped, and so is the UTF-8 byte order mark that some editors put at the start of a file.
// Both sources offer Peek() and Get(), returning kEnd at the end.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class TextSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  }
  int Peek() const {
    if (pos_ >= text_.size()) return kEnd;
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') return '\n';
    return static_cast<unsigned char>(text_[pos_]);
  }
  int Get() {
    const int c = Peek();
    if (c == kEnd) return kEnd;
    pos_ += text_[pos_] == '\r' && c == '\n' ? 2 : 1;
    return c;
  }
  bool Failed() const { return false; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

class FileSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {
    Fill(kByteOrderMark.size());
    if (std::string_view(buffer_.get(), len_).starts_with(kByteOrderMark)) {
      pos_ = kByteOrderMark.size();
    }
  }
  int Peek() {
    Fill(2);
    if (pos_ >= len_) return kEnd;
    if (buffer_[pos_] == '\r' && pos_ + 1 < len_ && buffer_[pos_ + 1] == '\n') return '\n';
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  int Get() {
    const int c = Peek();
    if (c == kEnd) return kEnd;
    pos_ += buffer_[pos_] == '\r' && c == '\n' ? 2 : 1;
    return c;
  }
  bool Failed() const { return failed_; }

 private:
  // Makes at least n characters available unless the file ends first.
  void Fill(std::size_t n) {
    if (len_ - pos_ >= n || ended_) return;
    std::memmove(buffer_.get(), buffer_.get() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    while (len_ < n && !ended_) {
      const std::size_t got = std::fread(buffer_.get() + len_, 1, kSize - len_, file_);
      len_ += got;
      if (got == 0) {
        ended_ = true;
        failed_ = std::ferror(file_) != 0;
      }
    }
  }

  static constexpr std::size_t kSize = 1 << 16;
  std::FILE* file_;
  std::unique_ptr<char[]> buffer_{new char[kSize]};  // not zeroed: only read after fread
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// from_chars takes no leading "+"; drop one only when a digit or point follows it.
std::string_view WithoutPlus(std::string_view token) {
  if (token.size() > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+') {
    return token.substr(1);
  }
  return token;
}

enum class NumberFault { kNone, kNotNumber, kOutOfRange };

NumberFault ReadWhole(std::string_view token, std::int32_t& value) {
  const std::string_view digits = WithoutPlus(token);
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range && ptr == digits.data() + digits.size()) {
    return NumberFault::kOutOfRange;
  }
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return NumberFault::kNotNumber;
  return NumberFault::kNone;
}

NumberFault ReadDecimal(std::string_view token, double& value) {
  const DecimalField read = ReadDecimalField(token);
  if (read.fault == DecimalFault::NotNumber) return NumberFault::kNotNumber;
  if (read.fault != DecimalFault::None) return NumberFault::kOutOfRange;
  value = read.value;
  return NumberFault::kNone;
}

// Tokens longer than this are not kept whole: no field of a well-formed entry comes near it.
constexpr std::size_t kTokenKeep = 64;

template <typename Source>
class EntryParser {
 public:
  explicit EntryParser(Source& source) : source_(source) {}

  CatalogueEntries Run() {
    CatalogueEntries result;
    while (source_.Peek() == ';') SkipLine();
    for (int index = 0; index < kCatalogueEntryCount; ++index) {
      entries_ = index;
      CatalogueEntry entry;
      std::string fault = ReadEntry(entry);
      if (!fault.empty()) {
        result.error = fault;
        break;
      }
      SkipLine();
      result.entries.push_back(std::move(entry));
    }
    return result;
  }

 private:
  // Reads the five fields of one entry, or tells what is wrong with them.
  std::string ReadEntry(CatalogueEntry& entry) {
    std::string token;
    if (!NextToken(token, "atomic weight")) return fault_;
    if (!Whole(token, "atomic weight", entry.atomicWeight)) return fault_;
    if (!NextToken(token, "symbol")) return fault_;
    if (token.size() > kCatalogueSymbolLimit) {
      return At() + "the symbol " + QuotedField(token) + " is longer than 7 characters";
    }
    for (const char c : token) {
      if (IsControl(static_cast<unsigned char>(c))) {
        return At() + "the symbol " + QuotedField(token) + " contains a control character";
      }
    }
    entry.symbol = token;
    if (!NextToken(token, "exact mass")) return fault_;
    if (!Decimal(token, "exact mass", entry.exactMass)) return fault_;
    if (!NextToken(token, "relative abundance")) return fault_;
    if (!Decimal(token, "relative abundance", entry.relativeAbundance)) return fault_;
    if (!NextToken(token, "valence")) return fault_;
    if (!Whole(token, "valence", entry.valence)) return fault_;
    return {};
  }

  bool NextToken(std::string& token, const char* field) {
    token.clear();
    while (IsSpace(source_.Peek())) Advance();
    if (source_.Peek() == kEnd) {
      fault_ = Ended(field);
      return false;
    }
    bool cut = false;
    while (source_.Peek() != kEnd && !IsSpace(source_.Peek())) {
      const int c = Advance();
      if (token.size() < kTokenKeep)
        token += static_cast<char>(c);
      else
        cut = true;
    }
    if (cut) token += "...";  // keeps an over-long token from passing as a number or a symbol
    return true;
  }

  bool Whole(const std::string& token, const char* field, std::int32_t& value) {
    switch (ReadWhole(token, value)) {
      case NumberFault::kNone:
        return true;
      case NumberFault::kNotNumber:
        fault_ = At() + "the " + field + " " + QuotedField(token) + " is not a whole number";
        return false;
      case NumberFault::kOutOfRange:
        fault_ = At() + "the " + field + " " + QuotedField(token) + " is out of range";
        return false;
    }
    return false;
  }

  bool Decimal(const std::string& token, const char* field, double& value) {
    switch (ReadDecimal(token, value)) {
      case NumberFault::kNone:
        return true;
      case NumberFault::kNotNumber:
        fault_ = At() + "the " + field + " " + QuotedField(token) + " is not a number";
        return false;
      case NumberFault::kOutOfRange:
        fault_ = At() + "the " + field + " " + QuotedField(token) + " is out of range";
        return false;
    }
    return false;
  }

  std::string Ended(const char* field) {
    if (std::string_view(field) == "atomic weight") {
      const char* hint = loneCarriageReturns_ && line_ == 1
                             ? " (its lines seem to end in CR alone; save it with LF or CR LF "
                               "line ends)"
                             : "";
      return At() + "the file ends after " + std::to_string(entries_) + " entries; " +
             std::to_string(kCatalogueEntryCount) + " are expected" + hint;
    }
    return At() + "the file ends before the " + field + " of entry " + std::to_string(entries_ + 1);
  }

  std::string At() const { return "line " + std::to_string(line_) + ": "; }

  int Advance() {
    const int c = source_.Get();
    if (c == '\n') ++line_;
    if (c == '\r') loneCarriageReturns_ = true;  // a CR LF pair comes as one '\n'
    return c;
  }

  // Skips the rest of the line, its line feed included, whatever its length.
  void SkipLine() {
    for (int c = Advance(); c != kEnd && c != '\n'; c = Advance()) {
    }
  }

  Source& source_;
  std::string fault_;
  int line_ = 1;
  int entries_ = 0;  // complete entries before the one being read
  bool loneCarriageReturns_ = false;
};

template <typename Source>
CatalogueEntries ParseEntries(Source& source) {
  EntryParser<Source> parser(source);
  return parser.Run();
}

template <typename Source>
CatalogueComments ParseComments(Source& source) {
  CatalogueComments result;
  while (source.Peek() == ';') {
    std::string line;
    for (int c = source.Get(); c != kEnd && c != '\n'; c = source.Get()) {
      line += static_cast<char>(c);
    }
    result.lines.push_back(std::move(line));
  }
  return result;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle OpenForReading(const std::filesystem::path& path, std::string& error) {
  // fopen opens a folder for reading on Linux; its first read fails with EISDIR.
  std::error_code folderError;
  if (std::filesystem::is_directory(path, folderError)) {
    error = "cannot read " + path.string() + ": it is a folder";
    return FileHandle(nullptr);
  }
  errno = 0;
  FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    const int code = errno;
    error = "cannot open " + path.string() + ": " +
            (code != 0 ? std::generic_category().message(code) : std::string("unknown error"));
  }
  return file;
}

std::string InFile(const std::filesystem::path& path, const std::string& fault) {
  return fault.empty() ? fault : path.string() + ", " + fault;
}

}  // namespace

CatalogueComments ParseCatalogueComments(std::string_view text) {
  TextSource source(text);
  return ParseComments(source);
}

CatalogueEntries ParseCatalogueEntries(std::string_view text) {
  TextSource source(text);
  return ParseEntries(source);
}

CatalogueComments ReadCatalogueComments(const std::filesystem::path& path) {
  CatalogueComments result;
  FileHandle file = OpenForReading(path, result.error);
  if (!file) return result;
  FileSource source(file.get());
  result = ParseComments(source);
  if (source.Failed()) result.error = "cannot read " + path.string();
  return result;
}

CatalogueEntries ReadCatalogueEntries(const std::filesystem::path& path) {
  CatalogueEntries result;
  FileHandle file = OpenForReading(path, result.error);
  if (!file) return result;
  FileSource source(file.get());
  result = ParseEntries(source);
  if (source.Failed()) {
    result.error = "cannot read " + path.string() + " after " +
                   std::to_string(result.entries.size()) + " entries";
  } else {
    result.error = InFile(path, result.error);
  }
  return result;
}

}  // namespace formivex
