// The race course's swinging props (contact pushes, their sound, the pause)
// and the prop draw's heading ranges.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kRaceSwingObject = 0x83E70000;
constexpr uint32_t kRaceSwingProps = 0x83E71000;
constexpr uint32_t kRaceSwingPropTable = 0x83E72000;
constexpr uint32_t kRaceSwingCode = 0x82520000;
constexpr uint32_t kRacers = 0x83CA3050;
// Four words: position, velocity, acceleration and, at byte 12, the active flag.
constexpr uint32_t kSwing = 0x8398A484;
// The clock value, followed by its period in the next word.
constexpr uint32_t kBobClock = 0x82E377FC;

// Runs the swing step with the spring, the sound and the prop matrices faked. The shared log shows
// their order, and the guest words of the swing and the clock show the results.
class RaceCourseSwingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x82E2DD3C, 0);
    // The time step of one frame; it is also what the clock advances by in the pause test.
    put_f32(0x82E2DD44, 0.25f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228B9B0, 0.5f);
    put_f32(0x821CB190, 2.0f);
    put_f32(0x821CE4A4, 4.0f);
    put_f32(0x823EB8DC, 0.5f);
    put_f32(kBobClock, 0.5f);
    put_f32(kBobClock + 4, 1.0f);
    // Racer records are 736 bytes apart. The -1 in each push slot is a marker that stays when the
    // racer has no contact flag.
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kRacers + 736 * k + 0x14, 0);
      put_f32(0x839851F0 + 4 * k, -1.0f);
    }
    for (uint32_t w = 0; w < 4; ++w) put_u32(kSwing + 4 * w, 0);
    put_u32(kRaceSwingObject + 4, kRaceSwingProps);
    // The two swinging props are named by index, and a prop record is 40 bytes, so index 7 lies at
    // byte 280 of the prop array.
    put_u32(0x82B80134, 3);
    put_u32(0x82B80138, 7);
    for (const uint32_t n : {3u, 7u}) put_u32(kRaceSwingProps + 40 * n, kRaceSwingPropTable);
    put_u32(kRaceSwingPropTable + 32, kRaceSwingCode);
    // The prop index is recovered from the record's address, and the logged argument comes from
    // the caller's stack at r1 + 100, since it is not passed in a register.
    fake(kRaceSwingCode, [this](PPCContext& c, uint8_t* b) {
      note(fmt::format("matrix {} arg {}", (r32(c.r3) - kRaceSwingProps) / 40,
                       guest::load_u32(b, r32(c.r1) + 100)));
    });
    // The active flag is read at the moment of the call: 0 proves that the sound starts before the
    // swing is marked active.
    fake(0x82668FB8, [this](PPCContext& c, uint8_t* b) {
      note(fmt::format("sound {:X} swing {}", r32(c.r3), guest::load_u32(b, kSwing + 12)));
    });
    // With the spring faked, the velocity stays as the push wrote it and is not stepped within the
    // same run.
    fake(0x825E02E0, [this](PPCContext&, uint8_t*) { note("spring"); });
  }
  void note(std::string s) { log.push_back(std::move(s)); }
  std::vector<std::string> run() {
    log.clear();
    ctx.r3 = kRaceSwingObject;
    sub_825E04C8(ctx, base);
    return log;
  }
  // Sets the two inputs of a contact: the flag word at 0x14 and the push at 0x44 of racer k.
  void racer(uint32_t k, uint32_t flags, float push) {
    put_u32(kRacers + 736 * k + 0x14, flags);
    put_f32(kRacers + 736 * k + 0x44, push);
  }
  std::vector<std::string> log;
};

