#include "cli/ResultWriter.h"

#include "cli/CliOutput.h"
#include "report/ReportLines.h"

namespace formivex::cli {

ResultWriter::ResultWriter(std::ostream& out, OutputFormat format, const ResultHead& head)
    : out_(out), format_(format), formulaWidth_(head.formulaWidth) {
  switch (format_) {
    case OutputFormat::Json:
      out_ << JsonHead(head.searched, head.hits);
      break;
    case OutputFormat::Csv:
      out_ << CsvHead();
      break;
    case OutputFormat::Tsv:  // --mass offers no tsv: its report
    case OutputFormat::Report:
      out_ << ReportText(head.reportHeadLines);
      break;
  }
}

void ResultWriter::write(const RowCells& row) {
  switch (format_) {
    case OutputFormat::Json:
      out_ << JsonRow(row, first_);
      break;
    case OutputFormat::Csv:
      out_ << CsvRow(row);
      break;
    case OutputFormat::Tsv:  // --mass offers no tsv: its report
    case OutputFormat::Report:
      line_ = ReportRowLine(row, formulaWidth_);
      line_ += '\n';
      out_ << line_;
      break;
  }
  first_ = false;
}

void ResultWriter::finish() {
  if (format_ == OutputFormat::Json) out_ << kJsonTail;
}

}  // namespace formivex::cli
