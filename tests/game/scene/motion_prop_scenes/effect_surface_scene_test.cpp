// EffectSurfaceScene: the effect frame's counters, its one discarded random
// number and its 15-frame flip-book; the light-view pass with its fixed
// light direction; the 32-byte render-queue command; the draw's highlights
// and scroll.
#include <functional>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

// Checks the scene's routines one at a time against a small resource bundle and a log of faked
// calls. The fixture links scene, handle and bundle, so a texture word can be compared with
// record(n), and it stores the float constants the routines load. log() notes a call's name with
// r3 and r4 and may then run an extra step that checks state in mid-call or supplies a result. The
// frame tests add fakes for the passes of a frame, and the last test uses the render queue's own
// fixture instead.
constexpr uint32_t kScene = 0x83E30000;
constexpr uint32_t kHandle = 0x83E30100;
constexpr uint32_t kHandleWord = 0x83E30104;
constexpr uint32_t kBundle = 0x83E31000;

constexpr uint32_t kFlipbookFrame = 0x82E71D58;
constexpr uint32_t kFlipbookTexture = 0x834419DC;
constexpr uint32_t kFlags = 0x834A353C;

// Record n of the fixture bundle: kBundle + 12 + 0x1000 + 16 n.
constexpr uint32_t record(uint32_t n) { return kBundle + 12 + 0x1000 + 16 * n; }

class EffectSurfaceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // This one constant serves several tests: the light pass also takes the w of its direction
    // from it, which is why that test later sets it to 0.
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_u32(kHandle, kHandleWord);
    put_u32(kHandleWord, kBundle);
    put_u32(kBundle + 20, 0x2000);  // directory at +0x2000, first record 0
    put_u32(kBundle + 0x2000 + 24, 0);
    for (uint32_t n = 1; n < 170; ++n) put_u32(kBundle + 20 + 16 * n, 0x1000 + 16 * n);
    put_u32(kScene + 40, kHandle);
  }
  void log(uint32_t address, const char* what, std::function<void(PPCContext&)> then = {}) {
    fake(address, [this, what, then](PPCContext& c, uint8_t*) {
      // The registers are noted before the extra step runs, so a step that puts a return value
      // into r3 doesn't change the logged argument.
      calls.push_back({what, guest::r32(c.r3), guest::r32(c.r4)});
      if (then) then(c);
    });
  }
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.what);
    return out;
  }
  struct Call {
    std::string what;
    uint32_t r3;
    uint32_t r4;
  };
  std::vector<Call> calls;
};

class EffectFrameTest : public EffectSurfaceTest {
 protected:
  void SetUp() override {
    EffectSurfaceTest::SetUp();
    log(0x8262B080, "effect pass");
    log(0x825E5F18, "light pass");
    log(0x825E5120, "second pass");
    log(0x825E5420, "camera pass");
    log(0x8273FA10, "random");
    log(0x82539858, "particle setup");
    log(0x8253A848, "particle render");
  }
  void frame() {
    ctx.r3 = kScene;
    sub_825E4B18(ctx, base);
  }
};

TEST_F(EffectFrameTest, OneFrameRunsItsPassesAndDrawsOneRandomNumber) {
  put_u32(0x834BDC08, 19);
  put_f32(0x83985234, 0.25f);
  put_f32(0x83985238, 0.5f);
  frame();
  // "particle setup" is faked as well but absent here, because the reset bit 0x40 isn't set in the
  // flags word.
  EXPECT_EQ(order(), (std::vector<std::string>{"effect pass", "light pass", "second pass",
                                               "camera pass", "random", "particle render"}));
  EXPECT_EQ(calls[0].r3, 0x83C63B00u);
  EXPECT_EQ(calls[1].r3, kScene);
  EXPECT_EQ(u32(0x834BDC08), 0u) << "the frame index wraps from 19";
  EXPECT_EQ(u32(0x834BDC60), 1u);
  EXPECT_FLOAT_EQ(f32(0x83985234), 0.75f) << "the phase wraps into [0, C)";
  EXPECT_EQ(u32(0x834BDC0C), record(14));
}

