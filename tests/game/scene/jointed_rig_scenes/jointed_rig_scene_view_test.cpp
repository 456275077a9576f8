// The 154-element scene's secondary view pass (the shot of each sequence,
// the props drawn into the pass), its placed elements and the model of
// sequence 144.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

constexpr uint32_t kScene = 0x83E00000;
constexpr uint32_t kElements = 0x83E10000;
constexpr uint32_t kView = 0x82E4E1A0;
constexpr uint32_t kSequence = 0x833B4C68;
constexpr uint32_t kModels = 0x82E4E2B0;

// The fakes write one line of text per call, so a single list comparison checks which routines
// ran, in what order and with which model, element or mode.
class JointedRigViewTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kScene + 4, kElements);
    put_u32(kScene + 36, 4);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    // With the factor 0.5 set above, P0 and P1 have the midpoint (3, 4, 5), which is the focus
    // many of the shots expect.
    engine::store_vec4(base, 0x833B53C0, {1, 2, 3, 0});  // P0
    engine::store_vec4(base, 0x833B5BC0, {5, 6, 7, 0});  // P1
    put_f32(0x823EC9BC, 0);                              // the shots' direction: +z
    put_f32(0x823EC9C0, 0);
    // The direction has length 2, not 1. The eye is still expected at the plain distance from the
    // focus, so the direction must be normalised before it is scaled.
    put_f32(0x823EBDC0, 2);
    const uint32_t distances[] = {0x821CE444, 0x821E2CE4, 0x821CE35C,
                                  0x821CD584, 0x821CE7D4, 0x821E277C};
    // The six distances are 10 to 15, all different, so the eye's position shows which one a shot
    // used.
    for (uint32_t i = 0; i < 6; ++i) put_f32(distances[i], 10.0f + i);
    put_f32(0x82194838, 30);
    put_f32(0x823EC9DC, 40);
    put_f32(0x82E71D5C, 0.25f);
    put_f32(0x82E71D60, 0.5f);
    put_f32(0x82E71D64, 0.75f);
    put_u32(0x82B79160, 61);
    put_u32(0x82B79164, 62);
    fake(0x825B3A78, [this](PPCContext& c, uint8_t* b) {
      events.push_back("view set-up");
      // The mark -99 matches no shot's focus x, so it shows whether the view set-up placed the
      // view or a shot did.
      guest::store_f32(b, guest::r32(c.r6) + 28, -99.0f);
    });
    fake(0x825A6F18, [this](PPCContext& c, uint8_t*) {
      events.push_back(
          fmt::format("model {} mode {}", (guest::r32(c.r3) - kModels) / 336, guest::r32(c.r4)));
    });
    fake(0x8261BAB0, [this](PPCContext& c, uint8_t*) {
      events.push_back(fmt::format("rig {}", guest::r32(c.r3)));
    });
    fake(0x8261BF80, [this](PPCContext& c, uint8_t*) {
      events.push_back(fmt::format("model 144 mode {}", guest::r32(c.r3)));
    });
    fake(0x826186E0, [this](PPCContext& c, uint8_t*) {
      events.push_back(fmt::format("placed {:08X} {}", guest::r32(c.r3), guest::r32(c.r4)));
    });
    // This fake and the next read the members when called, so a case can switch them without
    // faking again.
    fake(0x82618918, [this](PPCContext& c, uint8_t*) { c.r3 = model_zero; });
    fake(0x8261BB20, [this](PPCContext& c, uint8_t*) { c.r3 = rig_model; });
    fake(0x825B3F78, [this](PPCContext& c, uint8_t*) {
      events.push_back(fmt::format("element {}", (guest::r32(c.r3) - kElements) / 40));
    });
    fake(
        0x8275A6E0, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
    fake(0x827571F8, [this](PPCContext&, uint8_t*) { events.push_back("flush"); });
    fake(0x82546658, [this](PPCContext& c, uint8_t*) {
      events.push_back(fmt::format("preset {}", guest::r32(c.r4)));
    });
    for (uint32_t a : {0x8254F040u, 0x8254F378u, 0x8254FBF0u, 0x8254FD08u, 0x8248F500u, 0x825B49E8u,
                       0x825BA400u}) {
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    }
  }
  // Offsets in the sequence block: state at +0, the sub-number at +4, the sequence number at +6
  // and the frame, a float, at +28.
  void sequence(uint8_t state, uint16_t n, uint16_t sub, float frame) {
    put_u8(kSequence, state);
    put_u16(kSequence + 4, sub);
    put_u16(kSequence + 6, n);
    put_f32(kSequence + 28, frame);
  }
  void run() {
    events.clear();
    ctx.r3 = kScene;
    sub_82617560(ctx, base);
  }
  std::vector<std::string> events;
  uint32_t model_zero = 0, rig_model = 0;
};

