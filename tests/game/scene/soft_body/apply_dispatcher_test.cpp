// The per-frame apply of a soft-body unit: which applies are full and which
// carried, the frozen template, the parameter scaling by the frame step, the
// rigid carry of a carried apply and the sub-step count.
#include <string>

#include "apply_fixture.h"

namespace velra::test {
namespace {

// Drives the per-frame apply of a small soft-body unit and checks which stages it reaches and what
// it leaves in guest memory. A test builds the unit with make_unit, overrides settings and calls
// apply with an anchor matrix; where stage order matters, record_stages collects it as a string in
// events. The parameters are rebuilt first, then a frozen template ends the apply. Otherwise a
// skip counter and the flags choose between carrying the points rigidly with the anchor and a full
// simulation step.
TEST_F(SoftBodyApplyTest, SkipCounterAndCarriedOnlyChooseFullOrCarried) {
  struct Case {
    const char* what;
    uint32_t skipLimit, flags;
    const char* kinds;  // f = full, c = carried
    uint32_t counters[6];
  } cases[] = {
      {"skipLimit 2", 2, 0, "ccfccf", {1, 2, 0, 1, 2, 0}},
      {"every apply full", 0, 0, "ffffff", {0, 0, 0, 0, 0, 0}},
      {"carried only", 2, 0x10, "cccccc", {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_unit(1);
    record_stages();
    // make_unit leaves these three words as the previous case set them, and a leftover counter
    // would shift the pattern of full and carried applies.
    put_u32(kSettings + 168, c.skipLimit);
    put_u32(kSettings + 172, 0);
    put_u32(kSettings + 196, c.flags);
    std::string kinds;
    for (int i = 0; i < 6; ++i) {
      events.clear();
      callback_args.clear();
      apply(translation(0, 0, 0));
      const bool full = events == "P3P";
      EXPECT_TRUE(full || events == "P") << events;
      kinds += full ? 'f' : 'c';
      // With limit 2 the counter goes 0, 1, 2 over two carried applies; the apply that finds it at
      // 2 is full and puts it back to 0. Flag 0x10 carries without counting, so the counter stays
      // 0.
      EXPECT_EQ(u32(kSettings + 172), c.counters[i]);
      if (full) {
        // The full apply's own callback (code 3) among the pin updates' code 2.
        std::vector<std::array<uint32_t, 3>> own;
        for (const auto& a : callback_args)
          if (a[0] == 3) own.push_back(a);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0][1], kUnit);
        EXPECT_EQ(own[0][2], 0x5150u);
      }
    }
    EXPECT_EQ(kinds, c.kinds);
  }
}

// Settings flag 0x4 alone keeps template bit 0x800, as the last case shows; without it the bit is
// dropped from the parameters. Flags 0x1 and 0x2 together clear the frozen bit 0x400 and set
// parameter bit 0x4.
TEST_F(SoftBodyApplyTest, FrozenTemplateStopsAfterTheParameterRebuild) {
  struct Case {
    const char* what;
    uint32_t templateFlags, settingsFlags, paramFlags;
    bool stops;
  } cases[] = {
      {"frozen", 0x400 | 0x800, 0, 0x400, true},
      {"unfrozen, collision off, bit 0x800 kept", 0x400 | 0x800, 0x1 | 0x2 | 0x4, 0x800 | 0x4,
       false},
      {"bit 0x800 kept", 0x800, 0x4, 0x800, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_unit(1);
    record_stages();
    events.clear();
    put_u32(kSettings + 60, c.templateFlags);
    put_u32(kSettings + 196, c.settingsFlags);
    put_u32(kSettings + 168, 1);
    put_u32(kSettings + 172, 0);
    put_f32(kSettings + 52, 2.0f);
    put_f32(kSettings + 192, 3.0f);
    put_f32(kFrameStepWord, 0.5f);
    put_vec(point(0), {1, 2, 3, 1});
    apply(translation(4, 5, 6));
    EXPECT_EQ(u32(kParams + 60), c.paramFlags);
    // 2 x scale 3 x frame step 0.5 = 3.
    EXPECT_EQ(f32(kParams + 52), 3.0f);  // rebuilt and scaled in both cases
    // A frozen apply must leave the counter, the stored anchor and the points as they were. The
    // other cases take the anchor's move: (1, 2, 3) + (4, 5, 6) = (5, 7, 9).
    if (c.stops) {
      EXPECT_EQ(events, "");
      EXPECT_EQ(u32(kSettings + 172), 0u);
      EXPECT_EQ(vec(kSettings + 288), (std::array<float, 4>{0, 0, 0, 1}));
      EXPECT_EQ(vec(point(0)), (std::array<float, 4>{1, 2, 3, 1}));
    } else {
      EXPECT_EQ(events, "P");  // the first apply of skipLimit 1 is carried
      EXPECT_EQ(u32(kSettings + 172), 1u);
      EXPECT_EQ(vec(kSettings + 288), (std::array<float, 4>{4, 5, 6, 1}));
      EXPECT_EQ(vec(point(0)), (std::array<float, 4>{5, 7, 9, 1}));
    }
  }
}

TEST_F(SoftBodyApplyTest, FrameStepScalesTheParameters) {
  // A frame step or reference step equal to K0 counts as K1; a rate ratio
  // above K1 keeps only the K2 share of its excess.
  struct Case {
    // s is the frame step after the K0 rule and r the damped ratio of s to the reference. For a
    // zero frame step s = 1, the ratio is 1 / 0.5 = 2 and r = 1 + (2 - 1) x 0.5 = 1.5. A zero
    // reference gives 0.25 / 1 = 0.25, which is below K1 and stays whole.
    const char* what;
    float step, reference, s, r;
  } cases[] = {
      {"tuned step", 0.5f, 0.5f, 0.5f, 1.0f},
      {"frame step K0", 0.0f, 0.5f, 1.0f, 1.5f},
      {"reference step K0", 0.25f, 0.0f, 0.25f, 0.25f},
      {"faster than tuned", 0.5f, 0.25f, 0.5f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_unit(0);
    put_u32(kSettings + 60, 0x400);  // frozen: only the rebuild runs
    put_f32(kFrameStepWord, c.step);
    // These three must follow make_unit, which sets each of them to 1.
    put_f32(kSettings + 160, c.reference);
    put_f32(kSettings + 192, 3.0f);  // scaleA
    put_f32(kSettings + 164, 5.0f);  // scaleB
    const uint32_t scaled[] = {68, 76, 80, 84, 88, 92, 96, 112, 116, 120};
    for (uint32_t off : scaled) put_f32(kSettings + off, 0.75f);
    put_f32(kSettings + 52, 2.0f);
    put_f32(kSettings + 56, 4.0f);
    put_f32(kSettings + 64, 0.8f);
    put_f32(kSettings + 72, 1.25f);
    put_f32(kSettings + 100, 1.75f);
    put_f32(kSettings + 124, 0.75f);
    apply(identity());
    EXPECT_EQ(f32(kParams + 52), (2.0f * 3.0f) * c.s);
    EXPECT_EQ(f32(kParams + 56), (4.0f * 5.0f) * c.s);
    // This parameter follows the rate ratio r, not the step s, and is not capped at 1: 0.8 x 1.5 =
    // 1.2.
    EXPECT_EQ(f32(kParams + 64), 0.8f * c.r);
    for (uint32_t off : scaled) EXPECT_EQ(f32(kParams + off), 0.75f * c.s) << off;
    EXPECT_EQ(f32(kParams + 72), 1.25f);
    EXPECT_EQ(f32(kParams + 100), 1.75f);
    EXPECT_EQ(f32(kParams + 124), 0.75f);  // the direction's w is not scaled
  }
}

// Points move by the change from the last anchor to the new one, so two equal turned anchors leave
// them in place. For the quarter turn x goes to -z and z to x: (1, 2, 3) becomes (3, 2, -1), plus
// (5, 6, 7) gives (8, 8, 6). The normal has w = 0 and takes no translation.
TEST_F(SoftBodyApplyTest, CarriedApplyMovesThePointsWithTheAnchorChange) {
  const Rows turned = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {5, 6, 7, 1}}};
  struct Case {
    const char* what;
    Rows last, now;
    std::array<float, 4> position, previous, normal;
  } cases[] = {
      {"unchanged anchor", turned, turned, {1, 2, 3, 1}, {0.5f, 1, 1.5f, 1}, {0, 1, 0, 0}},
      {"moved by (1, 2, 3)",
       identity(),
       translation(1, 2, 3),
       {2, 4, 6, 1},
       {1.5f, 3, 4.5f, 1},
       {0, 1, 0, 0}},
      {"turned a quarter", identity(), turned, {8, 8, 6, 1}, {6.5f, 7, 6.5f, 1}, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_unit(2);
    put_u32(kSettings + 196, 0x10);
    put_matrix(kSettings + 240, c.last);
    for (int32_t i = 0; i < 2; ++i) {
      put_vec(point(i), {1, 2, 3, 1});
      put_vec(point(i) + 16, {9, 9, 9, 9});
      put_vec(point(i) + 32, {0, 1, 0, 0});
      put_vec(point(i) + 48, {0.5f, 1, 1.5f, 1});
    }
    apply(c.now);
    for (int32_t i = 0; i < 2; ++i) {
      for (int l = 0; l < 4; ++l) {
        EXPECT_NEAR(f32(point(i) + 4 * l), c.position[l], 1e-5f) << i << l;
        EXPECT_NEAR(f32(point(i) + 48 + 4 * l), c.previous[l], 1e-5f) << i << l;
        EXPECT_NEAR(f32(point(i) + 32 + 4 * l), c.normal[l], 1e-5f) << i << l;
      }
      // The motion vector at +16 is not carried along.
      EXPECT_EQ(vec(point(i) + 16), (std::array<float, 4>{9, 9, 9, 9}));
    }
    // The new anchor is stored as the base for the next apply's change.
    for (uint32_t r = 0; r < 4; ++r) EXPECT_EQ(vec(kSettings + 240 + 16 * r), c.now[r]);
  }
}

// The second sub-step repeats the kernel alone: the pin updates before and after it and the full
// apply's callback still run once.
TEST_F(SoftBodyApplyTest, TwoSubStepFlagRunsOnlyTheSubStepsTwice) {
  struct Case {
    uint32_t flags;
    const char* events;
  } cases[] = {{0, "P3KP"}, {0x8, "P3KKP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    make_unit(1);
    record_stages();
    events.clear();
    put_u32(kSettings + 196, c.flags);
    put_u32(kUnit + 72, kLists);  // one kind-1 modifier
    put_u32(kLists + 0, 1);
    put_u32(kLists + 4, 0);
    put_u32(kUnit + 68, kLists + 0x100);  // one anchor of a kind nobody handles
    put_u32(kLists + 0x100, 7);
    put_u32(kLists + 0x104, 0);
    // Cleared for each case, so the owner found below was written by this apply.
    put_u32(kLists + 0x110, 0);
    put_vec(point(0), {1, 2, 3, 0});
    apply(identity());
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(u32(kLists + 0x110), kUnit);  // the anchor's owner
    EXPECT_EQ(vec(point(0) + 48), (std::array<float, 4>{1, 2, 3, 0}));
  }
}

// Frame step and reference step are both 1 here, so the rebuild leaves velocityKeep at 0.5.
TEST_F(SoftBodyApplyTest, FullApplyStepsKeepTheMotionAndFollowTheAnchor) {
  // t = anchor move (2, 0, 4) x followScale (1, 1, 0.5, 1); step = t + (own
  // motion - t) x velocityKeep 0.5; the force stage adds nothing here.
  make_unit(1);
  put_f32(kSettings + 64, 0.5f);
  put_f32(kSettings + 68, 100.0f);
  put_vec(kSettings + 176, {1, 1, 0.5f, 1});
  put_vec(point(0), {1, 2, 3, 0});
  put_vec(point(0) + 48, {0, 0, 0, 0});
  put_vec(point(0) + 16, {9, 9, 9, 9});
  put_u32(point(0) + 68, 0xFFFFFFFF);  // y locked
  apply(translation(2, 0, 4));
  // The anchor term t is (2, 0, 2) and the point's own motion (1, 2, 3). So x = 2 + (1 - 2) x 0.5
  // = 1.5 and z = 2 + (3 - 2) x 0.5 = 2.5; y would be 1 but its lock makes it 0.
  EXPECT_EQ(vec(point(0) + 16), (std::array<float, 4>{1.5f, 0, 2.5f, 0}));
  EXPECT_EQ(vec(point(0) + 48), (std::array<float, 4>{1, 2, 3, 0}));
  EXPECT_EQ(vec(kSettings + 288), (std::array<float, 4>{2, 0, 4, 1}));
}

TEST_F(SoftBodyApplyTest, UnusableUnitIsLeftAlone) {
  make_unit(1);
  record_stages();
  put_u32(kUnit + 28, 0);
  apply(translation(1, 0, 0));
  // Restored so that the second apply is turned away by the damaged signature alone.
  put_u32(kUnit + 28, 1);
  put_u8(kUnit, 'X');
  apply(translation(1, 0, 0));
  EXPECT_EQ(events, "");
  // An apply that went through would have stored an x of 1 here.
  EXPECT_EQ(vec(kSettings + 288), (std::array<float, 4>{0, 0, 0, 1}));
}

}  // namespace
}  // namespace velra::test
