// The 154-element scene's predicates and small methods: which events and
// modes each test takes, the camera-entry test, the view-mode motion step
// (and its view modes above 3), the queued element draw, the restart and the
// destructor.
#include <vector>

#include "game_test.h"
#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Both addresses are guest memory. The element address serves the destructor and queued draw
// tests, and the camera test plants the entry address behind its table pointer.
constexpr uint32_t kJmElement = 0x83E42000;
constexpr uint32_t kJmEntries = 0x83E42400;

class JointedRigMethodsTest : public GameTest {
 protected:
  // Writes all three inputs of the event tests together, so a case cannot inherit a value from the
  // one before it. The argument order is state, id, mode, which differs from the column order of
  // the case tables.
  void event(uint8_t state, uint16_t id, uint8_t mode) {
    put_u8(0x833B4C68, state);
    put_u16(0x833B4C6E, id);
    put_u8(0x833B851B, mode);
  }
  // Seeds r3 with a value that is neither 0 nor 1, so a routine that returns without setting its
  // result fails the comparison.
  uint32_t ask(PPCFunc* test) {
    ctx.r3 = 0xDEAD;
    test(ctx, base);
    return r32(ctx.r3);
  }
  // Replaces the routine at the address with a recorder that leaves r3 as it was. A caller that
  // needs r3 again after the call must therefore reload it itself. f1 is narrowed to float so that
  // it compares exactly with the float constants in the tables.
  void log(uint32_t a) {
    fake(a, [this, a](PPCContext& c, uint8_t*) {
      calls.push_back({a, r32(c.r3), r32(c.r4), r32(c.r5), static_cast<float>(c.f1)});
    });
  }
  struct Call {
    uint32_t at, r3, r4, r5;
    float f1;
  };
  std::vector<Call> calls;
};

