#include <gtest/gtest.h>

#include "scoring/FragmentElementHints.h"

namespace formivex {
namespace {

TEST(FragmentElementHints, NoPeaksSayNothing) {
  EXPECT_EQ(ReadFragmentElementHints({}, 212.0578, 1).text(), "");
}

}  // namespace
}  // namespace formivex