TEST_F(JointedRigViewTest, EachSequenceShotPlacesFocusEyeAndParameters) {
  struct Case {
    uint8_t state, mode;
    uint16_t n, sub;
    float frame;
    // Focus x, y, z, the distance along +z, parameter A; focus x -99: the
    // view set-up placed the view.
    float fx, fy, fz, distance, a;
  };
  const float set_up = -99;
  // Sequence 7 leaves the midpoint for P1 when its sub-number is 10 and the frame is from 701 to
  // below 801: 800.5 still counts and 801 does not. Sequence 12 does so for frames 181 to 225,
  // with a longer distance. Sequence 13 looks at (0, 30, 40) up to frame 225, negative frames
  // included, and at the origin from 226.
  const Case cases[] = {
      {0, 2, 7, 0, 5, 3, 4, 5, 10, 0.25f},  // mode 2 alone enables the shots
      {0, 1, 7, 0, 5, set_up, 0, 0, 0, 0},       {1, 0, 1, 0, 5, 1, 2, 3, 10, 0.75f},
      {1, 0, 7, 10, 700, 3, 4, 5, 10, 0.25f},    {1, 0, 7, 10, 701, 5, 6, 7, 10, 0.75f},
      {1, 0, 7, 10, 800.5f, 5, 6, 7, 10, 0.75f}, {1, 0, 7, 10, 801, 3, 4, 5, 10, 0.25f},
      {1, 0, 7, 9, 750, 3, 4, 5, 10, 0.25f},     {1, 0, 11, 0, 5, 3, 4, 5, 11, 0.5f},
      {1, 0, 12, 0, 180, 3, 4, 5, 12, 0.5f},     {1, 0, 12, 0, 181, 5, 6, 7, 13, 0},
      {1, 0, 12, 0, 225, 5, 6, 7, 13, 0},        {1, 0, 12, 0, 226, 3, 4, 5, 12, 0.5f},
      {1, 0, 13, 0, 225, 0, 30, 40, 14, 0},      {1, 0, 13, 0, -3, 0, 30, 40, 14, 0},
      {1, 0, 13, 0, 226, 0, 0, 0, 15, 0},        {1, 0, 30, 0, 5, 3, 4, 5, 11, 0.75f},
      {1, 0, 2, 0, 5, set_up, 0, 0, 0, 0},       {1, 0, 0, 0, 5, set_up, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(
        fmt::format("state {} mode {} n {} sub {} frame {}", c.state, c.mode, c.n, c.sub, c.frame));
    put_u8(0x833B851B, c.mode);
    sequence(c.state, c.n, c.sub, c.frame);
    run();
    // The set-up must run exactly in the cases without a shot of their own, so this checks both
    // directions at once.
    EXPECT_EQ(events.front() == "view set-up", c.fx == set_up);
    EXPECT_EQ(f32(kView + 28), c.fx);
    // The faked set-up writes nothing but the mark, so the other fields say nothing here.
    if (c.fx == set_up) continue;
    EXPECT_EQ(f32(kView + 32), c.fy);
    EXPECT_EQ(f32(kView + 36), c.fz);
    // The focus is stored at both +28 and +16, but the second triple has the distance added to its
    // z: for sequence 1 the focus z is 3 and the eye z is 13.
    EXPECT_EQ(f32(kView + 16), c.fx);
    EXPECT_EQ(f32(kView + 20), c.fy);
    EXPECT_EQ(f32(kView + 24), c.fz + c.distance);
    EXPECT_EQ(f32(kView + 40), c.a);
    EXPECT_EQ(u32(kView + 12), 1u);
    EXPECT_FLOAT_EQ(f32(0x833B43F0 + 8), 1.0f) << "the unit direction from focus to eye";
  }
}

TEST_F(JointedRigViewTest, EyeOnTheFocusPublishesTheZeroDirection) {
  // This is the distance sequence 1 uses. At 0 the eye falls on the focus, and dividing by the
  // zero length would give NaN instead of the expected zeros.
  put_f32(0x821CE444, 0);
  sequence(1, 1, 0, 5);
  run();
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(f32(0x833B43F0 + 4 * k), 0.0f) << k;
}

TEST_F(JointedRigViewTest, PassDrawsTheSequencePropsThenRendersAndRestoresThePreset) {
  struct Case {
    uint8_t state;
    uint16_t n;
    uint32_t event_active, model_zero, rig_model;
    std::vector<std::string> draws;
  };
  const std::string placed = fmt::format("placed {:08X} 3", kScene);
  // Model 0 and the model of sequence 144 depend on what their routines answer and not on the
  // number alone: one is drawn before the sequence's own models, the other after them. In state 0
  // sequence 230 draws no model, though the placed elements are still drawn.
  const Case cases[] = {
      {1, 230, 0, 0, 0, {placed, "model 3 mode 3", "model 4 mode 3"}},
      {1, 226, 0, 1, 0, {placed, "model 0 mode 3", "model 2 mode 3"}},
      {1, 252, 0, 0, 1, {placed, "model 8 mode 3", "model 144 mode 3"}},
      {1, 62, 0, 0, 0, {placed, "rig 3"}},
      {1, 61, 0, 0, 0, {placed, "rig 3"}},
      {0, 230, 0, 0, 0, {placed}},
      // Event 0 draws element 88 first, also without scratch for its command.
      {1, 209, 1, 0, 0, {"element 88", placed, "model 7 mode 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("state {} n {} event {}", c.state, c.n, c.event_active));
    sequence(c.state, c.n, 0, 5);
    put_u32(0x834204BC, c.event_active);
    put_u32(0x833B7454, 0);
    model_zero = c.model_zero;
    rig_model = c.rig_model;
    run();
    std::vector<std::string> expected = c.draws;
    // The shot is not under test here, so the set-up is accepted where it happened, but only as
    // the first event; anywhere later it fails the comparison.
    if (events.front() == "view set-up") expected.insert(expected.begin(), "view set-up");
    expected.insert(expected.end(), {"flush", "preset 4"});
    EXPECT_EQ(events, expected);
    // The halfword at +8 is the element's kind, and element 88 must be left with 0 after the pass.
    EXPECT_EQ(u16(kElements + 40 * 88 + 8), 0u);
  }
}

class JointedRigPlacedTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kScene + 4, kElements);
    // The indices are not in ascending order, so the expected draws show that the list's own order
    // is followed.
    const uint32_t indices[3] = {7, 2, 50};
    for (uint32_t n = 0; n < 3; ++n) put_u32(0x82B78FD4 + 4 * n, indices[n]);
    // The sixteen floats count from 1 to 16, so the first and last values in a draw's text are
    // enough to recognise this matrix.
    for (uint32_t k = 0; k < 16; ++k) put_f32(0x8398A4E0 + 4 * k, 1.0f + k);
    put_u32(0x8398A528, 1);
    put_u32(0x8398A530, 1);
    fake(
        0x8275A6E0, +[](PPCContext& c, uint8_t*) { c.r3 = 0x83E30000; });
    fake(0x825B4B50, [this](PPCContext& c, uint8_t* b) {
      const uint32_t m = guest::r32(c.r5), e = guest::r32(c.r3);
      // The kind is read during the draw because mode 3 changes it around the call: it is 2 here
      // and 0 once the routine has returned.
      draws.push_back(fmt::format("{} kind {} head {:08X} m {} {}", (e - kElements) / 40,
                                  guest::load_u16(b, e + 8), guest::load_u32(b, guest::r32(c.r4)),
                                  guest::load_f32(b, m), guest::load_f32(b, m + 60)));
      guest::store_f32(b, m, -1.0f);  // the next element takes the block's matrix afresh
    });
    fake(0x825B3F78, [this](PPCContext&, uint8_t*) { draws.push_back("flush"); });
  }
  std::vector<std::string> draws;
};