TEST_F(RaceCourseSwingTest, ContactFlagsPushTheSwingAndAHardPushSoundsFirst) {
  const std::vector<std::string> props = {"matrix 3 arg 0", "matrix 7 arg 0"};
  struct Case {
    uint32_t flags;
    float push;
    bool sound, swing;
    float velocity;
  };
  // A push of 1.0 counts as 2 under flag 0x4000 and as 1 under 0x8000 alone. The swing starts from
  // 1 upward and gets half the result as its velocity, so 0x4000 with 3.0 gives 6 and a velocity
  // of 3. The sign is kept, so -3.0 swings the other way and still sounds.
  const Case cases[] = {
      {0x0000, 5.0f, false, false, 0.0f},   // no flag: no push value either
      {0x4000, 0.4f, false, false, 0.0f},   // 0.8: below the push threshold
      {0x4000, 1.0f, false, true, 1.0f},    // 2: pushes without a sound
      {0x8000, 1.0f, false, true, 0.5f},    // 1 with the soft factor: exactly the threshold
      {0x8000, 0.75f, false, false, 0.0f},  // 0.75
      {0xC000, 3.0f, true, true, 3.0f},     // both flags: the hard factor, 6 sounds
      {0x4000, -3.0f, true, true, -3.0f},
  };
  for (const Case& c : cases) {
    // The set-up runs again for each case, because a swing or push value left by the case before
    // would hide a wrong result.
    SetUp();
    racer(2, c.flags, c.push);
    std::vector<std::string> want;
    if (c.sound) want.push_back("sound 290 swing 0");
    want.push_back("spring");
    want.insert(want.end(), props.begin(), props.end());
    EXPECT_EQ(run(), want) << c.flags << " " << c.push;
    EXPECT_EQ(u32(kSwing + 12), c.swing ? 1u : 0u) << c.flags << " " << c.push;
    EXPECT_EQ(f32(kSwing + 4), c.velocity) << c.flags << " " << c.push;
    // The stored push is doubled under either flag: 0x8000 with 0.75 stores 1.5, although its
    // swing value of 0.75 stays below the threshold.
    EXPECT_EQ(f32(0x839851F0 + 8), c.flags ? 2.0f * c.push : -1.0f);
    EXPECT_EQ(f32(0x839851F0), -1.0f);  // racer 0 has no flag
  }
}

TEST_F(RaceCourseSwingTest, PausedPropsArePlacedFromTheStoredClockWhichWrapsAtThePeriod) {
  put_u32(0x82E2DD3C, 1);
  racer(0, 0x4000, 5.0f);
  // Racer 0 has a contact that would sound and swing, but the pause suppresses the sound, the push
  // and the spring; just the two matrices are placed.
  EXPECT_EQ(run(), (std::vector<std::string>{"matrix 3 arg 0", "matrix 7 arg 0"}));
  EXPECT_EQ(f32(kBobClock), 0.5f);
  EXPECT_EQ(u32(kSwing + 12), 0u);
  put_u32(0x82E2DD3C, 0);
  put_f32(kBobClock, 0.75f);  // a step of exactly P - t wraps to 0
  run();
  // 0.75 + 0.25 reaches the period 1.0 exactly, so the clock must read 0 and not 1; the next step
  // goes on from there to 0.25.
  EXPECT_EQ(f32(kBobClock), 0.0f);
  run();
  EXPECT_EQ(f32(kBobClock), 0.25f);
}

// ---- Prop draw ----

constexpr uint32_t kRaceDrawObject = 0x83E80000;
constexpr uint32_t kRaceDrawClass = 0x83E80100;
constexpr uint32_t kRaceDrawProps = 0x83E81000;

