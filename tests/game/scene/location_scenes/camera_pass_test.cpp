// The scene-camera pass of EffectSurfaceScene and PoolsideScene: the order
// of its calls, the texture made once, a declined begin ending the pass
// bare, the view-mode prop and PoolsideScene's water deformation.
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

// The pass asks for a character's area through a host object: the global word holds the table's
// address, and the table's +64 entry is the code address faked here.
constexpr uint32_t kScene = 0x83E10000;
constexpr uint32_t kHostTable = 0x83E10100;
constexpr uint32_t kHostCode = 0x82A79480;  // an unused code address

// One recorded call, with r3 and r4 as they were on entry.
struct Call {
  std::string what;
  uint32_t r3;
  uint32_t r4;
};

class CameraPassTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CE80C, 2.0f);
    put_f32(0x821E083C, 3.0f);
    put_f32(0x821CE4BC, 4.0f);
    // The fake stores a texture through the pointer in r10, as the pass expects. That stored word
    // is what the end call receives and what stops a second creation.
    log(0x824B5A90, "create", [this](PPCContext& c) { put_u32(guest::r32(c.r10), 0x1234); });
    log(0x825463F0, "apply");
    log(0x82546658, "preset");
    // The vector argument is kept because Call has no room for it. The result then replaces r3,
    // with 0 meaning that the pass was declined.
    log(0x8254CF80, "begin", [this](PPCContext& c) {
      begin_vector = game::engine::vreg(c, 1);
      c.r3 = begin_result;
    });
    log(0x825B3D90, "matrix");
    log(0x825B4458, "draw");
    log(0x8248F500, "deform");
    log(0x827571F8, "flush");
    log(0x8254D2C0, "end");
    log(0x825A6F18, "object pass");
    log(0x825F1298, "pool draw");
    log(kHostCode, "area", [this](PPCContext& c) { c.r3 = area_kind; });
    put_u32(0x82E2DB50, kHostTable);
    put_u32(kHostTable + 64, kHostCode);
  }
  void log(uint32_t address, const char* what, std::function<void(PPCContext&)> then = {}) {
    // The call is recorded before the extra action runs, so a fake that sets a result in r3 does
    // not hide the argument.
    fake(address, [this, what, then](PPCContext& c, uint8_t*) {
      calls.push_back({what, guest::r32(c.r3), guest::r32(c.r4)});
      if (then) then(c);
    });
  }
  // The default skip matches no logged name, so a plain order() returns the whole sequence.
  std::vector<std::string> order(const char* skip = "") const {
    std::vector<std::string> out;
    for (const Call& c : calls) {
      if (c.what != skip) out.push_back(c.what);
    }
    return out;
  }
  uint32_t begin_result = 1;
  uint32_t area_kind = 0;
  game::engine::Vec4 begin_vector{};
  std::vector<Call> calls;
};

using Order = std::vector<std::string>;

TEST_F(CameraPassTest, EffectSurfacePassMakesItsTextureOnceAndDrawsTwoPropsIdle) {
  // Prop 22 starts with a non-zero kind and word, and both must be 0 after the pass.
  put_u16(0x82E38588 + 8, 1);
  put_u32(0x82E38588 + 12, 7);
  sub_825E5420(ctx, base);
  EXPECT_EQ(order(), (Order{"create", "apply", "begin", "matrix", "draw", "matrix", "draw",
                            "deform", "deform", "deform", "deform", "flush", "end"}));
  EXPECT_EQ(calls[0].r3, 0x83DC4EE8u);
  EXPECT_EQ(calls[0].r4, 800u);
  EXPECT_EQ(calls[2].r3, 0xFFFFFFFFu) << "the current camera slot";
  EXPECT_EQ(begin_vector, (game::engine::Vec4{2.0f, 4.0f, 0.0f, 0.0f}));
  EXPECT_EQ(calls[3].r3, 0x82E38588u) << "prop 22 first";
  EXPECT_EQ(calls[5].r3, 0x82E38560u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(calls[7 + k].r3, k);
    EXPECT_EQ(calls[7 + k].r4, 0u) << "deformation mode 0";
  }
  EXPECT_EQ(calls.back().r3, 0x1234u) << "the end resolves into the texture";
  EXPECT_EQ(u16(0x82E38588 + 8), 0u);
  EXPECT_EQ(u32(0x82E38588 + 12), 0u);

  // Only the log is cleared. Guest memory keeps the texture word, so the second pass starts at
  // apply.
  calls.clear();
  sub_825E5420(ctx, base);
  EXPECT_EQ(calls.front().what, "apply") << "the texture is kept";
}

