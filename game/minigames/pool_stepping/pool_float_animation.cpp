// Float animation of the pool: every float bobs on two cosines whose
// amplitudes decay, and plays a short keyframed reaction when a character
// lands on it or pushes off it. A reaction's first frame (and every 30th of
// the long splash keys) adds a ripple to the shared list of at most 16.
#include "minigames/pool_stepping/pool_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
namespace pf = position_field;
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
constexpr Global<be<int32_t>> kRippleCount{0x8398548C};
constexpr uint32_t kRipples = 0x83985490;
constexpr int32_t kMostRipples = 16;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
int32_t s32(const uint8_t* base, uint32_t a) {
  return static_cast<int32_t>(guest::load_u32(base, a));
}
void put_s32(uint8_t* base, uint32_t a, int32_t v) {
  guest::store_u32(base, a, static_cast<uint32_t>(v));
}

struct Vec4 {
  float v[4];
};
Vec4 load_vec(const uint8_t* base, uint32_t a) {
  return {{f32(base, a), f32(base, a + 4), f32(base, a + 8), f32(base, a + 12)}};
}
void store_vec(uint8_t* base, uint32_t a, const Vec4& x) {
  for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, a + 4 * l, guest::flush_denormal(x.v[l]));
}

float cosine(PPCContext& ctx, uint8_t* base, float angle) {
  ctx.f1 = angle;
  sub_829ECF20(ctx, base);
  return static_cast<float>(ctx.f1);
}

void idle_step(PPCContext& ctx, uint8_t* base, uint32_t rec) {
  const float one = f32(base, kOne);
  int32_t energy = s32(base, rec + pf::kEnergy);
  int32_t p = s32(base, rec + pf::kPhaseCounter);
  int32_t q = s32(base, rec + pf::kSecondPhase);
  const int32_t over = energy - 10;
  const float speed = over > 0 ? static_cast<float>(over) * f32(base, kEnergyScale) : one;
  const float k = one / speed;
  float a1 = f32(base, kRate1) * (k * static_cast<float>(p));
  if (a1 > f32(base, kWrap)) {
    a1 = a1 - f32(base, kTurn);
    energy = energy + 1 < kMostEnergy ? energy + 1 : kMostEnergy;
    put_s32(base, rec + pf::kEnergy, energy);
    p = guest::to_s32(f32(base, kBack1) * (speed * a1));
    put_s32(base, rec + pf::kPhaseCounter, p);
  }
  float a2 = f32(base, kRate2) * (k * static_cast<float>(q));
  if (a2 > f32(base, kWrap)) {
    a2 = a2 - f32(base, kTurn);
    q = guest::to_s32(f32(base, kBack2) * (speed * a2));
    put_s32(base, rec + pf::kSecondPhase, q);
  }
  const float c1 = cosine(ctx, base, a1), c2 = cosine(ctx, base, a2);
  Vec4 pose_a = load_vec(base, rec + pf::kSavedA), pose_b = load_vec(base, rec + pf::kSavedB);
  for (float& l : pose_a.v) l = l * c1;
  for (float& l : pose_b.v) l = l * c2;
  store_vec(base, rec + pf::kPoseA, pose_a);
  store_vec(base, rec + pf::kPoseB, pose_b);
  const float low = f32(base, kDecayLow), high = f32(base, kDecayHigh);
  const float out = f32(base, kDecayOut), in = f32(base, kDecayIn);
  for (const uint32_t saved : {pf::kSavedA, pf::kSavedB}) {
    for (uint32_t l = 0; l < 3; ++l) {
      const uint32_t at = rec + saved + 4 * l;
      const float v = f32(base, at);
      guest::store_f32(base, at, v * (v < low || v > high ? out : in));
    }
  }
  put_s32(base, rec + pf::kPhaseCounter, p + 1);
  put_s32(base, rec + pf::kSecondPhase, q + 1);
}

bool splash_key(int32_t key) { return key >= kSplashFirst && key <= kSplashLast; }

// A ripple at pose A turned by the course heading about the vertical axis and
// moved to the float's world position.
void add_ripple(PPCContext& ctx, uint8_t* base, uint32_t rec, const Vec4& pose_a, int32_t key) {
  const int32_t count = kRippleCount(base);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t matrix = (frame.local(0x50) + 15) & ~15u;  // the builder stores aligned rows
  const int32_t heading = s32(base, kPoolState + state_field::kHeading);
  ctx.r3 = matrix;
  ctx.f1 = static_cast<float>(heading) * f32(base, kAngleToRadians);
  sub_82417A58(ctx, base);
  const Vec4 where = load_vec(base, rec + pf::kPoint);
  const Vec4 row0 = load_vec(base, matrix), row1 = load_vec(base, matrix + 16);
  const Vec4 row2 = load_vec(base, matrix + 32);
  Vec4 point{};
  for (int l = 0; l < 3; ++l) {
    float acc = pose_a.v[0] * row0.v[l];
    acc = guest::fma(pose_a.v[1], row1.v[l], acc);
    acc = guest::fma(pose_a.v[2], row2.v[l], acc);
    point.v[l] = acc + where.v[l];
  }
  point.v[3] = f32(base, kOne);
  const uint32_t ripple = kRipples + 32 * static_cast<uint32_t>(count);
  store_vec(base, ripple, point);
  guest::store_f32(base, ripple + 16,
                   f32(base, kRippleScale) * f32(base, splash_key(key) ? kSplashStrength : kOne));
  kRippleCount(base) = count + 1;
}

