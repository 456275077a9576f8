// The pool task (script fiber 4) and everything that happens once before the
// first frame: the level choice, the course geometry, the game state's
// starting values and the two courses of floats.
//
// A course is a line of positions 0 (start edge) to N (goal edge); 1 to N - 1
// hold a float or open water. The set-up keeps N within 3..56 so that every
// position lies in the 57 records of a course.
#include "core/game_flow/game_flow.h"
#include "minigames/pool_stepping/pool_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
namespace sf = state_field;
namespace pf = position_field;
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
int32_t s32(const uint8_t* base, uint32_t a) {
  return static_cast<int32_t>(guest::load_u32(base, a));
}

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

void store_point(uint8_t* base, uint32_t at, float x, float y, float z, float w) {
  guest::store_f32(base, at + 0, x);
  guest::store_f32(base, at + 4, y);
  guest::store_f32(base, at + 8, z);
  guest::store_f32(base, at + 12, w);
}

bool fixed_ends(int32_t mode) { return mode == 1 || mode == 2; }

// Positions 0..N - 1 without a float.
int32_t open_positions(const uint8_t* base, uint32_t course, int32_t n) {
  int32_t open = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (s32(base, position_address(course, i) + pf::kFloatNumber) == 0) ++open;
  }
  return open;
}

int32_t place_course(PPCContext& ctx, uint8_t* base, uint32_t course) {
  guest::fill_guest(base, course, 0, kCourseBytes);
  ctx.r3 = kPoolState;
  ctx.r4 = course;
  sub_82696470(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// Face button, distance, world point and motion parameters of every float of
// one course, and the points of its two edges.
void lay_out_course(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t course, uint32_t start,
                    float s_side, float c) {
  const int32_t n = course_goal(base);
  const float spacing = f32(base, kSpacing);
  const float height = f32(base, kFloatHeight);
  const float w0 = f32(base, kZero);
  const float x0 = f32(base, start), y0 = f32(base, start + 4), z0 = f32(base, start + 8);
  uint32_t v = 4;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t rec = position_address(course, i);
    const int32_t number = s32(base, rec + pf::kFloatNumber);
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
    guest::store_u32(base, rec + pf::kButton, v);
    const float d = static_cast<float>(i) * spacing;
    guest::store_f32(base, rec + pf::kDistance, d);
    store_point(base, rec + pf::kPoint, guest::fma(-d, s_side, x0), height, guest::fma(d, c, z0),
                w0);
    sub_8273FA10(ctx, base);
    const float q = (r32(ctx.r3) & 1) != 0 ? f32(base, kStepLarge) : f32(base, kStepSmall);
    float lanes[3];
    for (float& lane : lanes) lane = static_cast<float>(random_upto(ctx, base, word, 2) + 1) * q;
    store_point(base, rec + pf::kSavedA, lanes[0], lanes[1], lanes[2], w0);
    guest::store_u32(base, rec + pf::kEnergy, kFloatEnergy);
  }
  store_point(base, position_address(course, 0) + pf::kPoint, x0, y0, z0, w0);
  const uint32_t goal = position_address(course, n);
  const float d = static_cast<float>(n) * spacing;
  guest::store_f32(base, goal + pf::kDistance, d);
  store_point(base, goal + pf::kPoint, guest::fma(-d, s_side, x0), y0, guest::fma(d, c, z0), w0);
}

}  // namespace

