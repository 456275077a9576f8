// The target proxy's forwarding operations, its answers without a target and
// its scaled value.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Calls the proxy's operations with and without a target. The proxy holds its own table address at
// +0, the target at +4 and a float scale at +8; a call goes through the table named by the
// target's first word to one of ten fake slots. Each fake notes its slot and arguments and answers
// recognisable values, so a wrong slot or a lost argument shows up.
constexpr uint32_t kProxy = 0x83E00000, kTarget = 0x83E00100, kTable = 0x83E00200;
constexpr uint32_t kUnitFloat = 0x82063DE0;

using Method = void (*)(PPCContext&, uint8_t*);

class TargetProxyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kUnitFloat, 0.75f);  // the image's one
    put_u32(kTarget, kTable);
    for (uint32_t slot = 0; slot < 10; ++slot) {
      const uint32_t code = 0x82500000 + 4 * slot;
      put_u32(kTable + 4 * slot, code);
      fake(code, [this, slot](PPCContext& c, uint8_t*) {
        seen.push_back({slot, guest::r32(c.r3), guest::r32(c.r4)});
        c.r3 = 0xC0DE0000 + slot;
        c.f1 = target_value;
      });
    }
  }
  // The -9 in f1 is a marker: it comes back unchanged when an operation without a target sets no
  // float answer.
  void call(Method method, uint32_t target) {
    put_u32(kProxy + 4, target);
    ctx.r3 = kProxy;
    ctx.r4 = 0x4444;
    ctx.f1 = -9.0;
    method(ctx, base);
  }
  struct Seen {
    uint32_t slot, r3, r4;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  double target_value = 3.0;
};

TEST_F(TargetProxyTest, OperationsForwardToTheirSlotOrAnswerWithoutATarget) {
  struct Case {
    Method method;
    uint32_t slot;
    uint64_t r3_alone;  // the answer without a target (r3 as it came: 0x83E00000)
    double f1_alone;
  };
  const Case cases[] = {
      {sub_824705E0, 1, kProxy, 0.75},
      {sub_82470610, 2, 1, -9.0},
      {sub_82470688, 6, 0, -9.0},
      {sub_824706D8, 8, kProxy, -9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    seen.clear();
    call(c.method, kTarget);
    // Exactly one call must arrive, with r3 changed from the proxy to the target and r4 passed
    // through.
    EXPECT_EQ(seen, (std::vector<Seen>{{c.slot, kTarget, 0x4444}}));
    EXPECT_EQ(ctx.r3, 0xC0DE0000u + c.slot) << "the target's answer";
    EXPECT_EQ(ctx.f1, 3.0);

    seen.clear();
    call(c.method, 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ctx.r3, c.r3_alone);
    EXPECT_EQ(ctx.f1, c.f1_alone);
  }
}

TEST_F(TargetProxyTest, ScaledValueIsTheScaleTimesTheValue) {
  ctx.r3 = kProxy;
  sub_824705B8(ctx, base);
  EXPECT_EQ(u32(kProxy), 0x823E9620u);
  // call() stores only the target word, so the scale at +8 stays as the set-up just above left it:
  // 0 x 3 = 0.
  call(sub_82470700, kTarget);
  EXPECT_EQ(ctx.f1, 0.0) << "a new proxy's scale is 0";

  put_f32(kProxy + 8, 2.5f);
  call(sub_82470700, kTarget);
  EXPECT_EQ(seen.back().slot, 1u);
  EXPECT_EQ(ctx.f1, 7.5);
  call(sub_82470700, 0);
  EXPECT_EQ(ctx.f1, 1.875) << "2.5 x the image's one";

  target_value = 0.1;  // the product is rounded to single precision
  call(sub_82470700, kTarget);
  EXPECT_EQ(ctx.f1, static_cast<double>(static_cast<float>(2.5 * 0.1)));
}

}  // namespace
}  // namespace velra::test