TEST_F(CameraPassTest, ADeclinedBeginEndsEitherPassBare) {
  begin_result = 0;
  // With a texture already present, no create call comes before the declined begin.
  put_u32(0x83985230, 0x1234);
  sub_825E5420(ctx, base);
  EXPECT_EQ(order(), (Order{"apply", "begin"}));

  calls.clear();
  put_u32(kScene + 36, 5);
  put_u32(0x82E2DD24, 1);
  ctx.r3 = kScene;
  sub_825E9478(ctx, base);
  // The closing preset runs even when begin declines, while the end call does not.
  EXPECT_EQ(order(), (Order{"preset", "begin", "preset"}));
  EXPECT_EQ(calls[0].r4, 5u);
  EXPECT_EQ(calls[1].r3, 6u) << "slot 6 while the mode word is set";
}

TEST_F(CameraPassTest, PoolsidePassDrawsItsFourthObjectOnlyInViewMode2) {
  // Mode 2 adds a fourth matrix and draw pair to the three drawn in mode 0.
  for (const uint32_t mode : {0u, 2u}) {
    SCOPED_TRACE(mode);
    calls.clear();
    put_u32(0x82E2DDD8, mode);
    put_u32(0x839BC4B8, 3);
    ctx.r3 = kScene;
    sub_825E9478(ctx, base);
    const Order expected_head =
        mode == 2 ? Order{"preset", "begin",  "matrix", "draw",   "matrix",
                          "draw",   "matrix", "draw",   "matrix", "draw"}
                  : Order{"preset", "begin", "matrix", "draw", "matrix", "draw", "matrix", "draw"};
    const Order got = order();
    // Stops the test before the iterator ranges below could run past a short list.
    ASSERT_GE(got.size(), expected_head.size());
    EXPECT_EQ(Order(got.begin(), got.begin() + expected_head.size()), expected_head);
    EXPECT_EQ(calls[1].r3, 3u) << "the current slot";
    // Only the head and the tail are fixed here; calls between them are not compared.
    EXPECT_EQ(Order(got.end() - 4, got.end()), (Order{"flush", "preset", "end", "preset"}));
    EXPECT_EQ(calls[calls.size() - 2].r3, u32(0x83985484));
  }
}

TEST_F(CameraPassTest, PoolsideDeformsACharacterAtItsFirstShallowRecordBelowTheWater) {
  put_u8(0x833B852A, 1);            // character 0 present
  // Presence bytes are 152 bytes apart, and character 1 stays absent between the two present ones.
  put_u8(0x833B852A + 152 * 2, 1);  // character 2 present
  // Character 0: record 22 is the first below the water height.
  for (uint32_t j = 0; j < 23; ++j) put_f32(0x833B5340 + 64 * j + 4, j == 22 ? 1.0f : 5.0f);
  // Character 2: never below.
  for (uint32_t j = 0; j < 30; ++j) put_f32(0x833B5340 + 4096 + 64 * j + 4, 5.0f);
  // Every query gets the same answer, which leaves the record heights to decide between the
  // characters.
  area_kind = 4;
  ctx.r3 = kScene;
  sub_825E9478(ctx, base);
  int areas = 0;
  std::vector<uint32_t> deformed;
  for (const Call& c : calls) {
    if (c.what == "area") ++areas;
    if (c.what == "deform") {
      deformed.push_back(c.r3);
      EXPECT_EQ(c.r4, 3u);
    }
  }
  EXPECT_EQ(deformed, (std::vector<uint32_t>{0}));
  // Records 0 to 22 make 23 queries, and two present characters make 46. Character 2 has 30 high
  // records, so its count also shows that the search stops at 23.
  EXPECT_EQ(areas, 46) << "23 queries each, absent characters none";
}

}  // namespace
}  // namespace velra::test
