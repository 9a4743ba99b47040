#pragma once

#include <string>
#include <string_view>

#include "finder/FormulaFinder.h"

namespace formivex {

/// A query and its result as bytes, to be kept out of memory (a long run's results in a
/// temporary file) and read back exactly: every count, text and number as it was. The bytes are
/// this build's own (native byte order and sizes), not a file format to exchange.
void EncodeQueryResult(std::string& out, const FindQuery& query, const QueryResult& result);

/// Reads back what EncodeQueryResult wrote; false, with `query` and `result` unspecified, when
/// `bytes` are cut short or hold anything else.
bool DecodeQueryResult(std::string_view bytes, FindQuery& query, QueryResult& result);

}  // namespace formivex
