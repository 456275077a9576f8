// The multi-mode scene's mode-2 draw, its marker callback and the two
// render-queue commands that run them.
#include <cmath>
#include <vector>

#include "multi_mode_scene_draw_test.h"

namespace velra::test {
namespace {

// ---- Queue commands ----

TEST_F(MultiModeDrawTest, TwoCommandsInARowLieInConsecutiveEntriesAndSlots) {
  lay_out();
  ctx.r3 = kModeScene;
  sub_825FC3B8(ctx, base);
  // The argument register is loaded again because the first call is free to change it.
  ctx.r3 = kModeScene;
  sub_825FDA98(ctx, base);
  // The record's list holds 4-byte entry addresses, so the byte distance divided by 4 is the
  // number of queued commands.
  ASSERT_EQ((uint32_t{record(5).next} - record(5).begin) / 4, 2u);
  const uint32_t callbacks[2] = {0x825FBF90, 0x825FD6F8};
  for (uint32_t k = 0; k < 2; ++k) {
    // Entries are 16 bytes apart: running index at +0, callback at +4, scene at +8 and a halfword
    // of 0xFFFF at +12.
    const uint32_t entry = kArena + 16 * k;
    EXPECT_EQ(u32(record(5).begin + 4 * k), entry);
    EXPECT_EQ(u32(entry), k);
    EXPECT_EQ(u32(entry + 4), callbacks[k]);
    EXPECT_EQ(u32(entry + 8), kModeScene);
    EXPECT_EQ(u16(entry + 12), 0xFFFFu);
  }
}

// ---- Marker callback ----

class MultiModeMarkerTest : public MultiModeDrawTest {
 protected:
  // Gives the inputs different values where the results must be told apart: position (1, 2, 3),
  // height offset 0.5, angle 0.75 and phase step 0.25. The flag starts at 1 so that the callback
  // draws.
  void SetUp() override {
    MultiModeDrawTest::SetUp();
    put_u8(0x833539CC, 1);
    put_f32(0x833539A0, 1.0f);
    put_f32(0x833539A4, 2.0f);
    put_f32(0x833539A8, 3.0f);
    put_f32(0x82E71C90, 0.5f);
    put_f32(0x823EBE00, 0.75f);
    put_f32(0x8228AD98, 0.25f);
    put_f32(0x821E0854, 2.0f);
    put_f32(0x820BD90C, 4.0f);
  }
  void run() {
    calls.clear();
    // The callback takes the scene in r4, not in r3 as the direct draw routines do.
    ctx.r3 = 1;
    ctx.r4 = kModeScene;
    sub_825FD6F8(ctx, base);
  }
};

TEST_F(MultiModeMarkerTest, BothMarkersShareTheMatrixAndOnlyTheSecondPulses) {
  put_f32(0x83DC8C68, 0.25f);
  run();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].sub_object, sub(160));
  EXPECT_EQ(calls[2].sub_object, sub(161));
  for (int k : {0, 2}) {
    EXPECT_EQ(calls[k].what, "matrix");
    EXPECT_EQ(calls[k].m.m[0][1], 0.75f);  // the rotation by the fixed angle
    EXPECT_EQ(calls[k].m.m[3][0], 1.0f);
    EXPECT_EQ(calls[k].m.m[3][1], 2.5f);
    EXPECT_EQ(calls[k].m.m[3][2], 3.0f);
  }
  EXPECT_EQ(calls[1].f1, 1.0f);
  EXPECT_EQ(guest::load_f32(base, 0x83DC8C68), 0.5f);
  // The pulse uses the phase after its step: 0.25 + 0.25 = 0.5, doubled to 1.0, so the value is
  // (cos 1.0 + 1) * 4, about 6.16. The first marker stays at 1.0.
  EXPECT_EQ(calls[3].f1, (static_cast<float>(std::cos(1.0)) + 1.0f) * 4.0f);
  EXPECT_EQ(draw_words, (std::vector<uint16_t>{2, 2}));
}