void reaction_step(PPCContext& ctx, uint8_t* base, uint32_t rec, int32_t phase) {
  const uint32_t v = phase == 2 ? 1 : 0;
  const auto& reaction = guest::at<PoolFloatReaction>(
      base, kFloatReactions + 28 * static_cast<uint32_t>(s32(base, rec + pf::kReactionIndex)));
  const int32_t f = s32(base, rec + pf::kPhaseCounter);
  const float w0 = f32(base, kZero);
  const uint32_t frame_a = reaction.frames_a[v] + 12 * static_cast<uint32_t>(f);
  const uint32_t frame_b = reaction.frames_b[v] + 12 * static_cast<uint32_t>(f);
  const Vec4 target_a{{f32(base, frame_a), f32(base, frame_a + 4), f32(base, frame_a + 8), w0}};
  Vec4 target_b{{f32(base, frame_b), f32(base, frame_b + 4), f32(base, frame_b + 8), w0}};
  for (const uint32_t scale : {kPoseScale1, kPoseScale2, kPoseScale3}) {
    for (float& l : target_b.v) l = guest::flush_denormal(l * f32(base, scale));
  }
  Vec4 pose_a = target_a, pose_b = target_b;
  const int32_t left = s32(base, rec + pf::kBlendLeft);
  if (left > 0) {
    const float t =
        static_cast<float>(left) / static_cast<float>(s32(base, rec + pf::kBlendLength));
    const float rest = f32(base, kOne) - t;
    const Vec4 saved_a = load_vec(base, rec + pf::kSavedA),
               saved_b = load_vec(base, rec + pf::kSavedB);
    for (int l = 0; l < 4; ++l) {
      pose_a.v[l] = guest::fma(saved_a.v[l], t, guest::flush_denormal(target_a.v[l] * rest));
      pose_b.v[l] = guest::fma(saved_b.v[l], t, guest::flush_denormal(target_b.v[l] * rest));
    }
    put_s32(base, rec + pf::kBlendLeft, left - 1);
  }
  store_vec(base, rec + pf::kPoseA, pose_a);
  store_vec(base, rec + pf::kPoseB, pose_b);
  const int32_t next = f + 1;
  put_s32(base, rec + pf::kPhaseCounter, next);
  // The reaction ends at its length (or one frame after, for a landing that
  // starts at frame 1); a length the frame index has already passed ends it
  // too rather than read on past the keyframes.
  if (next >= s32(base, rec + pf::kReactionLength)) {
    guest::copy_guest(base, rec + pf::kSavedA, rec + pf::kPoseA, 16);
    guest::copy_guest(base, rec + pf::kSavedB, rec + pf::kPoseB, 16);
    for (const uint32_t w :
         {pf::kPhaseCounter, pf::kSecondPhase, pf::kReactionPhase, pf::kEnergy}) {
      put_s32(base, rec + w, 0);
    }
    put_s32(base, rec + pf::kReactionLength, kRestLength);
  }
  const int32_t counter = s32(base, rec + pf::kPhaseCounter);
  const int32_t key = s32(base, rec + pf::kReactionKey);
  const bool ripple = counter == 1 || (splash_key(key) && counter % 30 == 1);
  if (ripple && kRippleCount(base).get() < kMostRipples) {
    add_ripple(ctx, base, rec, load_vec(base, rec + pf::kPoseA), key);
  }
}

}  // namespace

// Start float reaction: r4 = the float's position record, r5 = key (its low
// 16 bits), r6 = variant (1 landing, 0 take-off). A key without a reaction
// only resets the bob counters.
PPC_FUNC_IMPL(__imp__sub_82698838) {
  const uint32_t rec = r32(ctx.r4);
  const uint16_t key = static_cast<uint16_t>(ctx.r5);
  const uint32_t v = r32(ctx.r6) != 0 ? 1 : 0;
  put_s32(base, rec + pf::kSecondPhase, 0);
  put_s32(base, rec + pf::kEnergy, 0);
  put_s32(base, rec + pf::kPhaseCounter, static_cast<int32_t>(v));
  uint32_t k = 0;
  for (;; ++k) {
    const uint16_t at = guest::load_u16(base, kFloatReactions + 28 * k);
    if (at == key) break;
    if (at == 0xFFFF) return;
  }
  const auto& reaction = guest::at<PoolFloatReaction>(base, kFloatReactions + 28 * k);
  put_s32(base, rec + pf::kReactionLength, reaction.length[v]);
  put_s32(base, rec + pf::kReactionIndex, static_cast<int32_t>(k));
  put_s32(base, rec + pf::kReactionKey, key);
  put_s32(base, rec + pf::kReactionPhase, static_cast<int32_t>(v + 1));
  guest::copy_guest(base, rec + pf::kSavedA, rec + pf::kPoseA, 16);
  guest::copy_guest(base, rec + pf::kSavedB, rec + pf::kPoseB, 16);
  const int32_t blend = v == 0 ? 5 : 2;
  put_s32(base, rec + pf::kBlendLeft, blend);
  put_s32(base, rec + pf::kBlendLength, blend);
}

// Float animation step: r3 = the game state, r4 = the float's position
// record. The running reaction, else the idle bob.
PPC_FUNC_IMPL(__imp__sub_82698900) {
  const uint32_t rec = r32(ctx.r4);
  const int32_t phase = s32(base, rec + pf::kReactionPhase);
  if (phase == 1 || phase == 2) {
    reaction_step(ctx, base, rec, phase);
  } else {
    idle_step(ctx, base, rec);
  }
}