// Finds which props the draw skips by the variant it leaves in each record. The fixture fills an
// exclusion list of 41 prop indices and a table of 27 ranges, each a prop index with a low and a
// high heading.
class RaceCoursePropDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kRaceDrawObject, kRaceDrawClass);
    put_u32(kRaceDrawClass + 68, 0x82530000);
    fake(0x82530000, [this](PPCContext&, uint8_t*) { log.push_back("own draw"); });
    put_u32(kRaceDrawObject + 4, kRaceDrawProps);
    // Indices 200 and 300 lie beyond the 98 props, so the unused entries of both tables match
    // nothing.
    for (uint32_t i = 0; i < 41; ++i) put_u32(0x82B80048 + 4 * i, 200);
    put_u32(0x82B80048, 5);  // prop 5 excluded
    for (uint32_t e = 0; e < 27; ++e) put_u32(0x82E376B8 + 12 * e, 300);
    range(0, 5, 0.0f, 1.0f);  // excluded anyway
    range(1, 6, 0.0f, 0.5f);  // prop 6: two ranges
    range(2, 6, 1.0f, 1.5f);
    range(3, 8, -4.0f, -3.2f);  // below the low shift: positive headings less a turn
    range(4, 9, 3.2f, 4.0f);    // above the high shift: negative headings plus a turn
    // Beyond -3.14 or 3.14 a range reaches past the half turn, and the heading is moved by 6.28
    // before it is compared.
    put_f32(0x823EB8E8, -3.14f);
    put_f32(0x82064320, 3.14f);
    put_f32(0x821E0854, 6.28f);
    // Every prop takes variant 7 from the first row when it is drawn; its
    // view mask 0 keeps the model draw itself from doing anything.
    put_u32(0x82B800EC, 0xEE);
    put_u32(0x82B800EC + 4, 7);
    put_u32(0x82B800EC + 8, 9);
    for (const uint32_t a : {0x825A4798u, 0x825E2F80u, 0x825E3800u, 0x8253A5B0u, 0x825E4120u,
                             0x825E43F8u, 0x825E3D28u, 0x825E2840u})
      fake(a, [this, a](PPCContext&, uint8_t*) { log.push_back(fmt::format("{:08X}", a)); });
  }
  void range(uint32_t e, uint32_t prop, float lo, float hi) {
    put_u32(0x82E376B8 + 12 * e, prop);
    put_f32(0x82E376B8 + 12 * e + 4, lo);
    put_f32(0x82E376B8 + 12 * e + 8, hi);
  }
  // Every record starts with variant 0 and the key 0xEE of the first row. A drawn prop ends with
  // 7, so those without it were skipped. The function can be called repeatedly, since the records
  // and the log are reset first.
  std::vector<uint32_t> hidden(float heading) {
    log.clear();
    for (uint32_t i = 0; i < 98; ++i) {
      put_u32(kRaceDrawProps + 40 * i + 20, 0xEE);
      put_u16(kRaceDrawProps + 40 * i + 8, 0);
    }
    put_f32(0x839851A0, heading);
    ctx.r3 = kRaceDrawObject;
    sub_825DFAF0(ctx, base);
    std::vector<uint32_t> missing;
    for (uint32_t i = 0; i < 98; ++i) {
      if (u16(kRaceDrawProps + 40 * i + 8) == 7) {
        EXPECT_EQ(u32(kRaceDrawProps + 40 * i + 12), 9u);
      } else {
        missing.push_back(i);
      }
    }
    return missing;
  }
  std::vector<std::string> log;
};

TEST_F(RaceCoursePropDrawTest, PropsHideOverTheirHeadingRangesBoundsIncluded) {
  using V = std::vector<uint32_t>;
  // Prop 5 appears in every result because the exclusion list holds it whatever the heading is.
  EXPECT_EQ(hidden(0.25f), (V{5, 6}));
  EXPECT_EQ(hidden(1.5f), (V{5, 6}));  // on a bound
  // 0.75 lies in the gap between prop 6's two ranges, so neither hides it.
  EXPECT_EQ(hidden(0.75f), (V{5}));
  EXPECT_EQ(hidden(3.0f), (V{5, 8}));   // 3 - 6.28 = -3.28
  EXPECT_EQ(hidden(-3.0f), (V{5, 9}));  // -3 + 6.28 = 3.28
  EXPECT_EQ(hidden(-3.5f), (V{5, 8}));  // unshifted in prop 8's own range
  // 3.5 is in prop 9's range without a shift; for prop 8 it becomes 3.5 - 6.28 = -2.78, which is
  // outside -4 to -3.2.
  EXPECT_EQ(hidden(3.5f), (V{5, 9}));
}

TEST_F(RaceCoursePropDrawTest, TheDrawStepsRunAroundThePropsInOrder) {
  hidden(0.75f);
  EXPECT_EQ(log,
            (std::vector<std::string>{"825A4798", "own draw", "825E2F80", "825E3800", "8253A5B0",
                                      "825E4120", "825E43F8", "825E3D28", "825E2840"}));
}

// ---- First off-screen pass ----