TEST_F(EffectFrameTest, FlipbookPlaysFifteenFramesThenStaysFinished) {
  // Frame f shows record 18 + f, so the fifteen frames use records 18 to 32. After the last one
  // the frame word becomes -1, which marks the flip-book as finished.
  for (int32_t f = 0; f < 15; ++f) {
    frame();
    EXPECT_EQ(u32(kFlipbookTexture), record(18 + f)) << f;
  }
  EXPECT_EQ(static_cast<int32_t>(u32(kFlipbookFrame)), -1);
  // The odd value stands in for the texture, so that even a rewrite of the last frame, record 32,
  // would be noticed.
  put_u32(kFlipbookTexture, 0xABCD);
  frame();
  EXPECT_EQ(u32(kFlipbookTexture), 0xABCDu) << "a finished flip-book writes nothing";
  EXPECT_EQ(static_cast<int32_t>(u32(kFlipbookFrame)), -1);
}

TEST_F(EffectFrameTest, RestartBitShowsTheFirstFrameEachFrameAndKeepsWordOne) {
  // Starts from the finished state, -1. While the bit stays set, each frame shows record 18 again
  // and leaves the word at 1, so the flip-book doesn't advance until the bit is cleared.
  put_u32(kFlipbookFrame, 0xFFFFFFFF);
  put_u32(kFlags, 0x80);
  for (int i = 0; i < 3; ++i) {
    frame();
    EXPECT_EQ(u32(kFlipbookTexture), record(18));
    EXPECT_EQ(u32(kFlipbookFrame), 1u);
  }
  int randoms = 0;
  for (const auto& c : calls) randoms += c.what == "random";
  EXPECT_EQ(randoms, 3) << "one discarded random number per frame";
}

TEST_F(EffectFrameTest, ParticleResetBitClearsTheRecordList) {
  put_u32(kFlags, 0x40);
  put_u32(0x83441A2C, 5);
  // The list has 1024 records of 80 bytes. Marking the first and the last shows that the clearing
  // reaches both ends.
  put_u32(0x83441A2C + 80 * 1023, 6);
  frame();
  EXPECT_EQ(u32(0x83441A2C), 0u);
  EXPECT_EQ(u32(0x83441A2C + 80 * 1023), 0u);
  // The set-up comes right before the particle render, which is the frame's last call.
  EXPECT_EQ(calls[calls.size() - 2].what, "particle setup");
}

TEST_F(EffectSurfaceTest, LightPassPublishesTheFixedDirectionAndAppliesTheViewCamera) {
  log(0x8254F040, "first");
  // "view setup" and "preset" are faked so that a call to them would show up in the order below;
  // the pass is expected to make neither.
  log(0x825B3A78, "view setup");
  log(0x8254F378, "second");
  log(0x8248F500, "deform");
  log(0x827571F8, "flush");
  log(0x8254FBF0, "render");
  log(0x8254FD08, "post");
  log(0x825463F0, "apply");
  log(0x82546658, "preset");
  // 7 and 9 are arbitrary but distinct, so the view fields at +16 and +256 can each be traced to
  // their own constant.
  put_f32(0x821CE7D4, 7.0f);
  put_f32(0x82064494, 9.0f);
  sub_825E5F18(ctx, base);
  EXPECT_EQ(order(), (std::vector<std::string>{"first", "second", "deform", "deform", "deform",
                                               "deform", "flush", "render", "post", "apply"}));
  const uint32_t v = 0x82E386D0;
  EXPECT_EQ(u32(v + 12), 1u);
  EXPECT_EQ(f32(v + 16), 7.0f);
  EXPECT_EQ(f32(v + 28), 0.0f);
  EXPECT_EQ(f32(v + 256), 9.0f);
  // The published direction is (1, 1, 1) brought to unit length, about 0.577 per component.
  const float e = 1.0f / std::sqrt(3.0f);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_NEAR(f32(0x833B43F0 + 4 * k), e, 1e-6f);
  EXPECT_EQ(f32(0x833B43F0 + 12), 0.0f);

  // With w at 0 the result must be a plain zero vector, not infinities or NaNs from a division by
  // zero.
  put_f32(0x82063DE0, 0.0f);
  sub_825E5F18(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(0x833B43F0 + 4 * k), 0.0f) << "w = 0";
}

