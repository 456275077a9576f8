// Sight checks of the match camera: the sight point between target and eye
// pulled in front of walls, the players' nearest approach to it, the
// field-of-view widening and approach, the view test, the immediate restart
// of a crowded shot and the end of the shot.
#include <cmath>
#include <utility>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/match_camera.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::scene_timeline::match_camera {

namespace {

constexpr uint32_t kScene = 0x82E2DB50;
constexpr uint32_t kSurfaceQuerySlot = 14;  // byte 56 of the class table
constexpr uint32_t kCollisionList = 0x82E2DBD0;
constexpr uint32_t kQueryArgument = 0x82064494;
constexpr uint32_t kRadiansToUnits = 0x823EB94C;
constexpr uint32_t kViewMode = 0x833B4C68;  // byte, 1 = no sight checks
constexpr uint32_t kJoints = 0x833B5340;    // + 2048 per player, + 64 per joint
constexpr uint32_t kFarthest = 0x823EB8BC;  // f32, start of the nearest distance
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kMotionList = 0x82D908AC;
constexpr uint32_t kFrameStep = 0x833B84CC;
constexpr uint32_t kSceneBytes = 0x833B851C, kSceneIndex = 0x833B745F;
constexpr uint32_t kLowStep = 0x823EB800;  // f64
constexpr uint32_t kRandomDrawCount = 0x2D40C;

float f(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// Surface codes the sight line passes: all below 15 and these.
bool passable(int32_t code) {
  if (code < 15) return true;
  for (const int32_t c : {16, 18, 20, 22, 23, 26, 28, 31, 33, 34, 35, 36, 37, 38, 39})
    if (code == c) return true;
  return false;
}

void put_record(uint8_t* base, uint32_t record, float x, float z) {
  guest::fill_guest(base, record + 20, 0, 12);
  guest::store_f32(base, record, x);
  guest::store_f32(base, record + 4, z);
  guest::copy_guest(base, record + 8, kZero, 4);
  guest::copy_guest(base, record + 12, kZero, 4);
}

// A query of the collision list with the call's two result words and the
// record; r7 = r8 = 0. Returns the code found, 0 for none.
int32_t query_collisions(PPCContext& ctx, uint8_t* base, void (*query)(PPCContext&, uint8_t*),
                         const MatchStep& s, uint32_t record) {
  ctx.r3 = kCollisionList;
  ctx.r4 = s.sp + kLocalWordA;
  ctx.r5 = s.sp + kLocalWordB;
  ctx.r6 = record;
  ctx.r7 = 0;
  ctx.r8 = 0;
  query(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

engine::Vec4 sight_point(const uint8_t* base, uint32_t slot) {
  const engine::Vec4 t = engine::load_vec4(base, slot + kTarget);
  const engine::Vec4 e = engine::load_vec4(base, slot + kEye);
  const float k = f(base, slot + kSightFraction);
  engine::Vec4 p;
  for (int i = 0; i < 4; ++i) p[i] = lane_add(t[i], lane_mul(k, lane_sub(e[i], t[i])));
  return p;
}

// Pulls the sight point onto a wall that the collision data reports between
// the target and it.
void check_line(PPCContext& ctx, uint8_t* base, const MatchStep& s, engine::Vec4& p) {
  const uint32_t slot = s.slot;
  const float tx = f(base, slot + kTarget), tz = f(base, slot + kTarget + 8);
  ctx.f1 = p[0] - tx;
  ctx.f2 = p[2] - tz;
  sub_829ECD18(ctx, base);
  const float angle = static_cast<float>(ctx.f1);
  const int32_t u = guest::to_s32(angle * f(base, kRadiansToUnits));
  const float rest = f(base, kZero);
  const float ddx = lane_sub(tx, p[0]), ddy = lane_sub(rest, rest), ddz = lane_sub(tz, p[2]);
  const float reach = refined_length(ddz * ddz + (ddx * ddx + ddy * ddy));

  ctx.r6 = 0;
  ctx.f1 = tx;
  ctx.f2 = tz;
  ctx.f3 = f(base, kQueryArgument);
  guest::call_virtual(ctx, base, kScene, kSurfaceQuerySlot);
  const int32_t code = static_cast<int32_t>(guest::r32(ctx.r3));
  const uint32_t record = s.sp + kLocalRecord;
  int32_t kind = 0;
  bool found = false;
  if (code >= 15) {
    put_record(base, record, tx, tz);
    guest::store_u32(base, s.sp + kLocalWordA, 0);
    guest::copy_guest(base, s.sp + kLocalWordB, kZero, 4);
    kind = query_collisions(ctx, base, sub_825BF5F0, s, record);
    found = kind != 0;
  }
  if (!found) kind = code - 14 * guest::divw(code, 14);
  if (!passable(kind)) return;

  put_record(base, record, tx, tz);
  guest::store_u32(base, record + 16, static_cast<uint32_t>(u));
  guest::store_u32(base, record + 20, 1);
  guest::copy_guest(base, s.sp + kLocalWordA, kZero, 4);
  const int32_t hit = query_collisions(ctx, base, sub_825BFCE0, s, record);
  const float dh = f(base, s.sp + kLocalWordA);
  if (!(reach > dh) || passable(hit)) return;
  ctx.f1 = angle;
  sub_829ECE48(ctx, base);
  const float sn = static_cast<float>(ctx.f1);
  ctx.f1 = angle;
  sub_829ECF20(ctx, base);
  const float cs = static_cast<float>(ctx.f1);
  p[0] = guest::fma(sn, dh, tx);
  p[2] = guest::fma(cs, dh, tz);
}

// The nearest distance of any joint of the four players to the sight point.
float nearest_joint(const uint8_t* base, const engine::Vec4& p) {
  float nearest = f(base, kFarthest);
  for (uint32_t player = 0; player < 4; ++player) {
    for (uint32_t j = 0; j < 15; ++j) {
      const engine::Vec4 joint = engine::load_vec4(base, kJoints + 2048 * player + 64 * j);
      const float dx = lane_sub(p[0], joint[0]), dy = lane_sub(p[1], joint[1]);
      const float dz = lane_sub(p[2], joint[2]);
      const float d = refined_length(dz * dz + (dx * dx + dy * dy));
      if (!(d - nearest >= 0.0f)) nearest = d;
    }
  }
  return nearest;
}

// Sight point, the line check outside view mode, and the nearest joint.
float measure_sight(PPCContext& ctx, uint8_t* base, const MatchStep& s) {
  engine::Vec4 p = sight_point(base, s.slot);
  if (guest::load_u8(base, kViewMode) != 1) check_line(ctx, base, s, p);
  return nearest_joint(base, p);
}

// Moves the field of view in force toward the wanted one outside a dead zone.
void approach_view(uint8_t* base, uint32_t slot, bool fast) {
  const float rate = f(base, fast ? 0x821CE354 : 0x821CE4C8);
  const float w = f(base, slot + kWantedView), c = f(base, slot + kFieldOfView);
  const double z = std::fabs(guest::load_f64(base, kLowStep));
  if (rate == f(base, kZero) || w == c) return;
  const float delta = w - c;
  const float k = reciprocal_single(rate);
  double step;
  if (delta > z) {
    step = static_cast<float>(static_cast<float>(delta - z) * k);
    if (step < 0.0) step = guest::load_f64(base, kLowStep);
    if (static_cast<float>(step - f(base, 0x823EB8DC)) >= 0.0f)
      step = guest::load_f64(base, 0x823EC670);
  } else if (delta < -z) {
    const double s0 = static_cast<float>(static_cast<float>(z + delta) * k);
    const double s1 = static_cast<float>(s0 - f(base, 0x823EBE7C)) >= 0.0f
                          ? s0
                          : guest::load_f64(base, 0x823EC668);
    step = s1 >= 0.0 ? guest::load_f64(base, kLowStep) : s1;
  } else {
    return;
  }
  guest::store_f32(base, slot + kFieldOfView, static_cast<float>(step + c));
}

// Whether player 0 or 1 plays a motion of the motion list.
bool listed_motion(const uint8_t* base) {
  for (uint32_t entry = kMotionList;; entry += 4) {
    const int8_t code = static_cast<int8_t>(guest::load_u8(base, entry));
    if (code < 0) return false;
    const int32_t id = static_cast<int16_t>(guest::load_u16(base, entry + 2));
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t c = kCharacterStates + 152 * i;
      if (guest::load_u8(base, c + 0x0A) != 0 && code == guest::load_u8(base, c + 0x01) &&
          id == int32_t{guest::load_u16(base, c + 0x34)})
        return true;
    }
  }
}

}  // namespace

void check_sight(PPCContext& ctx, uint8_t* base, MatchStep& s) {
  const uint32_t slot = s.slot;
  const float unit = f(base, kUnit), rest = f(base, kZero), flip = f(base, kFlip);
  float nearest = measure_sight(ctx, base, s);

  // Crowding widens the wanted field of view and speeds up its approach.
  bool fast = false;
  for (const auto& [limit, view] :
       {std::pair{0x821CE610u, 0x82E71D60u}, {0x821CE4A4u, 0x823EC220u}}) {
    if (!(f(base, limit) > nearest)) continue;
    if (f(base, view) > f(base, slot + kWantedView))
      guest::copy_guest(base, slot + kWantedView, view, 4);
    if (f(base, slot + kFieldOfView) < f(base, view)) fast = true;
  }

  // Side snap of the pair goal of the automatic sets.
  if (static_cast<int32_t>(guest::load_u32(base, slot + kSetInForce)) < 0) {
    const float v = f(base, slot + kPairGoal);
    if (v != unit && v != flip &&
        (f(base, 0x821CE10C) > s.reach || f(base, slot + kFieldOfView) < f(base, 0x823EBE54))) {
      if (v != rest) {
        guest::store_f32(base, slot + kPairGoal, rest <= v ? unit : flip);
      } else {
        const uint32_t r = draw(ctx, base, kRandomDrawCount);
        guest::store_f32(base, slot + kPairGoal, (r & 1) ? unit : flip);
      }
    }
  }

  if (static_cast<int32_t>(guest::load_u32(base, slot + kMode)) == 22) {
    double x = f(base, slot + kWantedView);
    if (!(static_cast<float>(x - f(base, 0x82E71AF0)) >= 0.0f))
      x = guest::load_f64(base, 0x823EC678);
    guest::store_f32(base, slot + kWantedView, static_cast<float>(x));
  }
  approach_view(base, slot, fast);

  // View test: a bad view with no listed motion playing may wish the shot
  // over, alternating the test's side.
  const uint32_t alternation = guest::load_u8(base, slot + kViewAlternation) != 0 ? 1 : 0;
  bool wish = false;
  ctx.r3 = slot;
  ctx.r4 = alternation;
  sub_82426C98(ctx, base);
  if (guest::r32(ctx.r3) != 0 && !(f(base, kFrameStep) < unit) && !listed_motion(base)) {
    const int32_t r = static_cast<int32_t>(draw(ctx, base, kRandomDrawCount));
    if (r - 5 * guest::divw(r, 5) < 3) {
      wish = true;
      guest::store_u8(base, slot + kViewAlternation, static_cast<uint8_t>(1 - alternation));
    }
  }

  // A player too close to the sight point restarts the shot at once, at most
  // twice in one update.
  if (unit > nearest && guest::load_u8(base, kViewMode) != 1 &&
      static_cast<int8_t>(guest::load_u8(base, slot + kDepth)) < 2) {
    guest::store_u32(base, slot + kRestart, 1);
    ctx.r3 = slot;
    sub_82424820(ctx, base);
    nearest = measure_sight(ctx, base, s);
  }

  // End of the shot.
  const uint32_t commands = guest::load_u32(base, slot + kEyeTrackCommands);
  const bool playing = commands != 0 && guest::load_u16(base, commands) < 12;
  const bool restarting = guest::load_u32(base, slot + kRestart) != 0;
  const bool busy =
      (guest::load_u8(base, 0x833B852B) != 0 || guest::load_u8(base, 0x833B85C3) != 0) &&
      !restarting;
  const bool ends = (!playing && !(f(base, slot + kEyeTrackTime) > rest)) ||
                    (unit > nearest && guest::load_u8(base, slot + kEnded) != 0) || wish || busy ||
                    guest::load_u8(base, slot + kEndRequest) != 0;
  if (ends && s.depth == 0) {
    guest::store_u32(base, slot + kStepEndFlag, 1);
    guest::store_u32(base, slot + kStepEndMode, kMatchMode);
    guest::fill_guest(base, slot + kStepEnd, 0, 48);
    guest::store_u32(base, slot + kStepEnd + 4, 1);
    guest::copy_guest(base, slot + kShotValue, wish ? 0x8228BBA8 : kUnit, 4);
    guest::store_u8(base, slot + kEndRequest, 0);
    guest::store_u8(base, slot + kEnded, 1);
  }
  if (restarting && guest::load_u32(base, slot + kSceneWord) !=
                        guest::load_u8(base, kSceneBytes + guest::load_u8(base, kSceneIndex)))
    guest::store_u32(base, slot + 0xE34, 1);
}

}  // namespace velra::game::scene_timeline::match_camera
