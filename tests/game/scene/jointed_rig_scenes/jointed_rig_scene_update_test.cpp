// The 154-element scene's per-frame methods: the update's fading records,
// counter and event triggers (models, rig, the emitters of frame 422), the
// frame clock, the animation steps and the event callbacks.
#include <cmath>
#include <limits>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "title_image.h"

namespace velra::test {
namespace {

using guest::r32;
namespace engine = game::engine;

constexpr uint32_t kJrObject = 0x83E40000;
constexpr uint32_t kJrFades = 0x82B78D40;
constexpr uint32_t kJrModels = 0x82E4E2B0;
constexpr uint32_t kJrModelStep = 0x825A57F8;
// Routines of the fixture's class tables and callback records.
constexpr uint32_t kJrCode = title::kCodeBase + 0x9E00;

// Fakes record their address and r3. The scene's own routines run for real on guest memory that a
// test has seeded, and are judged by that memory and by the recorded calls.
class JointedRigUpdateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
  }
  // r3 is left as it was, so a routine logged this way hands its first argument back as its
  // result.
  void log(uint32_t a) {
    fake(a, [this, a](PPCContext& c, uint8_t*) { calls.push_back({a, r32(c.r3)}); });
  }
  void log_all(std::initializer_list<uint32_t> list) {
    for (const uint32_t a : list) log(a);
  }
  std::vector<uint32_t> targets_of(uint32_t a) const {
    std::vector<uint32_t> out;
    for (const auto& c : calls)
      if (c.first == a) out.push_back(c.second);
    return out;
  }
  // The three values belong together: state 1 marks a running event, and some checks accept mode
  // byte 2 in its place.
  void event(uint8_t state, uint16_t id, uint8_t mode = 0) {
    put_u8(0x833B4C68, state);
    put_u16(0x833B4C6E, id);
    put_u8(0x833B851B, mode);
  }
  // Clearing first means the recorded calls belong to this one frame, so an empty list after a
  // paused update really describes that update.
  void update() {
    calls.clear();
    ctx.r3 = kJrObject;
    sub_82612850(ctx, base);
  }
  static uint32_t model(uint32_t k) { return kJrModels + 336 * k; }
  std::vector<std::pair<uint32_t, uint32_t>> calls;
};

// The update's fixed work: instance feed, ground point, draw state,
// flip-book, fading records, then the 40-step counter.
TEST_F(JointedRigUpdateTest, FadingRecordsWrapOnlyAboveOneAndRenewAtTheirEnd) {
  log_all({0x824AF538, 0x824AF888, 0x82621080, 0x825A7298, 0x82614EA0, 0x825D80B8, 0x82618F50,
           0x82550508});
  // In the 48-byte record the value is at +12, the step at +20, the end at +36 and the position at
  // +44.
  struct Fade {
    float value, step, position, end;
    float value_after;
    bool renewed;
  };
  // Record 2 ends exactly (9 + 1 against 10) and is renewed this frame.
  const Fade fades[6] = {{0.5f, 0.5f, 0, 100, 0.0f, false}, {0.9f, -0.5f, 0, 100, 0.4f, false},
                         {0.2f, 0.1f, 9, 10, 0.3f, true},   {0.0f, 0.0f, 0, 100, 0.0f, false},
                         {0.7f, 0.2f, 0, 100, 0.9f, false}, {0.1f, 0.1f, 0, NAN, 0.2f, true}};
  put_u32(kJrObject + 176, 0xFFFFFFFF);
  put_u32(kJrObject + 180, 1);
  put_u32(0x83986094, 39);
  for (uint32_t k = 0; k < 16; ++k) put_u32(0x8398A4E0 + 4 * k, 0x700 + k);
  for (uint32_t j = 0; j < 6; ++j) {
    const uint32_t r = kJrFades + 48 * j;
    put_f32(r + 12, fades[j].value);
    put_f32(r + 20, fades[j].step);
    put_f32(r + 44, fades[j].position);
    put_f32(r + 36, fades[j].end);
  }
  // With no event running, no model, rig or jet work is triggered.
  event(0, 0);
  put_u32(0x82E2DD3C, 0);
  update();
  EXPECT_EQ(bytes(0x83C83510, 64), bytes(0x8398A4E0, 64));
  EXPECT_EQ(u32(kJrObject + 180), 0u);
  const std::vector<std::pair<uint32_t, uint32_t>> head = {{0x824AF538, 0xFFFFFFFF},
                                                           {0x824AF888, 0xFFFFFFFF},
                                                           {0x82621080, kJrObject},
                                                           {0x825A7298, 0x83C4502C},
                                                           {0x82614EA0, kJrObject}};
  ASSERT_GE(calls.size(), head.size());
  EXPECT_EQ(std::vector(calls.begin(), calls.begin() + 5), head);
  for (uint32_t j = 0; j < 6; ++j) {
    SCOPED_TRACE(j);
    EXPECT_FLOAT_EQ(f32(kJrFades + 48 * j + 12), fades[j].value_after);
  }
  // Offsets 96 and 240 are records 2 and 5, at 48 bytes each.
  EXPECT_EQ(targets_of(0x825D80B8), (std::vector<uint32_t>{kJrFades + 96, kJrFades + 240}));
  EXPECT_EQ(u32(0x83986094), 0u) << "39 steps to 0";
  EXPECT_TRUE(targets_of(0x82550508).empty());

  // Paused: neither the records nor the counter move.
  put_u32(0x82E2DD3C, 1);
  update();
  EXPECT_FLOAT_EQ(f32(kJrFades + 12), 0.0f);
  // Position 1 is what the first, unpaused update left; a second step would have made it 2.
  EXPECT_FLOAT_EQ(f32(kJrFades + 44), 1.0f);
  EXPECT_EQ(u32(0x83986094), 0u);
  EXPECT_TRUE(targets_of(0x825D80B8).empty());
}

