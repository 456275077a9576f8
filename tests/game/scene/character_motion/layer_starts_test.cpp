// Layer start requests: which layers start and which partner returns to its
// set-up state, what a start clears, the cross-fade arming rules, the
// secondary channels, gaze and body transition of a start, and the work of
// every frame.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

// Runs the per-frame request handling with the layer start, the channel reset and the pending call
// replaced by fakes. The fakes write their arguments to one list, so a test can check which calls
// came and in which order, while the remaining effects are read from guest memory.
class LayerStartRequestTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 2;
  static constexpr uint32_t kZero = 0x823E9434;
  static constexpr uint32_t kL0 = 0x834271A0 + 288 * kSlot;
  // The two players of a character lie 144 bytes apart, and characters 288 bytes.
  static constexpr uint32_t kL1 = 0x83427230 + 288 * kSlot;
  static constexpr uint32_t kBody = 0x8342CA30 + 412 * kSlot;
  static constexpr uint32_t kEventActive = 0x834204BC;
  static constexpr uint32_t kEventId = 0x833B7454;
  static constexpr uint32_t kInhibit = 0x833B7452;
  static constexpr uint32_t kStamp = 0x833B8DE4;
  static constexpr uint32_t kGaze = 0x8342D200 + 112 * kSlot;
  static constexpr uint32_t kGazePath = 0x8342D3D0 + 32 * kSlot;
  static constexpr uint32_t kGazePathStamp = 0x8342D3C0 + 4 * kSlot;
  static constexpr uint32_t kMotionRecord = 0x833A2F18 + 588 * 1;  // motion slot 1

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kZero, 0.0f);
    // Motion slot 1; kMotionRecord must point at the same slot.
    put_u8(state() + 3, 1);
    fake(0x8250FC50, [this](PPCContext& c, uint8_t*) {
      calls.push_back(
          fmt::format("start:{},{},{}", guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)));
    });
    // The last argument is printed as a signed 64-bit value so that -1 reads as -1.
    fake(0x82517CF0, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("channels:{},{},{},{}", guest::r32(c.r3), guest::r32(c.r4),
                                  guest::r32(c.r5), static_cast<int64_t>(c.r6)));
    });
    fake(0x824B25A0, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("pending:{},{},{}", guest::r32(c.r3), static_cast<int64_t>(c.r4),
                                  static_cast<int64_t>(c.r5)));
    });
  }
  static uint32_t state() { return cm::character_state(kSlot); }
  cm::MotionController& c() { return cm::motion_controller(base, kSlot); }
  // One frame with the given requests for layers 0 and 1. The log is emptied first, so calls holds
  // this frame's calls alone; with both requests at 0 it is a frame without a start unless a hint
  // is set.
  void frame(uint8_t q0 = 0, uint8_t q1 = 0) {
    calls.clear();
    put_u8(state() + 56, q0);
    put_u8(state() + 57, q1);
    ctx.r3 = kSlot;
    ctx.r4 = cm::motion_controller_address(kSlot);
    sub_8250D7A0(ctx, base);
  }
  // Partner player fields in the state a start leaves them: set-up 1, the rest 0.
  void dirty(uint32_t player) {
    // 0xAA is neither 0 nor 1, so a partner that was not reset cannot pass in_set_up_state().
    for (uint32_t o : {124u, 125u, 126u, 127u, 128u, 130u}) put_u8(player + o, 0xAA);
  }
  bool in_set_up_state(uint32_t player) {
    return u8(player + 124) == 1 && u8(player + 125) == 0 && u8(player + 126) == 0 &&
           u8(player + 127) == 0 && u8(player + 128) == 0 && u8(player + 130) == 0;
  }
  // Leaves out the channel and pending calls, which depend on other conditions.
  std::vector<std::string> starts() const {
    std::vector<std::string> s;
    for (const auto& call : calls)
      if (call.rfind("start:", 0) == 0) s.push_back(call);
    return s;
  }
  std::vector<std::string> calls;
};

