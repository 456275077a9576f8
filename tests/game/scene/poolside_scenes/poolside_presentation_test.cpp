// The poolside presentation draw: which props and whether element 61 are
// drawn for each presentation state and draw mode.
#include <functional>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
using Fn = std::function<void(PPCContext&, uint8_t*)>;

constexpr uint32_t kPresentationScene = 0x83E46000;
constexpr uint32_t kPresentationElements = 0x83E47000;
constexpr uint32_t kPresentationClass = 0x83E48000;
constexpr uint32_t kPresentationMethod = 0x82A78200;
constexpr uint32_t kPosed = 0xFFFFFFFF;  // stands for element 61 in the draw list

class PoolsidePresentationTest : public GameTest {};

TEST_F(PoolsidePresentationTest, PropsAndPosedElementFollowCodeFlagAndMode) {
  struct Case {
    uint8_t flag, mode_byte;
    uint16_t code;
    uint32_t mode;
    std::vector<uint32_t> drawn;
  };
  const Case cases[] = {
      {0, 2, 159, 0, {0x82E3AFD0}},              // second prop needs the flag
      {1, 0, 159, 0, {0x82E3AFD0, 0x82E3B120}},  // no element 61 after the first prop
      {1, 0, 212, 3, {0x82E3AFD0, 0x82E3B270}},
      {0, 0, 159, 0, {kPosed}},
      {1, 0, 175, 0, {kPosed}},
      {1, 0, 175, 4, {}},  // a draw mode skips element 61
  };
  put_u32(kPresentationScene + 4, kPresentationElements);
  put_u32(kPresentationElements + 40 * 61, kPresentationClass);
  put_u32(kPresentationClass + 32, kPresentationMethod);
  for (const auto a : {0x82417988u, 0x82417A58u, 0x82417B28u})
    fake(a, Fn([](PPCContext& c, uint8_t* b) {
           for (uint32_t i = 0; i < 16; ++i)
             guest::store_f32(b, r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
         }));
  std::vector<uint32_t> drawn;
  std::vector<uint32_t> modes;
  fake(0x825A6F18, Fn([&](PPCContext& c, uint8_t*) {
         drawn.push_back(r32(c.r3));
         modes.push_back(r32(c.r4));
       }));
  fake(kPresentationMethod, Fn([&](PPCContext&, uint8_t*) { drawn.push_back(kPosed); }));
  fake(0x825B4458,
       Fn([&](PPCContext& c, uint8_t*) { EXPECT_EQ(r32(c.r3), kPresentationElements + 40 * 61); }));
  for (const Case& c : cases) {
    drawn.clear();
    modes.clear();
    put_u8(0x833B4C68, c.flag);
    put_u8(0x833B851B, c.mode_byte);
    put_u16(0x833B4C6E, c.code);
    ctx.r3 = kPresentationScene;
    ctx.r4 = c.mode;
    sub_825F3800(ctx, base);
    EXPECT_EQ(drawn, c.drawn) << int(c.flag) << " " << c.code << " " << c.mode;
    for (uint32_t m : modes) EXPECT_EQ(m, c.mode);
  }
}

}  // namespace
}  // namespace velra::test