TEST_F(JointedRigPlacedTest, DrawsTheListedElementsWhileTheBlockIsValid) {
  struct Case {
    uint32_t word_a, word_b, mode;
    std::vector<std::string> draws;
  };
  // Both words must be set, and either one alone draws nothing. Mode 0 keeps the kind at 5 and
  // passes a command with a zero head, while mode 3 draws as kind 2 with the scratch address as
  // the head.
  const Case cases[] = {
      {1, 0, 3, {}},
      {0, 1, 0, {}},
      {1,
       1,
       0,
       {"7 kind 5 head 00000000 m 1 16", "flush", "2 kind 5 head 00000000 m 1 16", "flush",
        "50 kind 5 head 00000000 m 1 16", "flush"}},
      {1,
       1,
       3,
       {"7 kind 2 head 83E30000 m 1 16", "flush", "2 kind 2 head 83E30000 m 1 16", "flush",
        "50 kind 2 head 83E30000 m 1 16", "flush"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} mode {}", c.word_a, c.word_b, c.mode));
    draws.clear();
    put_u32(0x8398A528, c.word_a);
    put_u32(0x8398A530, c.word_b);
    // Mode 3 leaves the kinds at 0, so the 5 has to be put back before each case. With the block
    // not valid, mode 3 leaves them at 5.
    for (const uint32_t i : {7u, 2u, 50u}) put_u16(kElements + 40 * i + 8, 5);
    ctx.r3 = kScene;
    ctx.r4 = c.mode;
    sub_826186E0(ctx, base);
    EXPECT_EQ(draws, c.draws);
    for (const uint32_t i : {7u, 2u, 50u})
      EXPECT_EQ(u16(kElements + 40 * i + 8), c.mode == 3 && !c.draws.empty() ? 0u : 5u) << i;
  }
}

TEST_F(JointedRigPlacedTest, SequenceModelTakesTheGlobalTransformInBothFields) {
  for (uint32_t k = 0; k < 16; ++k) put_f32(0x833B5450 + 4 * k, 2.0f * k);
  uint32_t mode = 0;
  fake(0x825A6F18, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), 0x82E4F8A0u);
    mode = guest::r32(c.r4);
  });
  // The mode comes in as the first argument and is passed on to the model's draw as the second.
  ctx.r3 = 3;
  sub_8261BF80(ctx, base);
  EXPECT_EQ(mode, 3u);
  for (uint32_t k = 0; k < 16; ++k) {
    // The two matrices are 64 bytes each and lie side by side, at +160 and +224, so writing either
    // one alone would leave the other stale.
    EXPECT_EQ(f32(0x82E4F8A0 + 160 + 4 * k), 2.0f * k);
    EXPECT_EQ(f32(0x82E4F8A0 + 224 + 4 * k), 2.0f * k);
  }
}

}  // namespace
}  // namespace velra::test