// A test's label is only one of its ids: the one labelled 67 also takes 130, 63 takes 39, 64 takes
// 185 and 49 takes 110. Mode 2 can stand in for state 1 in some tests, while those for 144 and 49
// insist on state 1.
TEST_F(JointedRigMethodsTest, EventTestsTakeTheirIdsAndOnlySomeTakeTheModeByte) {
  struct Case {
    const char* name;
    PPCFunc* test;
    uint8_t state, mode;
    uint16_t id;
    uint32_t expected;
  };
  // The columns are routine, state, mode, id and result. The two tests that share id 63 differ on
  // 39: the plain one accepts it and the 63/82 one rejects it.
  const Case cases[] = {
      {"any event", sub_8261F4A8, 1, 0, 7, 1},
      {"any event, mode 2", sub_8261F4A8, 0, 2, 7, 1},
      {"any event, none", sub_8261F4A8, 0, 1, 7, 0},
      {"144", sub_8261BB20, 1, 0, 144, 1},
      {"144 needs state 1", sub_8261BB20, 0, 2, 144, 0},
      {"144, other", sub_8261BB20, 1, 0, 145, 0},
      {"67", sub_82613878, 0, 2, 130, 1},
      {"63", sub_826138F0, 1, 0, 39, 1},
      {"63, other", sub_826138F0, 1, 0, 64, 0},
      {"64", sub_82613990, 0, 2, 185, 1},
      {"174", sub_826139E0, 1, 0, 174, 1},
      {"49", sub_82613B50, 1, 0, 110, 1},
      {"49 ignores mode", sub_82613B50, 0, 2, 49, 0},
      {"63/82", sub_82618918, 0, 2, 82, 1},
      {"63/82, other", sub_82618918, 1, 0, 39, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    event(c.state, c.id, c.mode);
    EXPECT_EQ(ask(c.test), c.expected);
  }
}

TEST_F(JointedRigMethodsTest, SceneActiveAndRunningEventAndViewTests) {
  struct Case {
    const char* name;
    uint8_t flag;
    uint32_t event_word, event_id;
    int8_t mode;
    uint32_t expected;
  };
  // The set flag gives 0 even for event 0, which passes when the flag is clear. With event 3
  // running, the mode decides: 2 fails and 4 passes. Mode -1 is stored as the byte 0xFF and must
  // fail where mode 0 passes.
  const Case cases[] = {{"flag set, event 0", 1, 1, 0, 1, 0}, {"event 0", 0, 1, 0, 2, 1},
                        {"event 3, mode 2", 0, 1, 3, 2, 0},   {"event 3, mode 4", 0, 1, 3, 4, 1},
                        {"no event, mode 0", 0, 0, 0, 0, 1},  {"mode -1", 0, 0, 0, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(0x833B8DE8, c.flag);
    put_u32(0x834204BC, c.event_word);
    put_u32(0x833B7454, c.event_id);
    put_u8(0x833B851B, static_cast<uint8_t>(c.mode));
    EXPECT_EQ(ask(sub_82611FA0), c.expected);
  }
  // Event or running event 6.
  event(0, 0, 0);
  // The state byte is 0 here, so the answer rests on the running event alone: 6 passes and 5 does
  // not.
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 6);
  EXPECT_EQ(ask(sub_82613940), 1u);
  put_u32(0x833B7454, 5);
  EXPECT_EQ(ask(sub_82613940), 0u);
  // The running event is still 5, so this 1 comes from the state byte alone.
  put_u8(0x833B4C68, 1);
  EXPECT_EQ(ask(sub_82613940), 1u);

  // View 4 is included to show that a value above 3 counts as "not 1" for the first test and as
  // "not 3" for the second.
  for (uint32_t view = 0; view < 5; ++view) {
    SCOPED_TRACE(view);
    put_u32(0x82E2DDD8, view);
    EXPECT_EQ(ask(sub_82613A20), view != 1 ? 1u : 0u);
    EXPECT_EQ(ask(sub_82613A98), view == 3 ? 1u : 0u);
  }
}

// The fake camera index of 2 makes the fallback entry 3 x 2 = 6. Only entries 3 and 6 hold the
// value 10, so variant 1, which reads entry 0, fails. The last case points at the good entry 3 but
// has mode 4, which shows that the mode must be 5 as well.
TEST_F(JointedRigMethodsTest, CameraEntryTestPicksTheEntryOfTheVariant) {
  fake(
      0x826ACA88, +[](PPCContext& c, uint8_t*) { c.r3 = 2; });
  put_u32(0x8398A4A0 + 0x20, kJmEntries);
  // Entries are 64 bytes apart with the tested word at +0x3C, so entry 3 is read at +0xFC and
  // entry 6 at +0x1BC.
  for (uint32_t e = 0; e < 8; ++e) put_u32(kJmEntries + 64 * e + 0x3C, e == 3 || e == 6 ? 10 : 0);
  struct Case {
    uint32_t mode, variant, expected;
  };
  // Variant 1: entry 0; 2 and 3: entry 3; others: 3 x the camera index (6).
  const Case cases[] = {{5, 1, 0}, {5, 2, 1}, {5, 3, 1}, {5, 0, 1}, {5, 7, 1}, {4, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.variant);
    put_u32(0x8398A4A0, c.mode);
    put_u32(0x8398A4A0 + 12, c.variant);
    EXPECT_EQ(ask(sub_82613AB8), c.expected);
  }
}

// The random draw is fixed at 0.25. Against a chance of 0.5 it gives r5 = 1, and against a chance
// of 0.25 it gives 0, so the draw must be strictly below the chance. An r4 and r5 of 0xFFFFFFFF
// mark the plain rate path.
TEST_F(JointedRigMethodsTest, MotionStepTakesTheViewModeRateOrTheRandomVariant) {
  log(0x825AD290);
  fake(
      0x8273F948, +[](PPCContext& c, uint8_t*) { c.f1 = 0.25; });
  // The four rates differ, so the f1 that reaches the faked step tells which constant was loaded.
  // The value 9 is used only by the event variant.
  put_f32(0x823EC128, 1.0f);
  put_f32(0x823EBF30, 2.0f);
  put_f32(0x823EC124, 3.0f);
  put_f32(0x823E9438, 9.0f);
  struct Case {
    const char* name;
    uint8_t state;
    uint32_t view;
    float chance;
    uint32_t r4, r5;
    float f1;
  };
  // View 3 has the state byte set and still takes the plain rate, so in this table the event
  // matters at view 1 alone.
  const Case cases[] = {{"view 0", 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1},
                        {"view 1, no event", 0, 1, 0, 0xFFFFFFFF, 0xFFFFFFFF, 2},
                        {"view 2", 0, 2, 0, 0xFFFFFFFF, 0xFFFFFFFF, 3},
                        {"view 3", 1, 3, 0, 0xFFFFFFFF, 0xFFFFFFFF, 2},
                        {"view 7 takes 3's rate", 0, 7, 0, 0xFFFFFFFF, 0xFFFFFFFF, 2},
                        {"view 1, event, likely", 1, 1, 0.5f, 1, 1, 9},
                        {"view 1, event, unlikely", 1, 1, 0.25f, 1, 0, 9}};
  constexpr uint32_t kScene = 0x83E42800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    event(c.state, 5, 0);
    put_u32(0x82E2DDD8, c.view);
    put_f32(0x82064468, c.chance);
    ctx.r3 = kScene;
    sub_82613140(ctx, base);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3, kScene + 48);
    EXPECT_EQ(calls[0].r4, c.r4);
    EXPECT_EQ(calls[0].r5, c.r5);
    EXPECT_EQ(calls[0].f1, c.f1);
  }
}

