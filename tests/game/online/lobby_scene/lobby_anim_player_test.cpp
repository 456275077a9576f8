// The lobby characters' animation player: plain and faded starts, the
// request of animation n, the two-frame step with loop, queue and end, and
// the binding-object animation of skinned characters.
#include "lobby_character_fixture.h"

namespace velra::test {
namespace {

using LobbyAnimPlayerTest = LobbyCharacterFixture;

constexpr uint32_t kEvents = 0x83E02000;

// A player running a clip of 20 frames at `frame`.
void run_clip(game::online::LobbyAnimPlayer& p, uint32_t clip, int32_t frame) {
  p.clip = clip;
  p.animation = 0;
  p.frame = frame;
  p.frame_count = 20;
  p.queued_animation = -1;
  p.frame_data = clip + 8 + 16 * static_cast<uint32_t>(frame - 1);
}

TEST_F(LobbyAnimPlayerTest, PlainStartWrapsTheFrameAndClampsTheLoopEnd) {
  struct Case {
    uint32_t n;  // animation 0 has 7 frames, animation 1 has 8
    int32_t start;
    int16_t loop_end;
    int32_t frame, stored_loop_end, loops_left;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},    // before frame 1, no loop
      {0, -3, 0, 0, 0, 0},   // a negative start is frame 0
      {0, 7, 4, 7, 4, -1},   // the count itself does not wrap
      {0, 30, 4, 2, 4, -1},  // 30 mod 7
      {0, 1, 9, 1, 6, -1},   // odd count 7: loop end 6
      {1, 1, 9, 1, 8, -1},   // even count 8: loop end 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start * 100 + c.loop_end);
    motion(1, {7, 8});
    loop(c.n, 3, c.loop_end);
    auto& p = pl(1);
    p.fade_length = 7;
    p.fade_left = 5;
    p.ended = 1;
    p.queued_animation = 4;
    ctx.r3 = player(1);
    ctx.r4 = clip(c.n);
    ctx.r5 = guest::sign_extend(c.start);
    ctx.r6 = params(c.n);
    ctx.r7 = 0;
    ctx.r9 = c.n;
    sub_8256DDA0(ctx, base);
    EXPECT_EQ(p.clip, clip(c.n));
    EXPECT_EQ(p.frame, c.frame);
    EXPECT_EQ(p.frame_count, c.n == 0 ? 7 : 8);
    EXPECT_EQ(p.frame_data, clip(c.n) + 8 + 16 * static_cast<uint32_t>(c.frame - 1));
    EXPECT_EQ(p.started, 1);
    EXPECT_EQ(p.loop_start, 3);
    EXPECT_EQ(p.loop_end, c.stored_loop_end);
    EXPECT_EQ(p.loops_left, c.loops_left);
    EXPECT_EQ(p.animation, static_cast<int32_t>(c.n));
    EXPECT_EQ(p.fade_length, 0);
    EXPECT_EQ(p.fade_left, 0);
    EXPECT_EQ(p.ended, 0);
    EXPECT_EQ(p.queued_animation, -1);
    EXPECT_EQ(p.event_entry, 0u);
  }
  // A negative animation number starts nothing.
  pl(1).frame = 5;
  ctx.r9 = guest::sign_extend(-1);
  sub_8256DDA0(ctx, base);
  EXPECT_EQ(pl(1).frame, 5);
}

TEST_F(LobbyAnimPlayerTest, PlainStartPointsAtTheFirstEventNotBeforeTheStart) {
  // Entries at frames 0 (2 words), 5 (1 word), 9 (last); a list whose
  // second entry has no length.
  put_bytes(kEvents, {0, 0, 1, 2, 0, 0, 0, 0, 0, 5, 1, 1, 0, 9, 0, 3});
  constexpr uint32_t kStuck = kEvents + 0x100;
  put_bytes(kStuck, {0, 0, 1, 1, 0, 2, 1, 0});
  struct Case {
    uint32_t list;
    int32_t start;
    uint32_t entry;
  } cases[] = {
      {kEvents, 0, kEvents},        // frame 0 is not passed by a start at 0
      {kEvents, 5, kEvents + 8},    // stops at the entry of frame 5
      {kEvents, 6, kEvents + 12},   // passes frames 0 and 5
      {kEvents, 50, kEvents + 12},  // the last entry ends the walk
      {kStuck, 7, kStuck + 4},      // an entry of no length ends it too
  };
  motion(1, {20});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ctx.r3 = player(1);
    ctx.r4 = clip(0);
    ctx.r5 = static_cast<uint32_t>(c.start);
    ctx.r6 = params(0);
    ctx.r7 = c.list;
    ctx.r9 = 0;
    sub_8256DDA0(ctx, base);
    EXPECT_EQ(pl(1).event_entry, c.entry);
    EXPECT_EQ(pl(1).event_list, c.list);
  }
}