TEST_F(JointedRigUpdateTest, EventTriggersStepTheirModelsInOrder) {
  log_all({0x824AF538, 0x824AF888, 0x82621080, 0x825A7298, 0x82614EA0, 0x825D80B8, kJrModelStep,
           0x82672E40, 0x8261AB58, 0x82550508});
  put_u32(0x82E2DD3C, 1);  // paused: no emitters
  // These are the two rig event numbers. They are kept away from the numbers in the table below,
  // so the rig routine must stay uncalled throughout.
  put_u32(0x82B79160, 500);
  put_u32(0x82B79164, 501);
  struct Case {
    uint8_t state, mode;
    uint16_t id;
    std::vector<uint32_t> models;
    bool jet;
  };
  // Events 108 and 121 share model 5, and 121 adds model 6. The state 0 rows separate the two
  // kinds of test: with mode byte 2, event 63 still steps model 0, but event 230 steps nothing.
  // The models step although the scene is paused.
  const Case cases[] = {
      {0, 2, 63, {model(0)}, false},  // the 63/82 test takes the mode byte; the others do not
      {1, 0, 82, {model(0)}, false},  {1, 0, 39, {model(1)}, false},
      {1, 0, 226, {model(2)}, false}, {1, 0, 230, {model(3), model(4)}, false},
      {1, 0, 108, {model(5)}, false}, {1, 0, 121, {model(5), model(6)}, false},
      {1, 0, 209, {model(7)}, false}, {1, 0, 252, {model(8)}, false},
      {0, 2, 230, {}, false},         {1, 0, 155, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    event(c.state, c.id, c.mode);
    update();
    EXPECT_EQ(targets_of(kJrModelStep), c.models);
    EXPECT_EQ(targets_of(0x82550508).size(), c.jet ? 1u : 0u);
    EXPECT_TRUE(targets_of(0x8261AB58).empty());
  }
}

TEST_F(JointedRigUpdateTest, RigEventsPoseTheRigUnderTheIdentity) {
  log_all({0x824AF538, 0x824AF888, 0x82621080, 0x825A7298, 0x82614EA0, 0x825D80B8, kJrModelStep});
  engine::Mat4 parent{};
  uint32_t record = 0;
  // The matrix is read inside the fake because it is an argument of the call and need not outlive
  // it.
  fake(0x8261AB58, [&](PPCContext& c, uint8_t* b) {
    record = r32(c.r4);
    parent = engine::matrix_argument(c, b, 2);
  });
  put_u32(0x82B79160, 500);
  put_u32(0x82B79164, 501);
  // The halfword has its top bit set, so the expected 0xBEEF also shows that it is widened without
  // its sign.
  put_u16(0x833B8554, 0xBEEF);
  put_u32(0x83C82A9C, 9);
  // 501 is the second of the two rig event numbers put above.
  event(1, 501);
  update();
  EXPECT_EQ(record, 0x82E4EE80u);
  EXPECT_EQ(u32(0x83C82A98), 0xBEEFu);
  EXPECT_EQ(u32(0x83C82A9C), 0u);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(parent.m[i][j], i == j ? 1.0f : 0.0f);
}

// At frame 422 of event 121 (truncated, unpaused) four emitters spawn at the
// second model's position.
TEST_F(JointedRigUpdateTest, Frame422OfEvent121SpawnsFourEmitters) {
  struct Spawn {
    uint32_t kind;
    float scale;
    engine::Vec4 at, lift;
  };
  std::vector<Spawn> spawns;
  fake(0x82672E40, [&](PPCContext& c, uint8_t*) {
    // The position and the lift arrive in vector registers 1 and 2, and the scale in f1.
    spawns.push_back({r32(c.r3), static_cast<float>(c.f1), engine::vreg(c, 1), engine::vreg(c, 2)});
  });
  log(kJrModelStep);
  put_f32(0x82064468, 0.75f);
  put_f32(0x821CB190, 2.5f);
  // The matrix at +0xE0 keeps its translation in its last row, 48 bytes in; that row is the
  // position expected of all four emitters.
  engine::store_vec4(base, model(6) + 0xE0 + 48, {4, 5, 6, 1});
  struct Case {
    float frame;
    uint32_t pause;
    size_t spawned;
  };
  // The frame is cut to a whole number before the comparison, so 422.0 and 422.9 both match while
  // 421.5 becomes 421 and does not. NaN matches nothing, and a pause suppresses a frame that would
  // match.
  const Case cases[] = {{422.9f, 0, 4}, {422.0f, 0, 4},
                        {421.5f, 0, 0}, {423.0f, 0, 0},
                        {422.5f, 1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
  event(1, 121);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    spawns.clear();
    calls.clear();
    put_f32(0x833B4C84, c.frame);
    put_u32(0x82E2DD3C, c.pause);
    sub_82618F50(ctx, base);
    // Both models step in all six cases, so neither the pause nor the frame number holds them
    // back.
    EXPECT_EQ(targets_of(kJrModelStep), (std::vector<uint32_t>{model(5), model(6)}));
    ASSERT_EQ(spawns.size(), c.spawned);
    for (const Spawn& s : spawns) {
      EXPECT_EQ(s.kind, 66u);
      EXPECT_EQ(s.scale, 0.75f);
      EXPECT_EQ(s.at, (engine::Vec4{4, 5, 6, 1}));
      EXPECT_EQ(s.lift, (engine::Vec4{0, 2.5f, 0, 0}));
    }
  }
}

TEST_F(JointedRigUpdateTest, FrameClockAdvancesOneClockAndTracksEvent144) {
  bool active = false, event144 = false;
  // The answers are read from the locals at call time, so the loop can change them without faking
  // the routines again.
  fake(0x82611FA0, [&](PPCContext& c, uint8_t*) { c.r3 = active ? 1 : 0; });
  fake(0x8261BB20, [&](PPCContext& c, uint8_t*) { c.r3 = event144 ? 1 : 0; });
  log(0x8261BE18);
  constexpr uint32_t kGlobalClass = 0x83E41000, kSlot6 = kJrCode;
  put_u32(0x82E2DA60, kGlobalClass);
  // Slot 6 of the class is at 4 * 6 = 24.
  put_u32(kGlobalClass + 24, kSlot6);
  log(kSlot6);
  put_f32(0x82E2DD44, 0.5f);
  struct Case {
    const char* name;
    bool active, event144;
    uint32_t pause, gate;
    float a, b;  // clocks after, from 1 and 2
  };
  // The step is 0.5. An inactive scene moves clock a from 1 to 1.5, an active one moves clock b
  // from 2 to 2.5, and a shut gate or a pause leaves both alone.
  const Case cases[] = {{"inactive", false, false, 0, 1, 1.5f, 2},
                        {"active", true, false, 0, 1, 1, 2.5f},
                        {"active, gate shut", true, true, 0, 0, 1, 2},
                        {"paused", false, true, 1, 1, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    active = c.active;
    event144 = c.event144;
    put_u32(0x82E2DD3C, c.pause);
    put_u32(0x82E4E170, c.gate);
    put_f32(0x82E4E0DC, 1);
    put_f32(0x82E4E15C, 2);
    put_u32(0x82E4E0B0, 0);
    put_u32(0x83986220, 7);
    sub_82612778(ctx, base);
    // Expected in the paused case too, as is the slot 6 call: the pause stops the clocks and not
    // the whole routine.
    EXPECT_EQ(u32(0x82E4E0B0), 1u);
    EXPECT_EQ(targets_of(kSlot6), (std::vector<uint32_t>{0x82E2DA60}));
    EXPECT_EQ(f32(0x82E4E0DC), c.a);
    EXPECT_EQ(f32(0x82E4E15C), c.b);
    EXPECT_EQ(targets_of(0x8261BE18).size(), c.event144 ? 1u : 0u);
    // The word is cleared in a frame without event 144 and keeps its 7 while that event runs, even
    // when paused.
    EXPECT_EQ(u32(0x83986220), c.event144 ? 7u : 0u);
  }
}

TEST_F(JointedRigUpdateTest, AnimationStepsRunOnlyTheirOwnWork) {
  constexpr uint32_t kGlobalClass = 0x83E41000, kEntryClass = 0x83E41200;
  put_u32(0x82E2DA60, kGlobalClass);
  put_u32(kGlobalClass + 12, kJrCode + 0x10);
  put_u32(0x82E4DC00, kEntryClass);
  put_u32(kEntryClass + 4, kJrCode + 0x20);
  log_all(
      {kJrCode + 0x10, kJrCode + 0x20, 0x825B0050, 0x825AB130, 0x825B9830, 0x825A4550, 0x82617460});
  fake(
      0x82611FA0, +[](PPCContext& c, uint8_t*) { c.r3 = 1; });
  put_u32(0x82E4DC00 + 0x90, 1);
  using Calls = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Case {
    uint32_t step, event_word, event_id;
    Calls expected;
  };
  // Steps 1 and 5 do nothing. Step 3 ends with 0x825B9830 in all three of its rows, and the two
  // calls on the entry set come before it only when the event word is set and the event number is
  // 0; number 3 leaves them out. Comparing whole lists also catches a wrong order or an extra
  // call.
  const Case cases[] = {
      {1, 0, 0, {}},
      {5, 0, 0, {}},
      {2, 0, 0, {{0x825B0050, 0x82E4E140}}},
      {3, 0, 0, {{0x825B9830, 0x83C87240}}},
      {3, 1, 3, {{0x825B9830, 0x83C87240}}},
      {3, 1, 0, {{kJrCode + 0x20, 0x82E4DC00}, {0x825AB130, 0x82E4DC00}, {0x825B9830, 0x83C87240}}},
      {4, 0, 0, {{kJrCode + 0x10, 0x82E2DA60}, {0x825A4550, 0x82E4E0A0}, {0x82617460, kJrObject}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    calls.clear();
    put_u32(0x834204BC, c.event_word);
    put_u32(0x833B7454, c.event_id);
    ctx.r3 = kJrObject;
    ctx.r4 = c.step;
    sub_82613030(ctx, base);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(JointedRigUpdateTest, EventCallbacksFollowTheEventAndExclusionsSkipTheVectorEmitters) {
  constexpr uint32_t kCallbacks = 0x82E4E174;
  // A callback record is 8 bytes: the event number, then the routine.
  for (uint32_t k = 0; k < 5; ++k) {
    put_u32(kCallbacks + 8 * k, 300 + k);
    put_u32(kCallbacks + 8 * k + 4, kJrCode + 0x40 + 0x10 * k);
  }
  // The first callback moves the event on to the number of the third.
  fake(kJrCode + 0x40, [this](PPCContext&, uint8_t*) {
    calls.push_back({kJrCode + 0x40, 0});
    // The table is walked forwards and the event number is read again for each record, so the
    // third callback runs in the same pass as the first.
    put_u16(0x833B4C6E, 302);
  });
  for (uint32_t k = 1; k < 5; ++k) log(kJrCode + 0x40 + 0x10 * k);
  log_all({0x826752D0, 0x825A4A10, 0x82672C20});
  for (uint32_t k = 0; k < 4; ++k) put_u32(0x82B78FB4 + 4 * k, 600 + k);
  const auto order = [this] {
    std::vector<uint32_t> out;
    for (const auto& c : calls) out.push_back(c.first);
    return out;
  };
  struct Case {
    uint8_t state, mode;
    uint16_t id;
    uint32_t pause;
    std::vector<uint32_t> expected;
  };
  // A pause drops the callbacks but not the emitter routines. Event 241 adds 0x825A4A10 when state
  // is 1 or the mode byte is 2. Events 602 and 603, from the four exclusion words, drop 0x826752D0
  // under the same condition. 0x82672C20 runs in all eight cases.
  const Case cases[] = {
      {1, 0, 300, 0, {kJrCode + 0x40, kJrCode + 0x60, 0x826752D0, 0x82672C20}},
      {1, 0, 300, 1, {0x826752D0, 0x82672C20}},
      {1, 0, 241, 0, {0x826752D0, 0x825A4A10, 0x82672C20}},
      {0, 2, 241, 0, {0x826752D0, 0x825A4A10, 0x82672C20}},
      {0, 0, 241, 0, {0x826752D0, 0x82672C20}},
      {1, 0, 602, 0, {0x82672C20}},
      {0, 2, 603, 0, {0x82672C20}},
      {0, 0, 603, 0, {0x826752D0, 0x82672C20}},  // the exclusions need a running event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " state " << int{c.state});
    calls.clear();
    // The number has to be set again for each case, because the first callback changes it.
    event(c.state, c.id, c.mode);
    put_u32(0x82E2DD3C, c.pause);
    sub_82617460(ctx, base);
    EXPECT_EQ(order(), c.expected);
  }
}

}  // namespace
}  // namespace velra::test