TEST_F(EffectSurfaceTest, DrawLeavesHighlightedPropsIdleAndWrapsTheScroll) {
  log(0x825B4D90, "part word");
  log(0x825B4458, "draw");
  log(0x824B72C0, "rectangle");
  log(0x8253A5B0, "particles");
  // Prop 3 heads the list and the other 16 entries name prop 5. Neither is object 1, so the object
  // 1 draw at the end comes from outside the list.
  for (uint32_t k = 0; k < 17; ++k) put_u32(0x82B7FDE0 + 4 * k, k == 0 ? 3 : 5);
  const uint32_t prop3 = 0x82E38218 + 40 * 3;
  put_u32(prop3 + 28, 0x10);
  put_u16(prop3 + 8, 1);
  put_f32(0x821CE7D4, 1.0f);   // scroll limit
  put_f32(0x821CB0B8, 0.25f);  // scroll step
  put_f32(0x83DC8B98, 1.5f);
  ctx.r3 = kScene;
  sub_825E4DC8(ctx, base);
  // The highlight is on, part word 1, for the draw alone and is set back to 0 after it. The flag
  // word keeps its 0x10, and the variant at +8 drops from 1 to 0.
  EXPECT_EQ(u32(prop3 + 28), 0x10u);
  EXPECT_EQ(u16(prop3 + 8), 0u);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "part word");
  EXPECT_EQ(calls[0].r3, prop3);
  EXPECT_EQ(calls[0].r4, 1u);
  EXPECT_EQ(calls[1].what, "draw");
  EXPECT_EQ(calls[2].r4, 0u);
  // The scroll begins again from 0 and takes one step, giving 0.25. Subtracting the limit would
  // have given 1.5 - 1.0 + 0.25 = 0.75.
  EXPECT_FLOAT_EQ(f32(0x83DC8B98), 0.25f) << "past the limit the scroll restarts";
  EXPECT_EQ(u32(0x8398664C), record(159));
  EXPECT_EQ(u32(0x83986650), record(8));
  EXPECT_EQ(u32(0x83986654), record(8));
  EXPECT_EQ(calls.back().what, "draw");
  EXPECT_EQ(calls.back().r3, 0x82E38240u) << "object 1 last";
}