TEST_F(LobbyAnimPlayerTest, FadedStartFadesOverTenFramesOrTheShorterClip) {
  struct Case {
    int32_t frames;   // of the new clip
    int32_t running;  // frame of the running clip of 20 frames
    int32_t fade;
  } cases[] = {
      {5, 3, 5},                  // a 5-frame clip fades over 5
      {12, 3, 10},                // a longer one over 10
      {10, 19, 10}, {12, 20, 0},  // the running clip is over: a plain start
      {0, 3, 0},                  // a clip without frames: a plain start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames * 100 + c.running);
    motion(1, {20, c.frames});
    auto& p = pl(1);
    run_clip(p, clip(0), c.running);
    p.fade_length = 3;
    p.fade_left = 3;
    ctx.r3 = player(1);
    ctx.r4 = clip(1);
    ctx.r5 = 7;  // not read: the faded start is always from frame 0
    ctx.r6 = params(1);
    ctx.r7 = 0;
    ctx.r9 = 1;
    sub_8256E148(ctx, base);
    EXPECT_EQ(p.clip, clip(1));
    EXPECT_EQ(p.animation, 1);
    EXPECT_EQ(p.frame, 0);
    EXPECT_EQ(p.frame_count, c.frames);
    EXPECT_EQ(p.frame_data, clip(1) + 8 - 16);
    EXPECT_EQ(p.fade_length, c.fade);
    EXPECT_EQ(p.fade_left, c.fade);
  }
}

TEST_F(LobbyAnimPlayerTest, RequestStartsPlainlyFirstThenFadesAndRestartsTheBinding) {
  motion(1, {20, 12, 12});
  loop(1, 0, 0);
  binding_params(1, 7, 3, 9, 2);
  binding_params(2, 7, 3, 9, 2);
  rec(1).skinned = 1;
  const uint32_t b = binding(1);
  auto request = [&](int32_t n) {
    ctx.r3 = actor(1);
    ctx.r4 = guest::sign_extend(n);
    sub_8256E2F8(ctx, base);
  };
  // Nothing played yet: a plain start, the binding blends over 0.
  request(1);
  EXPECT_EQ(pl(1).animation, 1);
  EXPECT_EQ(pl(1).fade_length, 0);
  EXPECT_EQ(f32(b + 20), 0.0f);
  ASSERT_EQ(calls_of(1, 5).size(), 1u);
  EXPECT_EQ(calls_of(1, 5)[0].r4, 7u);   // the parameters' set
  EXPECT_EQ(calls_of(1, 5)[0].f1, 3.0);  // at its start time
  // Playing: a faded start (12 frames, so 10), the binding over 10 / 2.
  pl(1).frame = 4;
  request(2);
  EXPECT_EQ(pl(1).animation, 2);
  EXPECT_EQ(pl(1).fade_length, 10);
  EXPECT_EQ(f32(b + 20), 5.0f);
  ASSERT_EQ(calls_of(1, 5).size(), 2u);
  EXPECT_EQ(calls_of(1, 5)[1].f1, 8.0);  // start 3 + blend 5
  // The queued animation, a number beyond the tables and a negative one
  // leave the player and the binding alone.
  for (int32_t n : {1, 3, 40, -1}) {
    SCOPED_TRACE(n);
    pl(1).queued_animation = 1;
    pl(1).frame = 6;
    request(n);
    EXPECT_EQ(pl(1).animation, 2);
    EXPECT_EQ(pl(1).frame, 6);
  }
  EXPECT_EQ(calls_of(1, 5).size(), 2u);
  // An unskinned character's request does not touch the binding object.
  rec(1).skinned = 0;
  pl(1).queued_animation = -1;
  request(0);
  EXPECT_EQ(pl(1).animation, 0);
  EXPECT_EQ(calls_of(1, 5).size(), 2u);
  // Animation 0 counts as played: the next request fades too.
  pl(1).fade_length = 0;
  pl(1).frame = 4;
  request(1);
  EXPECT_EQ(pl(1).animation, 1);
  EXPECT_EQ(pl(1).fade_length, 10);
}

