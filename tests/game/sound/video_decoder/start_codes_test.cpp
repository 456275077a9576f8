// Start codes: the class of every kind of word, the forward search's prefix
// rules (a passed code's value byte is no zero of the next prefix, a value
// byte past the count is not seen, extra zeros belong to the prefix), the
// backward search and a range across 0xE0000000.
#include "header_layer_fixture.h"

namespace velra::test::header_layer {
namespace {

using StartCodesTest = HeaderLayerTest;

TEST_F(StartCodesTest, EveryWordGetsTheClassOfItsSyntaxElement) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x00000100, 4}, {0x00000101, 3},   {0x00000102, 1},  {0x000001AF, 1}, {0x000001B0, 0},
      {0x000001B1, 0}, {0x000001B2, 32},  {0x000001B3, 64}, {0x000001B4, 0}, {0x000001B5, 16},
      {0x000001B6, 0}, {0x000001B7, 128}, {0x000001B8, 8},  {0x000001B9, 0}, {0x000001BA, 0},
      {0x000002B3, 0}, {0x010001B3, 0},
  };
  for (const auto& [word, cls] : cases) {
    put_u32(kData, word);
    EXPECT_EQ(call(sub_829D87C0, {kData}), cls) << std::hex << word;
  }
}

struct SearchCase {
  std::vector<uint8_t> bytes;
  uint32_t count;  // bytes searched from the start (forward) or before the end (backward)
  uint32_t mask;
  int32_t forward;   // offset found, -1 none
  int32_t backward;  // offset found searching back from bytes[count], -1 none
};

TEST_F(StartCodesTest, SearchesKeepThePrefixRules) {
  const SearchCase cases[] = {
      // The picture code's value byte 00 starts no prefix: no sequence
      // header going forward; going back the value byte B3 comes first.
      {{0, 0, 1, 0, 0, 1, 0xB3}, 7, 64, -1, 3},
      {{0, 0, 1, 0, 0, 1, 0xB3}, 7, 4, 0, -1},
      // Extra zeros belong to the prefix: the code starts at its last two.
      {{0, 0, 0, 0, 1, 0xB8, 0x55}, 7, 8, 2, 2},
      // The value byte past the count is not reported.
      {{0x77, 0, 0, 1, 0xB3}, 4, 0xFFFFFFFF, -1, -1},
      {{0x77, 0, 0, 1, 0xB3}, 5, 0xFFFFFFFF, 1, 1},
      // A code of class 0 is passed over by mask -1; the first and last of
      // two are found.
      {{0, 0, 1, 0xB9, 0, 0, 1, 0xB8, 0x12, 0, 0, 1, 0x01}, 13, 0xFFFFFFFF, 4, 9},
      {{0, 0, 1, 0xB3, 0x12, 0, 0, 1, 0x05}, 9, 64, 0, 0},
      // A zero then 01 is no prefix.
      {{0x12, 0, 1, 0xB3, 0x34}, 5, 0xFFFFFFFF, -1, -1},
  };
  for (const auto& c : cases) {
    put_bytes(kData, c.bytes.data(), c.bytes.size());
    const uint32_t forward = call(sub_829D8968, {kData, c.count, c.mask});
    EXPECT_EQ(forward, c.forward < 0 ? 0u : kData + uint32_t(c.forward))
        << "forward, case " << (&c - cases);
    const uint32_t backward = call(sub_829D8870, {kData + c.count, c.count, c.mask});
    EXPECT_EQ(backward, c.backward < 0 ? 0u : kData + uint32_t(c.backward))
        << "backward, case " << (&c - cases);
    guest::fill_guest(base, kData, 0x55, 16);
  }
}

TEST_F(StartCodesTest, ASearchAcrossTheHighRegionFindsTheStraddlingCode) {
  constexpr uint32_t kAt = 0xDFFFFFFC;
  put_bytes(kAt, {0x12, 0x34, 0, 0});
  put_bytes(0xE0000000, {1, 0xB3, 0x56, 0x78});
  EXPECT_EQ(call(sub_829D8968, {kAt, 8, 64}), kAt + 2);
  EXPECT_EQ(call(sub_829D8870, {kAt + 8, 8, 64}), kAt + 2);
  EXPECT_EQ(call(sub_829D87C0, {kAt + 2}), 64u);
}

}  // namespace
}  // namespace velra::test::header_layer
