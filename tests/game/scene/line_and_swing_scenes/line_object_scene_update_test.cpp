// The 141-element scene's per-frame update: the sequence-stepped flip-book
// entry around frame 430 of sequence 56, the period-stepped entries, the
// fades, and the model objects the running sequence plays.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Builds a resource block, flip-book entries and fade records by hand in guest memory, then runs
// three guest routines on them and checks the words they leave. A flip-book entry is 32 bytes:
// value list, count, mesh, part, slot, shared-set word, period, and the current index at +28. A
// step moves the index, takes the value there as a resource number and binds that resource to the
// slot. The last test replaces ten routines under the whole update by fakes that log their calls,
// so it sees order and choice rather than bindings.
constexpr uint32_t kLoScene = 0x83E00000;
constexpr uint32_t kLoHandle = 0x83E00100;  // packed block handle
constexpr uint32_t kLoBlock = 0x83E00200;
constexpr uint32_t kLoValues = 0x83E00800;
constexpr uint32_t kLoEntry = 0x82B77BA8;

// Neither a resource address nor the 0 of the shared set, so a slot that still holds it was not
// written.
constexpr uint32_t kLoUnbound = 0xDEAD;

class LineObjectUpdateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A packed block whose resource n lies at block + 12 + 0x40 n, and whose
    // model has slots 13 and 14 of part 12 of mesh 11.
    put_u32(kLoHandle, kLoHandle + 8);
    put_u32(kLoHandle + 8, kLoBlock);
    put_u32(kLoBlock + 20, 0x300);
    put_u32(kLoBlock + 0x300 + 24, 8);
    // Entry n sits 16 * (8 + n) + 20 bytes into the block, 8 being the base index stored just
    // above. It holds the offset 0x40 * n, and 12 more gives the resource address: n = 6 lies at
    // block + 0x18C.
    for (uint32_t n = 0; n < 8; ++n) put_u32(kLoBlock + 16 * (8 + n) + 20, 0x40 * n);
    put_u32(kLoBlock + 36, 0x400);
    const uint32_t parts = kLoBlock + 0x400;
    put_u32(parts + 32, 20);
    put_u32(parts + 44, parts + 0x40);
    put_u32(parts + 0x40 + 4 * 11, parts + 0x100);  // mesh 11
    put_u32(parts + 0x100 + 20, 20);
    put_u32(parts + 0x100 + 32, parts + 0x140);
    put_u32(parts + 0x140 + 4 * 12, parts + 0x200);  // part 12
    put_u32(parts + 0x200 + 24, 20);
    put_u32(parts + 0x200 + 28, 0x100);
    put_u32(kLoScene + 40, kLoHandle);
  }
  uint32_t resource(uint32_t n) const { return kLoBlock + 12 + 0x40 * n; }
  // Must agree with SetUp: the part is at block + 0x600 and its slots start 0x100 later, 64 bytes
  // each, so the word of slot 13 is at block + 0xA4C.
  uint32_t slot_word(uint32_t slot) const { return kLoBlock + 0x600 + 0x100 + 64 * slot + 12; }
  uint32_t bound(uint32_t slot) const { return u32(slot_word(slot)); }
  void unbind() {
    put_u32(slot_word(13), kLoUnbound);
    put_u32(slot_word(14), kLoUnbound);
  }
  void sequence(uint8_t state, uint16_t number, float frame) {
    put_u8(0x833B4C68, state);
    put_u16(0x833B4C6E, number);
    put_f32(0x833B4C84, frame);
  }
};

