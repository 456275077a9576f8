// Float animation of the pool: every float bobs on two cosines whose
// amplitudes decay, and plays a short keyframed reaction when a character
// lands on it or pushes off it. A reaction's first frame (and every 30th of
// the long splash keys) adds a ripple to the shared list of at most 16.
#include "minigames/pool_stepping/pool_records.h"
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
using guest::r32;

// Idle bob constants.
constexpr uint32_t kEnergyScale = 0x82064494, kRate1 = 0x821CE4B8, kRate2 = 0x823EBE8C;
constexpr uint32_t kWrap = 0x82064320, kTurn = 0x821E0854;
constexpr uint32_t kBack1 = 0x823EBD8C, kBack2 = 0x823EBE88;
constexpr uint32_t kDecayLow = 0x821CB190, kDecayHigh = 0x821D3E0C;
constexpr uint32_t kDecayOut = 0x821CE308, kDecayIn = 0x823EBE84;
constexpr int32_t kMostEnergy = 40;
// Reaction constants.
constexpr uint32_t kPoseScale1 = 0x821CE7D4, kPoseScale2 = 0x821E0854, kPoseScale3 = 0x823EBE90;
constexpr int32_t kRestLength = 180;
constexpr uint32_t kAngleToRadians = 0x823EB9AC;
constexpr uint32_t kRippleScale = 0x821CE540, kSplashStrength = 0x82194838;
constexpr uint16_t kSplashFirst = 0x2202, kSplashLast = 0x2208;
constexpr uint16_t kReactionsEnd = 0xFFFF;
constexpr uint32_t kMostReactions = 0x10000;
constexpr Global<be<int32_t>> kRippleCount{0x8398548C};
constexpr uint32_t kRipples = 0x83985490;
constexpr int32_t kMostRipples = 16;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

struct Vec4 {
  float v[4];
};
Vec4 load_vec(const uint8_t* base, uint32_t a) {
  return {{f32(base, a), f32(base, a + 4), f32(base, a + 8), f32(base, a + 12)}};
}
Vec4 load_vec(const be<float> (&x)[4]) { return {{x[0], x[1], x[2], x[3]}}; }
void store_vec(uint8_t* base, uint32_t a, const Vec4& x) {
  for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, a + 4 * l, guest::flush_denormal(x.v[l]));
}
void store_vec(be<float> (&to)[4], const Vec4& x) {
  for (uint32_t l = 0; l < 4; ++l) to[l] = guest::flush_denormal(x.v[l]);
}
// Keeps the current pose vectors: the bob's amplitudes and a blend's start.
void save_pose(PoolCoursePosition& rec) {
  for (uint32_t l = 0; l < 4; ++l) {
    rec.saved_a[l] = rec.pose_a[l];
    rec.saved_b[l] = rec.pose_b[l];
  }
}

float cosine(PPCContext& ctx, uint8_t* base, float angle) {
  ctx.f1 = angle;
  sub_829ECF20(ctx, base);
  return static_cast<float>(ctx.f1);
}

void idle_step(PPCContext& ctx, uint8_t* base, PoolCoursePosition& rec) {
  const float one = f32(base, kOneFloat);
  int32_t energy = rec.energy;
  int32_t p = rec.phase_counter;
  int32_t q = rec.second_counter;
  const int32_t over = energy - 10;
  const float speed = over > 0 ? static_cast<float>(over) * f32(base, kEnergyScale) : one;
  const float k = one / speed;
  float a1 = f32(base, kRate1) * (k * static_cast<float>(p));
  if (a1 > f32(base, kWrap)) {
    a1 = a1 - f32(base, kTurn);
    energy = energy + 1 < kMostEnergy ? energy + 1 : kMostEnergy;
    rec.energy = energy;
    p = guest::to_s32(f32(base, kBack1) * (speed * a1));
    rec.phase_counter = p;
  }
  float a2 = f32(base, kRate2) * (k * static_cast<float>(q));
  if (a2 > f32(base, kWrap)) {
    a2 = a2 - f32(base, kTurn);
    q = guest::to_s32(f32(base, kBack2) * (speed * a2));
    rec.second_counter = q;
  }
  const float c1 = cosine(ctx, base, a1), c2 = cosine(ctx, base, a2);
  Vec4 pose_a = load_vec(rec.saved_a), pose_b = load_vec(rec.saved_b);
  for (float& l : pose_a.v) l = l * c1;
  for (float& l : pose_b.v) l = l * c2;
  store_vec(rec.pose_a, pose_a);
  store_vec(rec.pose_b, pose_b);
  const float low = f32(base, kDecayLow), high = f32(base, kDecayHigh);
  const float out = f32(base, kDecayOut), in = f32(base, kDecayIn);
  for (be<float>* saved : {rec.saved_a, rec.saved_b}) {
    for (uint32_t l = 0; l < 3; ++l) {
      const float v = saved[l];
      saved[l] = v * (v < low || v > high ? out : in);
    }
  }
  rec.phase_counter = p + 1;
  rec.second_counter = q + 1;
}

bool splash_key(int32_t key) { return key >= kSplashFirst && key <= kSplashLast; }