TEST_F(MultiModeMarkerTest, PhaseKeepsKThenRestartsAndAFlagOfZeroDrawsNothing) {
  struct Case {
    float before, after;
  };
  // With a step of 0.25 the phase may reach 1.0 exactly, but 1.0 + 0.25 passes the limit and
  // restarts at 0 rather than carrying the 0.25 over. The last case leaves 0.75, which the check
  // with the flag at 0 relies on.
  const Case cases[] = {{0.75f, 1.0f}, {1.0f, 0.0f}, {0.5f, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    put_f32(0x83DC8C68, c.before);
    run();
    EXPECT_EQ(guest::load_f32(base, 0x83DC8C68), c.after);
  }
  put_u8(0x833539CC, 0);
  run();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(guest::load_f32(base, 0x83DC8C68), 0.75f);
}

// ---- Mode-2 draw ----

class MultiModeModeTwoTest : public MultiModeDrawTest {
 protected:
  // Prepares an active pose and a mesh directory of three entries, 0xE0 to 0xE2, so a published
  // mesh word tells which index was used. The history count starts at 0.
  void SetUp() override {
    MultiModeDrawTest::SetUp();
    lay_out();
    // Resource: header X with its mesh directory at X + 0x40: 3 entries.
    put_u32(kModeHandle, kModeHandle + 8);
    put_u32(kModeHandle + 8, kModeResource);
    put_u32(kModeResource + 36, 0x40);
    put_u32(kModeResource + 0x40 + 32, 3);
    put_u32(kModeResource + 0x40 + 44, kModeResource + 0x100);
    for (uint32_t i = 0; i < 3; ++i) put_u32(kModeResource + 0x100 + 4 * i, 0xE0 + i);
    put_f32(0x823EB8F8, 0.5f);
    for (uint32_t k = 0; k < 4; ++k) put_f32(0x83C73730 + 4 * k, 10.0f * (k + 1));
    put_f32(0x821DAA0C, 0.5f);
    put_f32(0x83983F88, 1.0f);
    put_f32(0x83983F8C, 2.0f);
    put_f32(0x83983F90, 3.0f);
    put_u8(0x83983FA4, 1);
    put_u32(0x83431884, 0);
    fake(0x825B4B50, [this](PPCContext& c, uint8_t* b) {
      calls.push_back({"command", uint32_t(c.r3), game::engine::load_mat4(b, uint32_t(c.r5)), 0});
    });
    fake(0x825B3F78, [this](PPCContext& c, uint8_t*) {
      calls.push_back({"model", uint32_t(c.r3), {}, 0});
    });
  }
  // Clears the call logs but neither the history word nor the queue, so repeated runs act as
  // successive frames.
  void run() {
    calls.clear();
    after.clear();
    ctx.r3 = kModeScene;
    sub_825FBBD0(ctx, base);
  }
  uint32_t history() { return u32(0x83431884); }
};

TEST_F(MultiModeModeTwoTest, ActivePosePlacesTheSecondSubObjectAndPublishesIt) {
  put_u32(0x83983F98, 2);
  // Stored as a bit pattern and read back as signed: -4 * 0.5 gives the angle -2.0, next to 2 *
  // 0.5 = 1.0 and 6 * 0.5 = 3.0.
  put_u32(0x83983F9C, static_cast<uint32_t>(-4));
  put_u32(0x83983FA0, 6);
  put_u32(sub(164) + 20, 2);
  // A nonzero start value shows that the draw itself clears this halfword.
  put_u16(sub(164) + 8, 7);
  run();
  EXPECT_EQ(angles, (std::vector<float>{1.0f, -2.0f, 3.0f, 0.0f}));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "draw");
  EXPECT_EQ(calls[0].sub_object, sub(163));
  EXPECT_EQ(calls[1].what, "command");
  EXPECT_EQ(calls[1].sub_object, sub(164));
  // Angles give the identity here: M is the pure translation to P, P.y raised.
  EXPECT_EQ(calls[1].m.m[3][0], 11.0f);
  // Base plus pose position plus the raise: 20 + 2 + 0.5 = 22.5. The x and z sums, 10 + 1 and 30 +
  // 3, get no raise.
  EXPECT_EQ(calls[1].m.m[3][1], 22.5f);
  EXPECT_EQ(calls[1].m.m[3][2], 33.0f);
  EXPECT_EQ(calls[1].m.m[3][3], 1.0f);
  EXPECT_EQ(calls[2].what, "model");
  EXPECT_EQ(u16(sub(164) + 8), 0u);
  EXPECT_EQ(u32(0x83431918), 0xE2u);
  EXPECT_EQ(u32(0x8343191C), 1u);
  EXPECT_EQ(u32(0x83431814), 0u);
  // Float 12 of the published matrix is row 3, column 0, the x translation.
  EXPECT_EQ(guest::load_f32(base, 0x83C148A0 + 4 * 12), 11.0f);
  EXPECT_EQ(history(), 1u);
  // Both queue commands, then the two marker routines and the board in order.
  EXPECT_EQ((uint32_t{record(5).next} - record(5).begin) / 4, 2u);
  EXPECT_EQ(after, (std::vector<uint32_t>{0x825FD430, 0x825FD560, 0x825FDB70}));
}

TEST_F(MultiModeModeTwoTest, HistoryFillsToFourAndAnInactivePoseEmptiesIt) {
  // Index 3 equals the entry count and is therefore already outside, so the published mesh word
  // becomes 0 instead of an entry.
  put_u32(sub(164) + 20, 3);  // not below the entry count
  // The fifth run checks that the count stops at four.
  for (int frame = 0; frame < 5; ++frame) run();
  EXPECT_EQ(history(), 4u);
  EXPECT_EQ(u32(0x83431918), 0u);

  put_u8(0x83983FA4, 0);
  // A marker value: the inactive path must leave this word alone while it empties the history.
  put_u32(0x8343191C, 9);
  run();
  EXPECT_EQ(history(), 0u);
  ASSERT_EQ(calls.size(), 1u);  // only sub-object 163
  EXPECT_EQ(calls[0].sub_object, sub(163));
  EXPECT_EQ(u32(0x8343191C), 9u);
  EXPECT_EQ(after, (std::vector<uint32_t>{0x825FD430, 0x825FD560, 0x825FDB70}));
}

}  // namespace
}  // namespace velra::test