TEST_F(LineObjectUpdateTest, SequenceEntryRestartsAtFrame430AndStepsEveryFrameOfTheWindow) {
  // Values 5, 6, 7; the set word says shared and the period 9, both ignored.
  for (uint32_t k = 0; k < 3; ++k) put_u32(kLoValues + 4 * k, 5 + k);
  put_u32(kLoEntry, kLoValues);
  put_u32(kLoEntry + 4, 3);
  put_u32(kLoEntry + 8, 11);
  put_u32(kLoEntry + 12, 12);
  put_u32(kLoEntry + 16, 13);
  put_u32(kLoEntry + 20, 1);
  put_u32(kLoEntry + 24, 9);
  put_u32(kLoScene + 44, 4);  // frame counter not a multiple of the period
  // The fields before and after are the index at entry + 28. Frame 430 starts from 2, where a
  // plain step would wrap to 0; the expected 1 shows a reset to 0 and then a step. At 500.9 the
  // index goes from 2 to 3, which is the count, and becomes 0. The window takes in 430 and leaves
  // out 501.
  struct Case {
    const char* name;
    uint8_t state, mode;
    uint16_t number;
    float frame;
    uint32_t pause, before, after;
    bool binds;
  } cases[] = {
      {"frame 430 restarts", 1, 0, 56, 430.0f, 0, 2, 1, true},
      {"frame 431 steps on", 1, 0, 56, 431.0f, 0, 1, 2, true},
      {"frame 500.9 wraps", 1, 0, 56, 500.9f, 0, 2, 0, true},
      {"mode byte 2 counts", 0, 2, 56, 430.5f, 0, 0, 1, true},
      {"frame 429.9 outside", 1, 0, 56, 429.9f, 0, 2, 2, false},
      {"frame 501 outside", 1, 0, 56, 501.0f, 0, 2, 2, false},
      {"other sequence", 1, 0, 57, 430.0f, 0, 2, 2, false},
      {"paused", 1, 0, 56, 430.0f, 1, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unbind();
    sequence(c.state, c.number, c.frame);
    put_u8(0x833B851B, c.mode);
    put_u32(0x82E2DD3C, c.pause);
    put_u32(kLoEntry + 28, c.before);
    ctx.r3 = kLoScene;
    sub_826224A0(ctx, base);
    EXPECT_EQ(u32(kLoEntry + 28), c.after);
    // The index after the step picks the value: 1 picks 6, hence resource 6. Getting an address
    // instead of 0 also shows that the shared-set word had no effect.
    EXPECT_EQ(bound(13), c.binds ? resource(5 + c.after) : kLoUnbound);
  }
}

TEST_F(LineObjectUpdateTest, PeriodEntriesStepOnTheirFramesFromTheirOwnSet) {
  // Entry 0: period 1, own set; entry 4: period 30, shared set; the rest
  // period 1000.
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t e = 0x82B778D0 + 32 * i;
    put_u32(e, kLoValues);
    put_u32(e + 4, 4);
    put_u32(e + 8, 11);
    put_u32(e + 12, 12);
    put_u32(e + 16, i == 4 ? 14 : i == 0 ? 13 : 19);
    put_u32(e + 24, i == 0 ? 1 : i == 4 ? 30 : 1000);
    put_u32(e + 28, 3);
  }
  unbind();
  put_u32(0x82B778D0 + 4 * 32 + 20, 1);
  for (uint32_t k = 0; k < 4; ++k) put_u32(kLoValues + 4 * k, k);
  // 60 is a multiple of 1 and of 30 but not of 1000, so entries 0 and 4 are due and the other
  // seven stand still.
  put_u32(kLoScene + 44, 60);
  ctx.r3 = kLoScene;
  sub_82622210(ctx, base);
  EXPECT_EQ(u32(0x82B778D0 + 28), 0u) << "3 + 1 wraps at 4";
  EXPECT_EQ(u32(0x82B778D0 + 4 * 32 + 28), 0u);
  EXPECT_EQ(u32(0x82B778D0 + 32 + 28), 3u) << "period 1000 does not step on frame 60";
  EXPECT_EQ(bound(13), resource(0));
  EXPECT_EQ(bound(14), 0u) << "the shared block's handle is 0";
}