// A ripple at pose A turned by the course heading about the vertical axis and
// moved to the float's world position.
void add_ripple(PPCContext& ctx, uint8_t* base, const PoolCoursePosition& rec, const Vec4& pose_a,
                int32_t key) {
  const int32_t count = kRippleCount(base);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t matrix = (frame.local(0x50) + 15) & ~15u;  // the builder stores aligned rows
  const int32_t heading = pool_state(base).heading;
  ctx.r3 = matrix;
  ctx.f1 = static_cast<float>(heading) * f32(base, kAngleToRadians);
  sub_82417A58(ctx, base);
  const Vec4 where = load_vec(rec.point);
  const Vec4 row0 = load_vec(base, matrix), row1 = load_vec(base, matrix + 16);
  const Vec4 row2 = load_vec(base, matrix + 32);
  Vec4 point{};
  for (int l = 0; l < 3; ++l) {
    float acc = pose_a.v[0] * row0.v[l];
    acc = guest::fma(pose_a.v[1], row1.v[l], acc);
    acc = guest::fma(pose_a.v[2], row2.v[l], acc);
    point.v[l] = acc + where.v[l];
  }
  point.v[3] = f32(base, kOneFloat);
  const uint32_t ripple = kRipples + 32 * static_cast<uint32_t>(count);
  store_vec(base, ripple, point);
  guest::store_f32(
      base, ripple + 16,
      f32(base, kRippleScale) * f32(base, splash_key(key) ? kSplashStrength : kOneFloat));
  kRippleCount(base) = count + 1;
}

void reaction_step(PPCContext& ctx, uint8_t* base, PoolCoursePosition& rec, int32_t phase) {
  const uint32_t v = phase == 2 ? 1 : 0;
  const auto& reaction = guest::at<PoolFloatReaction>(
      base, kFloatReactions +
                sizeof(PoolFloatReaction) * static_cast<uint32_t>(rec.reaction_index.get()));
  const int32_t f = rec.phase_counter;
  const float w0 = f32(base, kZeroFloat);
  const uint32_t frame_a = reaction.frames_a[v] + 12 * static_cast<uint32_t>(f);
  const uint32_t frame_b = reaction.frames_b[v] + 12 * static_cast<uint32_t>(f);
  const Vec4 target_a{{f32(base, frame_a), f32(base, frame_a + 4), f32(base, frame_a + 8), w0}};
  Vec4 target_b{{f32(base, frame_b), f32(base, frame_b + 4), f32(base, frame_b + 8), w0}};
  for (const uint32_t scale : {kPoseScale1, kPoseScale2, kPoseScale3}) {
    for (float& l : target_b.v) l = guest::flush_denormal(l * f32(base, scale));
  }
  Vec4 pose_a = target_a, pose_b = target_b;
  const int32_t left = rec.blend_left;
  if (left > 0) {
    const float t = static_cast<float>(left) / static_cast<float>(rec.blend_length.get());
    const float rest = f32(base, kOneFloat) - t;
    const Vec4 saved_a = load_vec(rec.saved_a), saved_b = load_vec(rec.saved_b);
    for (int l = 0; l < 4; ++l) {
      pose_a.v[l] = guest::fma(saved_a.v[l], t, guest::flush_denormal(target_a.v[l] * rest));
      pose_b.v[l] = guest::fma(saved_b.v[l], t, guest::flush_denormal(target_b.v[l] * rest));
    }
    rec.blend_left = left - 1;
  }
  store_vec(rec.pose_a, pose_a);
  store_vec(rec.pose_b, pose_b);
  const int32_t next = f + 1;
  rec.phase_counter = next;
  // The reaction ends at its length (or one frame after, for a landing that
  // starts at frame 1); a length the frame index has already passed ends it
  // too rather than read on past the keyframes.
  if (next >= rec.reaction_length.get()) {
    save_pose(rec);
    rec.phase_counter = 0;
    rec.second_counter = 0;
    rec.phase = 0;
    rec.energy = 0;
    rec.reaction_length = kRestLength;
  }
  const int32_t counter = rec.phase_counter;
  const int32_t key = rec.reaction_key;
  const bool ripple = counter == 1 || (splash_key(key) && counter % 30 == 1);
  if (ripple && kRippleCount(base).get() < kMostRipples) {
    add_ripple(ctx, base, rec, load_vec(rec.pose_a), key);
  }
}

}  // namespace

// Start float reaction: r4 = the float's position record, r5 = key (its low
// 16 bits), r6 = variant (1 landing, 0 take-off). A key without a reaction
// only resets the bob counters.
PPC_FUNC_IMPL(__imp__sub_82698838) {
  PoolCoursePosition& rec = guest::at<PoolCoursePosition>(base, r32(ctx.r4));
  const uint16_t key = static_cast<uint16_t>(ctx.r5);
  const uint32_t v = r32(ctx.r6) != 0 ? 1 : 0;
  rec.second_counter = 0;
  rec.energy = 0;
  rec.phase_counter = static_cast<int32_t>(v);
  // A list without its end key stops after one record per possible key rather
  // than running on through the whole image.
  uint32_t k = 0;
  for (;; ++k) {
    if (k == kMostReactions) return;
    const uint16_t at = guest::load_u16(base, kFloatReactions + sizeof(PoolFloatReaction) * k);
    if (at == key) break;
    if (at == kReactionsEnd) return;
  }
  const auto& reaction =
      guest::at<PoolFloatReaction>(base, kFloatReactions + sizeof(PoolFloatReaction) * k);
  rec.reaction_length = reaction.length[v];
  rec.reaction_index = static_cast<int32_t>(k);
  rec.reaction_key = key;
  rec.phase = static_cast<int32_t>(v + 1);
  save_pose(rec);
  const int32_t blend = v == 0 ? 5 : 2;
  rec.blend_left = blend;
  rec.blend_length = blend;
}

// Float animation step: r3 = the game state, r4 = the float's position
// record. The running reaction, else the idle bob.
PPC_FUNC_IMPL(__imp__sub_82698900) {
  PoolCoursePosition& rec = guest::at<PoolCoursePosition>(base, r32(ctx.r4));
  const int32_t phase = rec.phase;
  if (phase == 1 || phase == 2) {
    reaction_step(ctx, base, rec, phase);
  } else {
    idle_step(ctx, base, rec);
  }
}
