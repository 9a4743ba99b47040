// libFuzzer target: the number grammar of the calculator's fields. Promises checked: the value
// is always finite, `used` never passes the text, a whole text is used whole, and the part that
// was used reads back to the same value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/TextNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto real = formivex::ParseRealText(text);
  const auto whole = formivex::ParseIntegerText(text);
  if (!std::isfinite(real.value)) std::abort();
  if (real.used > text.size() || whole.used > text.size()) std::abort();
  if (real.whole != (real.used == text.size() && real.used > 0)) std::abort();
  if (whole.whole != (whole.used == text.size() && whole.used > 0)) std::abort();
  const auto realAgain = formivex::ParseRealText(text.substr(0, real.used));
  if (realAgain.value != real.value || realAgain.saturated != real.saturated) std::abort();
  const auto wholeAgain = formivex::ParseIntegerText(text.substr(0, whole.used));
  if (wholeAgain.value != whole.value || wholeAgain.saturated != whole.saturated) std::abort();
  if (real.saturated && std::fabs(real.value) != 1.7976931348623157e308) std::abort();
  return 0;
}