// The pool task: marks the scene active, sets the game up once, then runs the
// main update once a frame for ever.
PPC_FUNC_IMPL(__imp__sub_826999F0) {
  pool_word(base, sf::kSceneActive) = 1;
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
  pool_word(base, sf::kState) = 0;
  const float w0 = f32(base, kZero);
  pool_float(base, sf::kFinishDistance) = w0;
  pool_word(base, sf::kVersus) = 1;
  pool_float(base, sf::kFinishZoom) = w0;
  pool_word(base, sf::kCameraCue) = 0;
  pool_float(base, sf::kFinishHeading) = w0;
  pool_float(base, sf::kFinishElevation) = w0;
  pool_word(base, sf::kLevel) = 1;
  kCueWord(base) = -1;
  const bool vacation = kStandalone(base).get() == 0;
  if (vacation) {
    const int32_t day = kTimeSlot(base) / 4;
    pool_word(base, sf::kVersus) = kVersusRequest(base).get() == 2 ? 1 : 0;
    pool_word(base, sf::kLevel) = day + 1 > 7 ? 1 : 0;
  }
  for (const uint32_t f : {sf::kCleared16, sf::kLegBack, sf::kPlayerWon, sf::kCleared92, sf::kClock,
                           sf::kTimingPoints, sf::kMatchPoints, sf::kClearBonus}) {
    pool_word(base, f) = 0;
  }
  uint32_t money = 0;
  if (vacation) {
    sub_826ED880(ctx, base);
    money = guest::load_u32(base, r32(ctx.r3));
  }
  pool_word(base, sf::kMoneyCarried) = static_cast<int32_t>(money);
  for (const uint32_t f :
       {sf::kCleared18656, sf::kPresentation, sf::kDisplayState, sf::kDisplayFrames,
        sf::kDisplayReset, sf::kCueFrames, sf::kPlayTime, sf::kPayoutOpen, sf::kPayoutFrames}) {
    pool_word(base, f) = 0;
  }

  // Geometry of the level: the course runs from B to C.
  const PoolCourseLevel& level = course_level(base, pool_word(base, sf::kLevel));
  float d[4];
  for (int l = 0; l < 4; ++l) d[l] = level.end[l].get() - level.start[l].get();
  const float square = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const float length = square > 0.0f ? std::sqrt(square) : 0.0f;
  const int32_t n =
      guest::to_s32(guest::fma(length, f32(base, kLengthScale), f32(base, kLengthBias)));
  pool_word(base, sf::kGoal) =
      n < kLowestGoal ? kLowestGoal : (n > kHighestGoal ? kHighestGoal : n);
  pool_word(base, sf::kMaxFloats) = level.max_floats.get();
  const float bx = level.start[0], by = level.start[1], bz = level.start[2];
  pool_float(base, sf::kStartA + 0) = bx;
  pool_float(base, sf::kStartA + 4) = by;
  pool_float(base, sf::kStartA + 8) = bz;
  ctx.f1 = d[0];
  ctx.f2 = d[2];
  sub_829ECD18(ctx, base);
  const int32_t a = guest::to_s32(static_cast<float>(ctx.f1) * f32(base, kRadiansToUnits));
  pool_word(base, sf::kLayoutMode) = level.layout_mode.get();
  pool_word(base, sf::kHeading) = static_cast<int32_t>(-16384 - static_cast<int64_t>(a));

  if (pool_word(base, sf::kVersus).get() == 1) {
    float s = 0, c = 0;
    sine_cosine(ctx, base, frame, static_cast<int32_t>(0u - static_cast<uint32_t>(a)), s, c);
    const float w = f32(base, kCourseGap);
    pool_float(base, sf::kStartB + 0) = guest::fma(c, w, bx);
    pool_float(base, sf::kStartB + 8) = guest::fma(s * f32(base, kSideSign), w, bz);
    pool_float(base, sf::kStartB + 4) = by;
  }

  ctx.r3 = kPoolState;
  sub_82695C90(ctx, base);
  sub_826965F8(ctx, base);
  guest::fill_guest(base, kPoolState + sf::kPopups, 0, sf::kPopupBytes);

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
  const int32_t floats = place_course(ctx, base, course_a);
  pool_word(base, sf::kFloatsA) = floats;
  if (pool_word(base, sf::kVersus).get() != 0) {
    const int32_t n = course_goal(base);
    const int32_t open_a = open_positions(base, course_a, n);
    bool matched = false;
    for (uint32_t tries = 0; !matched && tries < kCourseTries; ++tries) {
      const int32_t floats_b = place_course(ctx, base, course_b);
      matched = floats_b == pool_word(base, sf::kFloatsA).get() &&
                open_positions(base, course_b, n) == open_a;
    }
    if (!matched) {
      // Course A's order of floats and gaps: the counts match by construction.
      guest::fill_guest(base, course_b, 0, kCourseBytes);
      for (int32_t i = 0; i <= n; ++i) {
        const uint32_t at = pf::kFloatNumber;
        guest::store_u32(base, position_address(course_b, i) + at,
                         guest::load_u32(base, position_address(course_a, i) + at));
      }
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
  const int32_t most = s32(base, state + sf::kMaxFloats);
  const int32_t mode = s32(base, state + sf::kLayoutMode);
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
            i > 1 && s32(base, position_address(course, i - 1) + pf::kFloatNumber) == 0;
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
    guest::store_u32(base, position_address(course, i) + pf::kFloatNumber, placed);
    if (run != 1) singles = 0;
  }
  if (fixed) {
    guest::store_u32(base, position_address(course, n - 2) + pf::kFloatNumber, placed + 1);
    placed += 1;
  }
  ctx.r3 = guest::sign_extend(placed);
}

// Float layout: r3 = the game state; both courses in the versus variant.
PPC_FUNC_IMPL(__imp__sub_82695D90) {
  guest::Frame frame(ctx, base, 0x80);
  float s = 0, c = 0;
  sine_cosine(ctx, base, frame, pool_word(base, sf::kHeading).get() + 16384, s, c);
  const float s_side = s * f32(base, kSideSign);
  lay_out_course(ctx, base, frame.local(0x58), course_address(false), kPoolState + sf::kStartA,
                 s_side, c);
  if (pool_word(base, sf::kVersus).get() != 0) {
    lay_out_course(ctx, base, frame.local(0x58), course_address(true), kPoolState + sf::kStartB,
                   s_side, c);
  }
}

namespace velra::game::pool_stepping {

uint32_t random_upto(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t n) {
  guest::store_u32(base, word, n);
  ctx.r3 = word;
  sub_8273FAB8(ctx, base);
  return r32(ctx.r3);
}

}  // namespace velra::game::pool_stepping