TEST_F(EffectSurfaceTest, SecondPassEndsBareOnAZeroSecondStageAndResolvesIntoResource158) {
  uint32_t second_result = 0;
  log(0x825463F0, "apply");
  log(0x8254C438, "first");
  log(0x8254C590, "second", [&](PPCContext& c) {
    EXPECT_EQ(guest::r32(c.r5), 0xFFFFFFFFu);
    // Replaces the second stage's return value. The variable is captured by reference, so the test
    // switches between the early end and the full pass by changing it between runs.
    c.r3 = second_result;
  });
  log(0x825B3D90, "matrix");
  // Bits 1 and 3 must be set while the prop is drawn and clear again once the pass is over; the
  // second half is checked after the run.
  log(0x825B4458, "draw", [this](PPCContext&) { EXPECT_EQ(u32(0x8398509C) & 0xA, 0xAu); });
  log(0x8248F500, "deform");
  log(0x827571F8, "flush");
  log(0x8254C988, "third");
  log(0x8254CAE0, "resolve");
  ctx.r3 = kScene;
  sub_825E5120(ctx, base);
  EXPECT_EQ(order(), (std::vector<std::string>{"apply", "first", "second"}));

  calls.clear();
  second_result = 1;
  ctx.r3 = kScene;
  sub_825E5120(ctx, base);
  EXPECT_EQ(order(),
            (std::vector<std::string>{"apply", "first", "second", "matrix", "draw", "deform",
                                      "deform", "deform", "deform", "flush", "third", "resolve"}));
  EXPECT_EQ(u32(0x8398509C) & 0xA, 0u);
  // This is prop 19 of the scene's array: 0x82E38218 + 40 * 19 = 0x82E38510.
  EXPECT_EQ(u16(0x82E38510 + 8), 0u);
  EXPECT_EQ(calls[5].r4, 2u) << "deformation mode 2";
  EXPECT_EQ(calls[10].r4, 0u) << "no capture texture";
  EXPECT_EQ(calls[11].r4, record(158));

  calls.clear();
  // The second stage still returns 1 here, so the pass runs to its end and the missing handle
  // shows only in the resolve's argument.
  put_u32(kScene + 40, 0);
  ctx.r3 = kScene;
  sub_825E5120(ctx, base);
  EXPECT_EQ(calls.back().r4, 0u) << "no resources: the resolve gets 0";
}

TEST_F(EffectSurfaceTest, StartLoadsThirtyPropsThenSetsUpTheSurface) {
  constexpr uint32_t kPropTable = 0x83E38000;
  // The thirty props share one method table, whose +12 entry is the load method. The counting fake
  // also checks that each load receives the scene's resource handle in r4.
  for (uint32_t i = 0; i < 30; ++i) put_u32(0x82E38218 + 40 * i, kPropTable);
  put_u32(kPropTable + 12, 0x82A79640);  // an unused code address
  int loads = 0;
  fake(0x82A79640, [&](PPCContext& c, uint8_t*) {
    ++loads;
    EXPECT_EQ(guest::r32(c.r4), kHandle);
  });
  log(0x82629760, "surface");
  put_u32(kScene + 36, 3);
  ctx.r3 = kScene;
  sub_825E45B8(ctx, base);
  EXPECT_EQ(loads, 30);
  EXPECT_EQ(u32(kScene + 4), 0x82E38218u);
  EXPECT_EQ(u32(kScene + 8), 30u);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3, 0x83C63B00u);
  EXPECT_EQ(calls[0].r4, 3u);
}

TEST_F(EffectSurfaceTest, RandomDropLiesOnTheSurfaceAtTheTwoDrawnPoints) {
  // The two random numbers are 0.25 and then 0.75. Centred by 0.5 and scaled by 8 they become
  // (0.25 - 0.5) * 8 = -2 for x and +2 for z, while y is the constant height 3.
  float next = 0.25f;
  fake(0x8273F948, [&](PPCContext& c, uint8_t*) {
    c.f1 = next;
    next = 0.75f;
  });
  game::engine::Vec4 drop{};
  log(0x8262AEB0, "drop", [&](PPCContext& c) { drop = game::engine::vreg(c, 1); });
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x821E2778, 8.0f);
  put_f32(0x821CE80C, 3.0f);
  sub_825E4A60(ctx, base);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3, 0x83C63B00u);
  EXPECT_EQ(drop, (game::engine::Vec4{-2.0f, 3.0f, 2.0f, 0.0f}));
}

TEST_F(EffectSurfaceTest, HooksRenderTheEffectAndEndTheChain) {
  constexpr uint32_t kHook = 0x83E36000;
  log(0x8262A0B0, "render");
  log(0x8262AB40, "state");
  put_u32(kHook + 4, 0);
  ctx.r3 = kHook;
  sub_825E5880(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u) << "no next hook";
  // r3 has to be set again, because the first hook left its return value there.
  ctx.r3 = kHook;
  sub_825E5C60(ctx, base);
  EXPECT_EQ(order(), (std::vector<std::string>{"render", "state"}));
  EXPECT_EQ(calls[0].r3, 0x83C63B00u);
  EXPECT_EQ(calls[1].r3, 0x83C63B00u);
}