class RaceCoursePassTest : public GameTest {
 protected:
  static constexpr uint32_t kObject = 0x83E90000;
  static constexpr uint32_t kClass = 0x83E90100;
  static constexpr uint32_t kProps = 0x83E91000;
  static constexpr uint32_t kPropClass = 0x83E92000;
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObject, kClass);
    put_u32(kObject + 4, kProps);
    put_f32(kObject + 76, 0.75f);
    put_f32(0x82064320, 3.0f);
    put_u32(kClass + 72, 0x82540000);
    fake(0x82540000, [this](PPCContext&, uint8_t*) { note("own draws"); });
    // The indices are out of order on purpose of the check: the log can match only if the pass
    // follows this table and not the order of the prop records.
    const uint32_t indices[] = {4, 1, 9, 2};
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x82B81150 + 4 * k, indices[k]);
      put_u32(kProps + 40 * indices[k], kPropClass);
    }
    put_u32(kPropClass + 32, 0x82540004);
    fake(0x82540004, [this](PPCContext& c, uint8_t*) {
      note(fmt::format("matrix {}", (r32(c.r3) - kProps) / 40));
    });
    put_u32(0x83985224, 0x1234);
    fake(0x825463F0,
         [this](PPCContext& c, uint8_t*) { note(fmt::format("apply {:08X}", r32(c.r3))); });
    fake(0x8254C438, [this](PPCContext&, uint8_t*) { note("first"); });
    // The answer in r3 decides whether the pass goes on; a test sets it through the field second.
    fake(0x8254C590, [this](PPCContext& c, uint8_t*) {
      note(fmt::format("second {}", static_cast<int32_t>(c.r5)));
      c.r3 = second;
    });
    fake(0x825AD558, [this](PPCContext& c, uint8_t*) {
      // Lane 1 must carry the 0.75 from byte 76 of the object and lane 2 the 3.0 constant; the
      // first argument is logged as an offset into the object.
      note(fmt::format("parameters {:X} {} {}", r32(c.r3) - kObject, guest::v128_element(c.v[1], 1),
                       guest::v128_element(c.v[1], 2)));
    });
    // The variant is read during the draw, because the pass changes it again before it returns.
    fake(0x825B4458, [this](PPCContext& c, uint8_t* b) {
      note(fmt::format("draw {} variant {}", (r32(c.r3) - kProps) / 40,
                       guest::load_u16(b, r32(c.r3) + 8)));
    });
    fake(0x8254C988,
         [this](PPCContext& c, uint8_t*) { note(fmt::format("third {:X}", r32(c.r4))); });
    // These two calls are logged so that the comparison fails if the pass makes either of them.
    for (const uint32_t a : {0x8248F500u, 0x827571F8u})
      fake(a, [this, a](PPCContext&, uint8_t*) { note(fmt::format("{:08X}", a)); });
  }
  void note(std::string s) { log.push_back(std::move(s)); }
  std::vector<std::string> log;
  uint32_t second = 1;
};

TEST_F(RaceCoursePassTest, ThePassDrawsItsFourPropsWithoutRestoreOrFlush) {
  ctx.r3 = kObject;
  sub_825DFD48(ctx, base);
  std::vector<std::string> want = {"apply 83C21AF0", "first", "second -1", "own draws",
                                   "parameters 30 0.75 3"};
  for (const uint32_t k : {4u, 1u, 9u, 2u}) {
    want.push_back(fmt::format("matrix {}", k));
    want.push_back(fmt::format("draw {} variant 2", k));
  }
  want.push_back("third 1234");
  EXPECT_EQ(log, want);
  // The draw saw variant 2, but the record is left with variant 1 after the pass.
  EXPECT_EQ(u16(kProps + 40 * 9 + 8), 1u);
  EXPECT_EQ(u32(0x8398509C) & 0xA, 0u);
  // A 0 from the second stage ends the pass there.
  log.clear();
  second = 0;
  ctx.r3 = kObject;
  sub_825DFD48(ctx, base);
  EXPECT_EQ(log, (std::vector<std::string>{"apply 83C21AF0", "first", "second -1"}));
}

}  // namespace
}  // namespace velra::test