TEST_F(LobbyAnimPlayerTest, StepLoopsQueuesAndEnds) {
  struct Case {
    int32_t frame, loop_end, loops;
    int32_t queued;  // animation queued, -1 none
    int32_t result, loops_after;
    uint32_t data_frames;  // frames of 16 bytes past clip + 8 afterwards
    int32_t ended;
  } cases[] = {
      {9, 10, 2, -1, 4, 1, 4, 0},    // loop end 10 from 9: the loop start, 1 left
      {9, 10, -1, -1, 4, -1, 4, 0},  // for ever stays for ever
      {10, 10, 2, -1, 4, 1, 4, 0},   // from the loop end itself
      {8, 10, 2, -1, 10, 2, 9, 0},   // reaches 10, does not pass it
      {9, 10, 0, -1, 11, 0, 10, 0},  // no loops left
      {17, 0, 0, -1, 19, 0, 18, 0},
      {18, 0, 0, -1, 20, 0, 19, 1},  // the count: end flag, data moved
      {20, 0, 0, -1, 22, 0, 19, 1},  // past it: data stays
      {18, 0, 0, 3, 1, 2, 0, 0},     // the queued segment takes over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame * 1000 + c.loop_end * 10 + c.loops);
    motion(1, {20});
    auto& p = pl(1);
    run_clip(p, clip(0), c.frame);
    p.loop_start = 4;
    p.loop_end = c.loop_end;
    p.loops_left = c.loops;
    p.queued_animation = c.queued;
    p.queued_loop_start = 1;
    p.queued_loop_end = 6;
    p.queued_loops_left = 2;
    p.ended = 0;
    p.event_list = kEvents;
    p.event_entry = kEvents + 8;
    ctx.r3 = actor(1);
    ctx.r4 = static_cast<uint32_t>(c.frame);
    sub_8256E3F8(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.result);
    EXPECT_EQ(p.loops_left, c.loops_after);
    EXPECT_EQ(p.frame_data, clip(0) + 8 + 16 * c.data_frames);
    EXPECT_EQ(p.ended, c.ended);
    EXPECT_EQ(p.frame, c.frame);  // the caller stores the result
    const bool jumped = c.result == 4;
    EXPECT_EQ(p.event_entry, jumped ? kEvents : kEvents + 8);
    if (c.queued >= 0) {
      EXPECT_EQ(p.animation, 3);
      EXPECT_EQ(p.loop_start, 1);
      EXPECT_EQ(p.loop_end, 6);
      EXPECT_EQ(p.queued_animation, -1);
    }
  }
}

