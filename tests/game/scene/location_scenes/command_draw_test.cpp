// The command draw of prop scene E over the draw object fixture: the
// animated object first, then the three named props in order, each queued
// with its base command and the closing command, whatever the class's draw
// excludes; a node the scratch ring cannot give is left out.
#include <vector>

#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kCommandScene = 0x83E20000;
constexpr uint32_t kCommandProps = 0x83E10000;
constexpr uint32_t kCommandClosing = 0x823C0D68;

class PropSceneECommandDrawTest : public DrawObjectFixture {
 protected:
  struct Drawn {
    uint32_t index;
    uint32_t last_command;
  };
  std::vector<Drawn> drawn;
  int animated_calls = 0;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    game::kScratchRing(base).capacity = 0x4000;
    put_u32(kCommandScene + 4, kCommandProps);
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      const uint32_t p = guest::r32(c.r3);
      drawn.push_back({(p - kCommandProps) / 40, u32(guest::r32(c.r4) + 4)});
      put_u32(p + 36, 0);
    });
    fake(0x825AE108, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), 0x82E47E88u);
      EXPECT_TRUE(drawn.empty()) << "the animated object comes first";
      ++animated_calls;
    });
    for (uint32_t i = 0; i < 8; ++i) {
      make_object(kCommandProps + 40 * i);
      put_u32(kCommandProps + 40 * i + 20, i);
    }
    // Prop 2 is among the class draw's exclusions: drawn here all the same.
    const uint32_t named[3] = {6, 2, 6};
    for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B7AB90 + 4 * k, named[k]);
    put_u32(0x82B7AAC8, 2);
    put_u32(kModel + 80 + 8, kPartLists + 16 * 8);
    for (uint32_t n = 0; n < 8; ++n) {
      put_u32(kPartLists + 16 * n + 4, kMatrixRecords);
      put_u32(kPartLists + 16 * n + 8, kMatrixRecords + 144);
    }
  }
};

TEST_F(PropSceneECommandDrawTest, NamedPropsEachCloseTheirListWithTheExtraCommand) {
  ctx.r3 = kCommandScene;
  sub_826041E8(ctx, base);
  EXPECT_EQ(animated_calls, 1);
  ASSERT_EQ(drawn.size(), 3u);
  const uint32_t order[3] = {6, 2, 6};
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(drawn[k].index, order[k]);
    EXPECT_EQ(u32(drawn[k].last_command), kCommandClosing) << k;
    EXPECT_EQ(u32(drawn[k].last_command + 4), 0u) << k;
  }
}

TEST_F(PropSceneECommandDrawTest, WithoutANodeThePropIsQueuedWithoutTheExtraCommand) {
  fake(
      0x8275A6E0, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  ctx.r3 = kCommandScene;
  sub_826041E8(ctx, base);
  ASSERT_EQ(drawn.size(), 3u);
  for (const Drawn& d : drawn) {
    EXPECT_TRUE(d.last_command == 0 || u32(d.last_command) != kCommandClosing) << d.index;
  }
}

}  // namespace
}  // namespace velra::test