TEST_F(LayerStartRequestTest, RequestsAndHintsChooseTheLayersToStart) {
  const std::string s0 = "start:2,0,0", s1 = "start:2,1,1";
  // The mask has bit 0 for a request of layer 0 and bit 1 for layer 1, counting requests made by a
  // hint. It records requests, not starts: with 1 and 1 it is 3 although layer 0 alone starts. A
  // start by request 1 resets the other layer; a start by request 2 leaves it alone.
  struct Case {
    uint8_t q0, q1;
    bool hint0, hint1;
    std::vector<std::string> starts;
    int partner;  // layer returned to its set-up state, -1 none
    uint8_t mask, mix;
  } cases[] = {
      {1, 1, false, false, {s0}, 1, 3, 0},  // layer 0 wins; layer 1's request is lost
      {0, 1, false, false, {s1}, 0, 2, 0},
      {2, 1, false, false, {s1}, 0, 3, 2},  // a request 2 of layer 0 is not looked at
      {2, 2, false, false, {s0, s1}, -1, 3, 2},
      {2, 0, true, false, {s0}, -1, 1, 2},  // the hint keeps request 2
      {0, 0, false, true, {s1}, 0, 2, 0},   // the hint gives request 1
      {3, 0, false, false, {}, -1, 1, 0},   // no layer starts, the start's steps run
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(fmt::format("q0 {} q1 {} hints {} {}", k.q0, k.q1, k.hint0, k.hint1));
    dirty(kL0);
    dirty(kL1);
    c().startedLayers = 0;
    // A start sets the count to 0 and the same frame then counts once, so 40 becomes 1.
    c().framesSinceStart = 40;
    put_f32(state() + 116, k.hint0 ? 0.5f : 0.0f);
    put_f32(state() + 120, k.hint1 ? 0.5f : 0.0f);
    frame(k.q0, k.q1);
    EXPECT_EQ(starts(), k.starts);
    EXPECT_EQ(in_set_up_state(kL0), k.partner == 0);
    EXPECT_EQ(in_set_up_state(kL1), k.partner == 1);
    if (k.partner >= 0) {
      // Resetting the partner leaves it as the current player.
      EXPECT_EQ(cm::kCurrentPlayer(base).get(), k.partner ? kL1 : kL0);
    }
    EXPECT_EQ(c().startedLayers, k.mask);
    EXPECT_EQ(c().layerMix, k.mix);
    EXPECT_EQ(c().framesSinceStart, 1);
    // Requests are used up, including a 3 that starts no layer; otherwise the next frame would
    // start again.
    EXPECT_EQ(u8(state() + 56), 0);
    EXPECT_EQ(u8(state() + 57), 0);
  }
  // Without requests or hints the frame just counts: 0xFFFF + 1 wraps to 0.
  c().framesSinceStart = 0xFFFF;
  put_f32(state() + 116, 0.0f);
  put_f32(state() + 120, 0.0f);
  frame();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(c().framesSinceStart, 0) << "frames since the start wrap at 16 bits";
}

TEST_F(LayerStartRequestTest, AStartClearsItsStateAndPreparesTheBodyTransition) {
  const uint32_t a = cm::motion_controller_address(kSlot);
  // Each byte gets a value other than 0, so the checks after the frame prove that the start
  // cleared it.
  for (uint32_t o :
       {28u, 48u, 70u, 72u, 73u, 74u, 75u, 76u, 77u, 79u, 80u, 82u, 88u, 89u, 91u, 98u})
    put_u8(a + o, 0x5A);
  for (uint32_t o : {60u, 73u}) put_u8(state() + o, 0x5A);
  for (uint32_t b : {0x8342C9F4u, 0x8342CA28u, 0x8342CA14u}) put_u8(b + kSlot, 0x5A);
  // Marks the next start as the first. The start clears this byte and leaves +84 at 0; a later
  // start sets +84 to 1.
  put_u8(a + 83, 1);
  // Transition request 4 with length 25 and three offsets, which the start copies to the body's
  // +411, +376 and +48 to +56.
  put_u8(state() + 76, 4);
  put_u16(state() + 78, 25);
  put_f32(state() + 80, 1.0f);
  put_f32(state() + 84, 2.0f);
  put_f32(state() + 88, 3.0f);
  // The transition's frame count; a new transition must bring it back to 0.
  put_u16(kBody + 378, 9);
  frame(2);
  for (uint32_t o :
       {28u, 48u, 70u, 72u, 73u, 74u, 75u, 76u, 77u, 79u, 80u, 82u, 88u, 89u, 91u, 98u})
    EXPECT_EQ(u8(a + o), 0) << "controller +" << o;
  EXPECT_EQ(u8(state() + 60), 0);
  EXPECT_EQ(u8(state() + 73), 0);
  for (uint32_t b : {0x8342C9F4u, 0x8342CA28u, 0x8342CA14u}) EXPECT_EQ(u8(b + kSlot), 0);
  EXPECT_EQ(u8(a + 83), 0) << "first start";
  EXPECT_EQ(u8(a + 84), 0);
  EXPECT_EQ(u16(kBody + 378), 0);
  EXPECT_EQ(u16(kBody + 376), 25);
  EXPECT_EQ(f32(kBody + 48), 1.0f);
  EXPECT_EQ(f32(kBody + 52), 2.0f);
  EXPECT_EQ(f32(kBody + 56), 3.0f);
  EXPECT_EQ(u8(kBody + 411), 4);
  // The head look-at reads these two as its fade-in and fade-out lengths and the byte at +396 as
  // its mode.
  EXPECT_EQ(u16(kBody + 392), 30);
  EXPECT_EQ(u16(kBody + 394), 30);
  EXPECT_EQ(u8(kBody + 396), 2);
  EXPECT_EQ(u8(kBody + 399), 0x80);

  // A later start without a transition request keeps the body's offsets.
  put_u8(state() + 76, 0);
  put_u16(kBody + 378, 9);
  put_u8(kBody + 408, 7);
  frame(2);
  EXPECT_EQ(u8(a + 84), 1) << "not the first start";
  // Without a request the running count is not restarted, yet the request byte itself is still
  // copied, so +411 becomes 0.
  EXPECT_EQ(u16(kBody + 378), 9);
  EXPECT_EQ(f32(kBody + 48), 1.0f);
  EXPECT_EQ(u8(kBody + 411), 0);
  EXPECT_EQ(u8(kBody + 408), 0);
}

