// The pool task (script fiber 4) and everything that happens once before the
// first frame: the level choice, the course geometry, the game state's
// starting values and the two courses of floats.
//
// A course is a line of positions 0 (start edge) to N (goal edge); 1 to N - 1
// hold a float or open water. The set-up keeps N within 3..56 so that every
// position lies in the 57 records of a course.
#include "core/game_flow/game_flow.h"
#include "minigames/pool_stepping/pool_records.h"
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
using guest::r32;

constexpr Global<be<int32_t>> kStandalone{0x833B7458};  // 0 inside the vacation mode
constexpr Global<int8_t> kTimeSlot{0x83989EA7};
constexpr Global<be<int32_t>> kVersusRequest{0x83975790};
constexpr uint32_t kLengthScale = 0x823EC778;
constexpr uint32_t kLengthBias = 0x820BD90C;
constexpr uint32_t kRadiansToUnits = 0x823EBD88;
constexpr uint32_t kCourseGap = 0x821CB124;
constexpr uint32_t kSideSign = 0x8228B9B0;
constexpr uint32_t kSpacing = 0x821CD7A4;
constexpr uint32_t kFloatHeight = 0x821E083C;
constexpr uint32_t kStepLarge = 0x82B7CCB4;
constexpr uint32_t kStepSmall = 0x823EC41C;
constexpr int32_t kFloatEnergy = 40;

// A course B that matches course A's counts is found within a few tries with
// the game's generator; the bound only keeps a generator that never gives
// such a course from holding the fiber for ever. So does the bound on the
// redraws of a face button.
constexpr uint32_t kCourseTries = 10000;
constexpr uint32_t kButtonDraws = 64;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// Sine and cosine of a 16-bit angle.
void sine_cosine(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, int32_t angle, float& s,
                 float& c) {
  ctx.r3 = guest::sign_extend(angle);
  ctx.r4 = frame.local(0x50);
  ctx.r5 = frame.local(0x54);
  sub_8262C1B8(ctx, base);
  s = f32(base, frame.local(0x50));
  c = f32(base, frame.local(0x54));
}

void store_point(be<float> (&at)[4], float x, float y, float z, float w) {
  at[0] = x;
  at[1] = y;
  at[2] = z;
  at[3] = w;
}

bool fixed_ends(int32_t mode) { return mode == 1 || mode == 2; }

// Positions 0..N - 1 without a float.
int32_t open_positions(uint8_t* base, uint32_t course, int32_t n) {
  int32_t open = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (position_at(base, course, i).float_number.get() == 0) ++open;
  }
  return open;
}

