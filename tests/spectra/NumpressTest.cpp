// Our MS-Numpress decoder against libmsnumpress on many generated arrays (differential), and on
// damaged blocks: a fault, never a crash or numbers beyond the cap.
#include <gtest/gtest.h>

#include <libmsnumpress/MSNumpress.hpp>
#include <random>

#include "spectra/Numpress.h"

namespace formivex {
namespace {

namespace np = ms::numpress::MSNumpress;

// Running sums with steps below 5 when mzLike, so the values never fall, as in an m/z array;
// otherwise independent values below 1e6, those at i = 0, 7, 14, ... scaled by 100 so that small
// and large intensities mix. A size of 0 gives an empty array.
std::vector<double> Generated(std::mt19937& random, std::size_t size, bool mzLike) {
  std::uniform_real_distribution<double> step(0.0, mzLike ? 5.0 : 1e6);
  std::vector<double> values;
  double mz = 50.0 + step(random);
  for (std::size_t i = 0; i < size; ++i) {
    mz += step(random);
    values.push_back(mzLike ? mz : step(random) * (i % 7 == 0 ? 100 : 1));
  }
  return values;
}

TEST(Numpress, DecodesAsLibmsnumpressDoes) {
  // The fixed seed repeats the same arrays on each run, so the round named in a failure can be run
  // again.
  std::mt19937 random(20140601);
  for (int round = 0; round < 300; ++round) {
    // Sizes cycle through 0 to 39, the empty array included; above round 200 they gain 3000, so
    // round 201 has 201 % 40 + 3000 = 3001 values.
    const std::size_t size = static_cast<std::size_t>(round % 40) + (round > 200 ? 3000 : 0);
    const std::vector<double> mz = Generated(random, size, true);
    const std::vector<double> intensity = Generated(random, size, false);
    struct Block {
      NumpressKind kind;
      std::vector<unsigned char> bytes;
      std::vector<double> expected;
    };
    std::vector<Block> blocks(3);
    blocks[0].kind = NumpressKind::Linear;
    // Encoding rounds, so the expected values are what the library decodes, not the generated
    // input.
    np::encodeLinear(mz, blocks[0].bytes, np::optimalLinearFixedPoint(mz.data(), mz.size()));
    np::decodeLinear(blocks[0].bytes, blocks[0].expected);
    blocks[1].kind = NumpressKind::Pic;
    np::encodePic(intensity, blocks[1].bytes);
    np::decodePic(blocks[1].bytes, blocks[1].expected);
    blocks[2].kind = NumpressKind::Slof;
    np::encodeSlof(intensity, blocks[2].bytes,
                   np::optimalSlofFixedPoint(intensity.data(), intensity.size()));
    np::decodeSlof(blocks[2].bytes, blocks[2].expected);
    for (const Block& block : blocks) {
      SCOPED_TRACE(testing::Message()
                   << "round " << round << " kind " << static_cast<int>(block.kind));
      std::vector<double> values;
      const std::vector<std::uint8_t> bytes(block.bytes.begin(), block.bytes.end());
      EXPECT_EQ(DecodeNumpress(bytes, block.kind, 1 << 20, values), "");
      ASSERT_EQ(values.size(), block.expected.size());
      // No tolerance: both decoders must come to the same double.
      for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], block.expected[i]) << i;
    }
  }
}

TEST(Numpress, RefusesDamagedBlocks) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    NumpressKind kind;
    std::string error;
  };
  std::vector<unsigned char> linear;
  np::encodeLinear(std::vector<double>{100, 200, 300.5, 400.25}, linear, 1000.0);
  std::vector<std::uint8_t> cut(linear.begin(), linear.end());
  cut.push_back(0x31);  // a count that wants more half-bytes than there are
  // The eight zero bytes are a fixed point of 0.0, by which nothing can be divided. In 0x2f the
  // half-byte 2 counts leading zeros, so 8 - 2 = 6 half-bytes should follow, and there is one.
  const std::vector<Case> cases = {
      {{1, 2, 3}, NumpressKind::Linear, "a block of 3 bytes"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 1},
       NumpressKind::Slof,
       "a fixed point that is not a number above 0"},
      {{0x2f}, NumpressKind::Pic, "the block ends inside a number"},
      {cut, NumpressKind::Linear, "the block ends inside a number"},
  };
  for (const Case& c : cases) {
    std::vector<double> values;
    EXPECT_EQ(DecodeNumpress(c.bytes, c.kind, 1000, values), c.error);
    EXPECT_TRUE(values.empty());
  }
  std::vector<double> values;
  // Half-byte 8 is eight leading zeros, a complete 0 with nothing after it, so a byte holds two
  // numbers: 64 * 2 = 128, over the cap of 100.
  const std::vector<std::uint8_t> many(64, 0x88);  // 128 zeros
  EXPECT_EQ(DecodeNumpress(many, NumpressKind::Pic, 100, values), "more than 100 values");
}

}  // namespace
}  // namespace formivex