TEST_F(LayerStartRequestTest, FadeArmingFollowsTheEventAndTheAction) {
  // Values that no case expects as a result, so an arm or length the start did not write can be
  // told from one it set.
  constexpr uint8_t kKeepArm = 0x55;
  constexpr uint16_t kKeepLength = 0x77;
  // With event 0 the action state decides. In state 0, action 20 after 12 or 20 gets no fade,
  // while 20 after 5 and 34 after 26 arm 5 frames. In state 1, action 58 needs a previous state of
  // 1, but 57 arms after state 0 too. In state 4, action 532 gets 10 frames and 531 gets 3. State
  // 5 clears the arm and leaves the length.
  struct Case {
    const char* what;
    bool event;
    uint32_t event_id;
    bool inhibit;
    uint8_t action_state;
    uint16_t action, previous_action;
    uint8_t previous_state;
    bool requested;  // requested length 9
    uint8_t arm;
    uint16_t length;
  } cases[] = {
      {"state 0, id 20 after 12", true, 0, false, 0, 20, 12, 0, false, 0, 0},
      {"state 0, id 20 after 20", true, 0, false, 0, 20, 20, 0, false, 0, 0},
      {"state 0, id 34 after 26", true, 0, false, 0, 34, 26, 0, false, 1, 5},
      {"state 0, id 20 after 5", true, 0, false, 0, 20, 5, 0, false, 1, 5},
      {"state 0, requested", true, 0, false, 0, 20, 12, 0, true, 1, 9},
      {"state 1, id 58 after state 1", true, 0, false, 1, 58, 0, 1, false, 1, 3},
      {"state 1, id 58 after state 0", true, 0, false, 1, 58, 0, 0, false, kKeepArm, kKeepLength},
      {"state 1, id 57", true, 0, false, 1, 57, 0, 0, false, 1, 3},
      {"state 3", true, 0, false, 3, 1, 0, 0, false, 1, 3},
      {"state 4, id 532", true, 0, false, 4, 532, 0, 0, false, 1, 10},
      {"state 4, id 531", true, 0, false, 4, 531, 0, 0, false, 1, 3},
      {"state 5", true, 0, false, 5, 1, 0, 0, true, 0, kKeepLength},
      {"no event, requested", false, 0, false, 2, 1, 0, 0, true, 1, 9},
      {"no event", false, 0, false, 2, 1, 0, 0, false, kKeepArm, kKeepLength},
      {"event 1, requested", true, 1, false, 2, 1, 0, 0, true, 1, 9},
      {"event 3", true, 3, false, 5, 1, 0, 0, true, 1, 3},
      {"inhibit, event 3", true, 3, true, 5, 1, 0, 0, true, 1, 3},
      {"inhibit, event 0", true, 0, true, 2, 1, 0, 0, true, 0, kKeepLength},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    put_u32(kEventActive, k.event ? 1 : 0);
    put_u32(kEventId, k.event_id);
    // The inhibit byte clears the arm for event 0 even when a length is requested, but event 3
    // still arms its 3 frames.
    put_u8(kInhibit, k.inhibit ? 1 : 0);
    put_u8(state() + 62, k.action_state);
    put_u16(state() + 64, k.action);
    // Both remembered values must be set before the frame, because the frame compares with them
    // and then overwrites them.
    c().lastAction = k.previous_action;
    c().lastActionClass = k.previous_state;
    c().useRequestedLength = k.requested ? 1 : 0;
    // Stays at 9 in every case and counts when useRequestedLength is set; event 3 uses 3
    // regardless.
    c().requestedFadeLength = 9;
    c().fadeArm = kKeepArm;
    c().fadeLength = kKeepLength;
    frame(2);
    EXPECT_EQ(c().fadeArm, k.arm);
    EXPECT_EQ(c().fadeLength, k.length);
    EXPECT_EQ(c().lastActionClass, k.action_state) << "the action is remembered every frame";
    EXPECT_EQ(c().lastAction, k.action);
  }
}