int32_t place_course(PPCContext& ctx, uint8_t* base, uint32_t course) {
  guest::fill_guest(base, course, 0, sizeof(PoolCoursePosition) * kCoursePositions);
  ctx.r3 = kPoolState;
  ctx.r4 = course;
  sub_82696470(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// Face button, distance, world point and motion parameters of every float of
// one course, and the points of its two edges.
void lay_out_course(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t course,
                    const be<float> (&start)[3], float s_side, float c) {
  const int32_t n = course_goal(base);
  const float spacing = f32(base, kSpacing);
  const float height = f32(base, kFloatHeight);
  const float w0 = f32(base, kZeroFloat);
  const float x0 = start[0], y0 = start[1], z0 = start[2];
  uint32_t v = 4;
  for (int32_t i = 0; i < n; ++i) {
    PoolCoursePosition& rec = position_at(base, course, i);
    const int32_t number = rec.float_number;
    if (number == 0) continue;
    if (number == 1) {
      v = random_upto(ctx, base, word, 3);
    } else {
      uint32_t drawn = v;
      for (uint32_t tries = 0; drawn == v && tries < kButtonDraws; ++tries) {
        drawn = random_upto(ctx, base, word, 3);
      }
      v = drawn == v ? (v + 1) & 3 : drawn;
    }
    rec.button = static_cast<int32_t>(v);
    const float d = static_cast<float>(i) * spacing;
    rec.distance = d;
    store_point(rec.point, guest::fma(-d, s_side, x0), height, guest::fma(d, c, z0), w0);
    sub_8273FA10(ctx, base);
    const float q = (r32(ctx.r3) & 1) != 0 ? f32(base, kStepLarge) : f32(base, kStepSmall);
    float lanes[3];
    for (float& lane : lanes) lane = static_cast<float>(random_upto(ctx, base, word, 2) + 1) * q;
    store_point(rec.saved_a, lanes[0], lanes[1], lanes[2], w0);
    rec.energy = kFloatEnergy;
  }
  store_point(position_at(base, course, 0).point, x0, y0, z0, w0);
  PoolCoursePosition& goal = position_at(base, course, n);
  const float d = static_cast<float>(n) * spacing;
  goal.distance = d;
  store_point(goal.point, guest::fma(-d, s_side, x0), y0, guest::fma(d, c, z0), w0);
}

}  // namespace

// The pool task: marks the scene active, sets the game up once, then runs the
// main update once a frame for ever.
PPC_FUNC_IMPL(__imp__sub_826999F0) {
  pool_state(base).scene_active = 1;
  ctx.r3 = kPoolState;
  sub_826955E0(ctx, base);
  for (;;) {
    ctx.r3 = kPoolState;
    sub_82695940(ctx, base);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
}

// Game set-up: r3 = the game state (addressed at its fixed place).
PPC_FUNC_IMPL(__imp__sub_826955E0) {
  guest::Frame frame(ctx, base, 0x80);
  PoolGameState& st = pool_state(base);
  st.state = kIntroWait;
  const float w0 = f32(base, kZeroFloat);
  st.finish_distance = w0;
  st.versus = 1;
  st.finish_zoom = w0;
  st.camera_cue = 0;
  st.finish_heading = w0;
  st.finish_elevation = w0;
  st.level = 1;
  guest::store_u32(base, kCueWord, 0xFFFFFFFFu);
  const bool vacation = kStandalone(base).get() == 0;
  if (vacation) {
    const int32_t day = kTimeSlot(base) / 4;
    st.versus = kVersusRequest(base).get() == 2 ? 1 : 0;
    st.level = day + 1 > 7 ? 1 : 0;
  }
  for (be<int32_t>* f : {&st.word_16, &st.leg, &st.player_won, &st.word_92, &st.clock,
                         &st.timing_points, &st.matching_points, &st.clear_bonus}) {
    *f = 0;
  }
  uint32_t money = 0;
  if (vacation) {
    sub_826ED880(ctx, base);
    money = guest::load_u32(base, r32(ctx.r3));
  }
  st.money = static_cast<int32_t>(money);
  for (be<int32_t>* f :
       {&st.word_18656, &st.presentation, &st.display_state, &st.display_frames, &st.display_reset,
        &st.cue_frames, &st.play_time, &st.payout_open, &st.payout_frames}) {
    *f = 0;
  }

  // Geometry of the level: the course runs from B to C.
  const PoolCourseLevel& level = course_level(base, st.level);
  float d[4];
  for (int l = 0; l < 4; ++l) d[l] = level.end[l].get() - level.start[l].get();
  const float square = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const float length = square > 0.0f ? std::sqrt(square) : 0.0f;
  const int32_t n =
      guest::to_s32(guest::fma(length, f32(base, kLengthScale), f32(base, kLengthBias)));
  st.goal = n < kLowestGoal ? kLowestGoal : (n > kHighestGoal ? kHighestGoal : n);
  st.max_floats = level.max_floats.get();
  const float bx = level.start[0], by = level.start[1], bz = level.start[2];
  st.start_a[0] = bx;
  st.start_a[1] = by;
  st.start_a[2] = bz;
  ctx.f1 = d[0];
  ctx.f2 = d[2];
  sub_829ECD18(ctx, base);
  const int32_t a = guest::to_s32(static_cast<float>(ctx.f1) * f32(base, kRadiansToUnits));
  st.layout_mode = level.layout_mode.get();
  st.heading = static_cast<int32_t>(-16384 - static_cast<int64_t>(a));

  if (st.versus.get() == 1) {
    float s = 0, c = 0;
    sine_cosine(ctx, base, frame, static_cast<int32_t>(0u - static_cast<uint32_t>(a)), s, c);
    const float w = f32(base, kCourseGap);
    st.start_b[0] = guest::fma(c, w, bx);
    st.start_b[2] = guest::fma(s * f32(base, kSideSign), w, bz);
    st.start_b[1] = by;
  }

  ctx.r3 = kPoolState;
  sub_82695C90(ctx, base);
  sub_826965F8(ctx, base);
  guest::fill_guest(base, kPoolState + offsetof(PoolGameState, popups), 0, sizeof(st.popups));

  if (const uint32_t slot = active_camera_slot(base)) {
    guest::store_u32(base, slot + 2928, 10);
    guest::store_u32(base, slot + 2932, 1);
    guest::fill_guest(base, slot + 2880, 0, 48);
  }
  if (const uint32_t slot = active_camera_slot(base)) guest::store_u32(base, slot + 3600, 10);
}

// Course builder: r3 = the game state. Course B is drawn until it has course
// A's number of floats and of open positions.
PPC_FUNC_IMPL(__imp__sub_82695C90) {
  const uint32_t course_a = course_address(false), course_b = course_address(true);
  PoolGameState& st = pool_state(base);
  const int32_t floats = place_course(ctx, base, course_a);
  st.float_count_a = floats;
  if (st.versus.get() != 0) {
    const int32_t n = course_goal(base);
    const int32_t open_a = open_positions(base, course_a, n);
    bool matched = false;
    for (uint32_t tries = 0; !matched && tries < kCourseTries; ++tries) {
      const int32_t floats_b = place_course(ctx, base, course_b);
      matched = floats_b == st.float_count_a.get() && open_positions(base, course_b, n) == open_a;
    }
    if (!matched) {
      // Course A's order of floats and gaps: the counts match by construction.
      guest::fill_guest(base, course_b, 0, sizeof(PoolCoursePosition) * kCoursePositions);
      for (int32_t i = 0; i <= n; ++i) st.course_b[i].float_number = st.course_a[i].float_number;
    }
  }
  ctx.r3 = kPoolState;
  sub_82695D90(ctx, base);
}

// Float placement: r3 = the game state, r4 = the course's record 0; returns the
// number of floats placed. Coin flips with fixed rules: at most three floats
// in a row, no two open positions in a row, at most three single floats in a
// row; modes 1 and 2 keep the last positions for a fixed float at N - 2.
PPC_FUNC_IMPL(__imp__sub_82696470) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t state = r32(ctx.r3);
  const uint32_t course = r32(ctx.r4);
  const int32_t n = course_goal(base);
  const PoolGameState& st = guest::at<PoolGameState>(base, state);
  const int32_t most = st.max_floats;
  const int32_t mode = st.layout_mode;
  const bool fixed = fixed_ends(mode);
  int32_t placed = 0, run = 0, singles = 0;
  for (int32_t i = 1; i < n; ++i) {
    if ((mode == 1 && i == 1) || (fixed && i >= n - 2)) continue;
    if (placed == most) continue;
    if (run == 3) {
      run = 0;
      continue;
    }
    bool place = true;
    if (!(mode == 2 && (i == 1 || i == 2))) {
      if (random_upto(ctx, base, frame.local(0x50), 1) != 1) {
        const bool previous_open =
            i > 1 && position_at(base, course, i - 1).float_number.get() == 0;
        place = previous_open || singles == 3;
        if (!place) run = 0;
      }
    }
    if (!place) continue;
    run += 1;
    if (fixed && i == n - 3 && run == 3) {
      run = 0;
      continue;
    }
    placed += 1;
    singles += 1;
    position_at(base, course, i).float_number = placed;
    if (run != 1) singles = 0;
  }
  if (fixed) {
    position_at(base, course, n - 2).float_number = placed + 1;
    placed += 1;
  }
  ctx.r3 = guest::sign_extend(placed);
}

// Float layout: r3 = the game state; both courses in the versus variant.
PPC_FUNC_IMPL(__imp__sub_82695D90) {
  guest::Frame frame(ctx, base, 0x80);
  float s = 0, c = 0;
  PoolGameState& st = pool_state(base);
  sine_cosine(ctx, base, frame, st.heading.get() + 16384, s, c);
  const float s_side = s * f32(base, kSideSign);
  lay_out_course(ctx, base, frame.local(0x58), kCourseA, st.start_a, s_side, c);
  if (st.versus.get() != 0)
    lay_out_course(ctx, base, frame.local(0x58), kCourseB, st.start_b, s_side, c);
}

namespace velra::game::pool_stepping {

uint32_t random_upto(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t n) {
  guest::store_u32(base, word, n);
  ctx.r3 = word;
  sub_8273FAB8(ctx, base);
  return r32(ctx.r3);
}

}  // namespace velra::game::pool_stepping