TEST_F(LobbyAnimPlayerTest, StepCountsTheFadeDownAndLeavesAnIdlePlayer) {
  struct Case {
    int32_t left, left_after, length_after;
  } cases[] = {{5, 3, 5}, {2, 0, 0}, {1, 0, 0}, {0, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    motion(1, {20});
    run_clip(pl(1), clip(0), 3);
    pl(1).fade_length = 5;
    pl(1).fade_left = c.left;
    ctx.r3 = actor(1);
    ctx.r4 = 3;
    sub_8256E3F8(ctx, base);
    EXPECT_EQ(ctx.r3, 5u);
    EXPECT_EQ(pl(1).fade_left, c.left_after);
    EXPECT_EQ(pl(1).fade_length, c.length_after);
  }
  pl(1).animation = -1;
  pl(1).fade_left = 4;
  ctx.r3 = actor(1);
  ctx.r4 = 7;
  sub_8256E3F8(ctx, base);
  EXPECT_EQ(ctx.r3, 7u);
  EXPECT_EQ(pl(1).fade_left, 4);
}

TEST_F(LobbyAnimPlayerTest, BindingStartSetsTheTimeRangeAndAppliesTheSet) {
  motion(1, {20});
  binding_params(0, 7, 3, 9, 2);
  const uint32_t b = binding(1, 3);
  failing_element = 0x101;
  auto start = [&](uint32_t index, int32_t s, int32_t fade) {
    ctx.r3 = index;
    ctx.r4 = player(1);
    ctx.r5 = guest::sign_extend(s);
    ctx.r6 = params(0);
    ctx.r7 = 0;
    ctx.r8 = static_cast<uint32_t>(fade);
    sub_8256DF00(ctx, base);
  };
  start(17, 0, 10);  // no binding object 17
  EXPECT_TRUE(slot_calls.empty());
  EXPECT_EQ(pl(1).binding_end, 0.0f);

  start(0x101, 14, 10);  // the index is a byte: 1
  auto& p = pl(1);
  EXPECT_EQ(p.binding_time, 1.0f);  // (14 - 1) mod span 6
  EXPECT_EQ(p.binding_set, 7);
  EXPECT_EQ(p.binding_start, 3.0f);
  EXPECT_EQ(p.binding_clip_end, 9.0f);
  EXPECT_EQ(p.binding_loop_ext, 2.0f);
  EXPECT_EQ(p.binding_end, 8.0f);  // (9 - 3) + 1 + 1
  EXPECT_EQ(p.binding_word160, -1);
  EXPECT_EQ(p.binding_word180, -1);
  EXPECT_EQ(p.binding_ended, 0);
  EXPECT_EQ(f32(b + 20), 5.0f);
  // The animator is reset before the list; the element that cannot be
  // faded stops the list; then the set at start + blend.
  ASSERT_FALSE(slot_calls.empty());
  EXPECT_EQ(slot_calls.front().component, 2u);
  EXPECT_EQ(slot_calls.front().slot, 24u);
  const auto elements = calls_of(3, 10);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[1].r4, 1u);
  ASSERT_EQ(calls_of(1, 5).size(), 1u);
  EXPECT_EQ(calls_of(1, 5)[0].f1, 8.0);
  EXPECT_EQ(slot_calls.back().component, 1u);

  // Start frame 0: the phase is -1 (0 for a span of 1).
  start(1, 0, 0);
  EXPECT_EQ(p.binding_time, -1.0f);
  binding_params(0, 7, 3, 2, 2);
  start(1, 0, 0);
  EXPECT_EQ(p.binding_time, 0.0f);
}

TEST_F(LobbyAnimPlayerTest, BindingStepRaisesTheEndFlagOrWraps) {
  motion(1, {20});
  const uint32_t b = binding(1);
  auto& p = pl(1);
  struct Case {
    int32_t loop_end;
    float time, result;
    int32_t ended;
    bool wrapped;
  } cases[] = {
      {0, 6.0f, 6.5f, 0, false},  {0, 6.5f, 7.0f, 1, false},  // one K1 before the end
      {0, 9.0f, 9.5f, 1, false},                              // runs on past the end
      {10, 7.0f, 7.5f, 0, false}, {10, 7.5f, 1.0f, 0, true},  // reaches the end: wraps to K1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    slot_calls.clear();
    p.loop_end = c.loop_end;
    p.binding_end = 8.0f;
    p.binding_start = 3.0f;
    p.binding_clip_end = 9.0f;
    p.binding_loop_ext = 2.0f;
    p.binding_set = 7;
    p.binding_ended = 0;
    ctx.r3 = actor(1);
    ctx.f1 = c.time;
    sub_8256DAB8(ctx, base);
    EXPECT_EQ(ctx.f1, c.result);
    EXPECT_EQ(p.binding_ended, c.ended);
    ASSERT_EQ(calls_of(2, 11).size(), 1u);
    EXPECT_EQ(calls_of(2, 11)[0].f1, c.result);
    EXPECT_EQ(calls_of(2, 22).size(), 1u);
    EXPECT_EQ(calls_of(4, 7).size(), 1u);
    EXPECT_EQ(calls_of(2, 24).size(), c.wrapped ? 1u : 0u);
    if (c.wrapped) {
      EXPECT_EQ(p.binding_end, 10.0f);  // (9 - 3) + 1 + 2 + 1
      EXPECT_EQ(f32(b + 20), 2.0f);
      ASSERT_EQ(calls_of(1, 5).size(), 1u);
      EXPECT_EQ(calls_of(1, 5)[0].r4, 7u);
      EXPECT_EQ(calls_of(1, 5)[0].f1, 3.0);
    }
  }
}

}  // namespace
}  // namespace velra::test