TEST_F(EffectSurfaceTest, CallbacksDrawTheirPropsUnderTheIdentityAndTheMarkerFollows) {
  uint32_t scratch = 0x83E37000;
  fake(0x8275A6E0, [&](PPCContext& c, uint8_t*) { c.r3 = scratch; });
  log(0x82740E08, "publish");
  log(0x825B49E8, "command", [this](PPCContext& c) {
    // Fills the two-word list, first and last command, with one command. The callback then has to
    // link its marker behind that command and move only the last pointer.
    const uint32_t list = guest::r32(c.r4);
    put_u32(list, 0x83E37100);  // the prop's own command
    put_u32(list + 4, 0x83E37100);
  });
  uint32_t first = 0, last = 0;
  log(0x825B3F78, "model", [&](PPCContext& c) {
    first = u32(guest::r32(c.r4));
    last = u32(guest::r32(c.r4) + 4);
  });
  log(0x825B4458, "draw");
  sub_825E5CC8(ctx, base);
  EXPECT_EQ(order(), (std::vector<std::string>{"publish", "command", "model"}));
  EXPECT_EQ(calls[0].r4, 2u) << "transform slot 2";
  EXPECT_EQ(calls[1].r3, 0x82E38308u) << "prop 6";
  EXPECT_EQ(first, 0x83E37100u);
  EXPECT_EQ(last, scratch) << "the marker goes last";
  // The link at +4 of the prop's command leads to the marker, so walking the list from its first
  // command reaches it.
  EXPECT_EQ(u32(0x83E37100 + 4), scratch);
  EXPECT_EQ(u32(scratch), 0x823C0A14u);

  calls.clear();
  scratch = 0;
  sub_825E5CC8(ctx, base);
  EXPECT_EQ(last, 0x83E37100u) << "no scratch memory: no marker";

  calls.clear();
  // The second callback draws prop 0 directly, without building a command list, and leaves its
  // variant at 0.
  put_u16(0x82E38218 + 8, 1);
  sub_825E4CD0(ctx, base);
  EXPECT_EQ(order(), (std::vector<std::string>{"publish", "draw"}));
  EXPECT_EQ(calls[1].r3, 0x82E38218u);
  EXPECT_EQ(u16(0x82E38218 + 8), 0u);
}

class EffectSurfaceQueueTest : public RenderQueueTest {};

TEST_F(EffectSurfaceQueueTest, CommandIsThirtyTwoBytesWithTheViewVectorAndNoKey) {
  lay_out();
  const uint32_t command = kArena;
  // A pattern in word +0 shows that the routine leaves this word alone.
  put_u32(command, 0x5A5A5A5A);
  for (uint32_t k = 0; k < 4; ++k) put_f32(0x839BC290 + 4 * k, 1.0f + k);
  ctx.r3 = kScene;
  sub_825E5E18(ctx, base);
  // In this fixture record() is the inherited queue record with begin and next, not the bundle
  // helper above. Record 6 gains one 4-byte entry, the command's address, while record 0 moves on
  // by the 32 bytes of the command itself.
  EXPECT_EQ(uint32_t{record(6).next} - record(6).begin, 4u);
  EXPECT_EQ(u32(record(6).begin), command);
  EXPECT_EQ(u32(command), 0x5A5A5A5Au) << "+0 is not written";
  // The callback stored here is the routine that draws prop 6 and adds the marker, tested above.
  EXPECT_EQ(u32(command + 4), 0x825E5CC8u);
  EXPECT_EQ(u32(command + 8), kScene);
  EXPECT_EQ(u16(command + 12), 0xFFFFu);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(command + 16 + 4 * k), 1.0f + k);
  EXPECT_EQ(uint32_t{record(0).next}, command + 32);
}

}  // namespace
}  // namespace velra::test