TEST_F(LayerStartRequestTest, HoldFlagCancelsTheFadeOnEveryFrame) {
  put_u32(kEventActive, 1);
  put_u32(kEventId, 3);  // arms a fade on the start
  // The hold flag: the start still works out its fade, then the arm is taken back. The length of 3
  // stays behind as proof that the fade had been armed.
  put_u8(state() + 11, 1);
  put_u8(state() + 61, 1);
  frame(2);
  EXPECT_EQ(c().fadeArm, 0);
  EXPECT_EQ(c().fadeLength, 3);
  // Pretends that a fade is in progress with a snapshot address, so the next frame has something
  // to cancel.
  c().fadeRunning = 2;
  c().fadeSnapshot = 0x83426474;
  put_u8(state() + 62, 3);
  put_u16(state() + 64, 44);
  // No request this time, which shows that the cancelling and the remembering of the action do not
  // depend on a start.
  frame();
  EXPECT_EQ(c().fadeRunning, 0);
  EXPECT_EQ(c().fadeSnapshot, 0u);
  EXPECT_EQ(u8(state() + 61), 0);
  EXPECT_EQ(c().lastActionClass, 3);
  EXPECT_EQ(c().lastAction, 44);
}

TEST_F(LayerStartRequestTest, StartResetsSecondaryChannelsGazeAndMotionRecordFlag) {
  put_u32(kStamp, 77);
  // The calls are skipped together when event 0 stays in action state 2; staying in state 5 does
  // not skip them. A running countdown holds back the pending call alone.
  struct Case {
    const char* what;
    bool event0;
    uint8_t action_state, previous_state;
    uint16_t countdown;
    std::vector<std::string> calls;
  } cases[] = {
      {"no event", false, 2, 2, 0, {"channels:2,2,0,-1", "pending:2,-1,-1"}},
      {"countdown running", false, 2, 2, 5, {"channels:2,2,0,-1"}},
      {"event 0, same action state 2", true, 2, 2, 0, {}},
      {"event 0, same action state 5", true, 5, 5, 0, {"channels:2,2,0,-1", "pending:2,-1,-1"}},
      {"event 0, new action state", true, 3, 2, 0, {"channels:2,2,0,-1", "pending:2,-1,-1"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    put_u32(kEventActive, k.event0 ? 1 : 0);
    put_u8(state() + 62, k.action_state);
    c().lastActionClass = k.previous_state;
    c().countdown = k.countdown;
    // A marker that is cleared along with the pending call, hence the test for two logged calls
    // below.
    c().recordedMotion = 12;
    frame(2);
    std::vector<std::string> others;
    for (const auto& call : calls)
      if (call.rfind("start:", 0) != 0) others.push_back(call);
    EXPECT_EQ(others, k.calls);
    EXPECT_EQ(c().recordedMotion, k.calls.size() == 2 ? 0 : 12);
  }

  // Gaze words are released unless a script stamped them this frame.
  put_u32(kGaze + 40, 77);
  // The gaze script was stamped with the current frame 77 and the path with 76, so the start keeps
  // the script's word and clears the path's two words.
  put_u32(kGaze + 32, 5);
  put_u32(kGazePathStamp, 76);
  put_u32(kGazePath + 24, 6);
  put_u32(kGazePath + 16, 7);
  frame(2);
  EXPECT_EQ(u32(kGaze + 32), 5u);
  EXPECT_EQ(u32(kGazePath + 24), 0u);
  EXPECT_EQ(u32(kGazePath + 16), 0u);
  // The stamps change places, and so does the outcome: each of the two is judged by its own stamp.
  put_u32(kGaze + 40, 76);
  put_u32(kGazePathStamp, 77);
  put_u32(kGazePath + 24, 6);
  frame(2);
  EXPECT_EQ(u32(kGaze + 32), 0u);
  EXPECT_EQ(u32(kGazePath + 24), 6u);

  // Motion record flag by the game mode.
  struct Mode {
    uint8_t mode, view;
    uint32_t expected;
  } modes[] = {{5, 0, 1}, {2, 0, 0}, {2, 1, 9}, {0, 0, 9}};
  for (const Mode& m : modes) {
    put_u8(0x833B851B, m.mode);
    put_u8(0x833B4C68, m.view);
    // The gaze script's blink commands write this same word of the record.
    put_u32(kMotionRecord + 540, 9);
    frame(2);
    EXPECT_EQ(u32(kMotionRecord + 540), m.expected) << int{m.mode} << "," << int{m.view};
  }
}

}  // namespace
}  // namespace velra::test