TEST_F(LineObjectUpdateTest, UpdateFadesOnlyRunningAndSequenceModelsPlayByNumber) {
  std::vector<uint32_t> calls;
  // For 0x825A57F8 the log keeps the model in r3, for the others the routine's own address; one
  // list thus gives both the call order and the models played.
  for (uint32_t a : {0x824AF538u, 0x824AF888u, 0x82621080u, 0x825A7298u, 0x826224A0u, 0x825D80B8u,
                     0x82624E98u, 0x825A57F8u, 0x825518F8u, 0x82622210u})
    fake(a, [&calls, a](PPCContext& c, uint8_t*) {
      calls.push_back(a == 0x825A57F8 ? r32(c.r3) : a);
    });
  put_f32(0x82063DE0, 1.0f);
  const uint32_t fade = 0x82B779F0 + 48 * 3;
  // An end of 100 is far off, which leaves fade 3, at position 3 with end 4, as the one that
  // finishes in a running frame.
  for (uint32_t i = 0; i < 6; ++i) put_f32(0x82B779F0 + 48 * i + 36, 100.0f);
  put_f32(fade + 12, 0.75f);
  put_f32(fade + 20, 0.5f);
  put_f32(fade + 36, 4.0f);
  put_f32(fade + 44, 3.0f);
  // The fifth model's matrix: a translation by (10, 20, 30, 1); point (1, 2, 3).
  const uint32_t m = 0x82E53650;
  for (uint32_t r = 0; r < 3; ++r) put_f32(m + 224 + 16 * r + 4 * r, 1.0f);
  // The fourth row becomes 10, 20, 30, 40. Under the identity rows the point (1, 2, 3) maps to (1
  // + 10, 2 + 20, 3 + 30, 40), the values checked after the loop.
  for (uint32_t k = 0; k < 4; ++k) put_f32(m + 272 + 4 * k, 10.0f * (k + 1));
  for (uint32_t k = 0; k < 3; ++k) put_f32(0x83C91B70 + 4 * k, k + 1.0f);
  float q[4] = {};
  fake(0x825518F8, [&](PPCContext& c, uint8_t*) {
    for (int k = 0; k < 4; ++k) q[k] = guest::v128_element(c.v[1], k);
  });
  struct Case {
    const char* name;
    uint32_t pause;
    uint8_t state, mode;
    uint16_t number;
    // While running, 0.75 + 0.5 = 1.25 loses the period 1.0 and leaves 0.25; a paused fade keeps
    // 0.75.
    float phase;
    uint32_t new_fades;
    std::vector<uint32_t> models;
  } cases[] = {
      {"paused, sequence 127", 1, 1, 0, 127, 0.75f, 0, {0x82E53260}},
      {"running, sequence 142", 0, 1, 0, 142, 0.25f, 1, {0x82E533B0}},
      {"mode 2 alone, sequence 248", 0, 0, 2, 248, 0.25f, 1, {0x82E53650}},
      {"mode 2 alone, sequence 127", 0, 0, 2, 127, 0.25f, 1, {}},
      {"sequence 249", 0, 1, 0, 249, 0.25f, 1, {}},
      {"sequence 188", 0, 1, 0, 188, 0.25f, 1, {0x82E53110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_f32(fade + 12, 0.75f);
    put_f32(fade + 44, 3.0f);
    put_u32(0x82E2DD3C, c.pause);
    put_u8(0x833B4C68, c.state);
    put_u8(0x833B851B, c.mode);
    put_u16(0x833B4C6E, c.number);
    put_u32(0x83986244, 39);
    put_u32(kLoScene + 180, 4);
    ctx.r3 = kLoScene;
    sub_8261FDE0(ctx, base);
    EXPECT_EQ(u32(kLoScene + 180), 5u);
    EXPECT_EQ(f32(fade + 12), c.phase);
    // 39 is the last count before the wrap to 0 and holds while paused, whereas the scene's word
    // at +180 goes from 4 to 5 in either case.
    EXPECT_EQ(u32(0x83986244), c.pause ? 39u : 0u);
    std::vector<uint32_t> models, fades;
    for (uint32_t a : calls) {
      if (a >= 0x82E53000 && a < 0x82E54000) models.push_back(a);
      if (a == 0x825D80B8) fades.push_back(a);
    }
    EXPECT_EQ(models, c.models);
    EXPECT_EQ(fades.size(), c.new_fades) << "position 4 reaches the end 4";
    EXPECT_EQ(std::vector(calls.begin(), calls.begin() + 5),
              (std::vector<uint32_t>{0x824AF538, 0x824AF888, 0x82621080, 0x825A7298, 0x82622210}));
  }
  EXPECT_EQ(q[0], 11.0f);
  EXPECT_EQ(q[1], 22.0f);
  EXPECT_EQ(q[2], 33.0f);
  EXPECT_EQ(q[3], 40.0f);
}

}  // namespace
}  // namespace velra::test