// The first call receives the address of the field at +176, not the value in it. As the recorder
// leaves that address in r3, the second call sees the scene only if the routine puts it back.
TEST_F(JointedRigMethodsTest, RestartRedoesTheInstanceThenTheSounds) {
  log(0x824AEF68);
  log(0x8261BFE8);
  constexpr uint32_t kScene = 0x83E42800;
  ctx.r3 = kScene;
  sub_826122F8(ctx, base);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].at, 0x824AEF68u);
  EXPECT_EQ(calls[0].r3, kScene + 176);
  EXPECT_EQ(calls[1].at, 0x8261BFE8u);
  EXPECT_EQ(calls[1].r3, kScene);
}

TEST_F(JointedRigMethodsTest, DestructorFreesOnlyWithFlagBitZero) {
  log(0x829EE200);
  // The flag value doubles as the expected number of calls to the free routine: none for 0, one
  // for 1. The class word is zeroed on each pass, so its rewrite is proved for both, and the
  // element is returned in r3 even when it was freed.
  for (const uint32_t flags : {0u, 1u}) {
    SCOPED_TRACE(flags);
    calls.clear();
    put_u32(kJmElement, 0);
    ctx.r3 = kJmElement;
    ctx.r4 = flags;
    sub_82613450(ctx, base);
    EXPECT_EQ(r32(ctx.r3), kJmElement);
    EXPECT_EQ(u32(kJmElement), 0x823BFAF4u);
    EXPECT_EQ(calls.size(), flags);
  }
}

// The queued element draw over the draw object fixture: variant 1 while it
// is queued, the list closed by the extra command; without a scratch node
// the model draw is queued with the element's own command only.
class JointedRigQueuedDrawTest : public DrawObjectFixture {
 protected:
  void SetUp() override {
    DrawObjectFixture::SetUp();
    game::kScratchRing(base).capacity = 0x4000;
    // The values are captured while the model draw runs, because the routine resets the element's
    // variant before it returns and a later read would miss it.
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      variant = u16(guest::r32(c.r3) + 8);
      last = u32(guest::r32(c.r4) + 4);
    });
    make_object(kJmElement);
    put_u32(kModel + 80 + 8, kPartLists + 16 * 8);
    // Each of the eight 16-byte records gets the same two addresses, 144 bytes apart. The word set
    // just above points immediately past the last of them.
    for (uint32_t n = 0; n < 8; ++n) {
      put_u32(kPartLists + 16 * n + 4, kMatrixRecords);
      put_u32(kPartLists + 16 * n + 8, kMatrixRecords + 144);
    }
  }
  uint16_t variant = 0;
  uint32_t last = 0;
};

TEST_F(JointedRigQueuedDrawTest, ElementIsQueuedAsVariantOneWithTheClosingCommand) {
  // Non-zero starting values show that the draw leaves both fields at 0 and does not put the old 5
  // and 6 back.
  put_u16(kJmElement + 8, 5);
  put_u32(kJmElement + 12, 6);
  ctx.r3 = kJmElement;
  sub_82613768(ctx, base);
  EXPECT_EQ(variant, 1);
  ASSERT_NE(last, 0u);
  EXPECT_EQ(u32(last), 0x823C1374u);
  EXPECT_EQ(u32(last + 4), 0u);
  EXPECT_EQ(u16(kJmElement + 8), 0);
  EXPECT_EQ(u32(kJmElement + 12), 0u);
}

TEST_F(JointedRigQueuedDrawTest, WithoutANodeOnlyTheElementsOwnCommandIsQueued) {
  // Makes the scratch node request return null.
  fake(
      0x8275A6E0, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  ctx.r3 = kJmElement;
  sub_82613768(ctx, base);
  EXPECT_EQ(variant, 1);
  // Zero is tested first so that address 0 is not read. A different command is also accepted here;
  // only the closing one is ruled out.
  EXPECT_TRUE(last == 0 || u32(last) != 0x823C1374u);
}

}  // namespace
}  // namespace velra::test
