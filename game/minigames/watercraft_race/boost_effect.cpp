// The boost effect of each racer: a short six-piece visual that follows the
// racer's craft. Starting it (when the racer's boost starts) places it at the
// craft with fresh piece values and a count of 45; every update the race loop
// moves it with the craft, counts it down and spins, grows and fades its
// pieces, rebuilding each piece's matrix. The scene draws the records whose
// count is still above 0.
#include <span>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
namespace engine = velra::game::engine;
using cm::k;
using cm::Mat4;
using cm::Vec4;

// `RacerEffect`: 640 bytes per racer.
constexpr uint32_t kEffects = 0x83CA3BD0;
constexpr uint32_t kEffectSize = 640;
constexpr uint32_t kAnchor = 0, kHeading = 16, kAngles = 32, kRacer = 48, kCount = 52;
constexpr uint32_t kPieces = 64, kPieceSize = 96, kPieceCount = 6;
// Fields of a piece after its matrix.
constexpr uint32_t kA = 64, kB = 68, kC = 72, kD = 76, kE = 80, kF = 84;
constexpr int32_t kStartCount = 45;
constexpr int32_t kFadeCount = 42;

constexpr uint32_t kStep1 = 0x820BD90C;  // s1: spin, fade and growth step
constexpr uint32_t kStep2 = 0x821CE85C;  // s2: spin of the outer pieces

uint32_t effect_address(uint32_t i) { return kEffects + kEffectSize * i; }
uint32_t piece(uint32_t effect, uint32_t j) { return effect + kPieces + kPieceSize * j; }

void add(uint8_t* base, uint32_t address, float v) {
  guest::store_f32(base, address, guest::load_f32(base, address) + v);
}

Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t scratch, void (*fn)(PPCContext&, uint8_t*),
              float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  fn(ctx, base);
  return engine::load_mat4(base, scratch);
}
Mat4 translation(const Vec4& p) {
  Mat4 t{};
  for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
  for (int j = 0; j < 3; ++j) t.m[3][j] = p[j];
  return t;
}

// Per-update changes of the six pieces: (piece, field, step address, sign).
struct PieceStep {
  uint32_t piece, field, step;
  float sign;
};
constexpr PieceStep kSpin[] = {
    {2, kB, kStep1, -1.0f}, {3, kB, kStep1, 1.0f}, {4, kB, kStep2, 1.0f}, {5, kB, kStep2, 1.0f}};
constexpr PieceStep kFade[] = {{0, kF, kStep1, -1.0f},     {1, kF, kStep1, -1.0f},
                               {2, kF, 0x82064494, -1.0f}, {3, kF, 0x82064494, -1.0f},
                               {4, kF, 0x82064494, -1.0f}, {5, kF, 0x82064494, -1.0f}};
constexpr PieceStep kGrowth[] = {
    {2, kE, 0x821CE4B8, 1.0f}, {3, kE, 0x8228A5C0, 1.0f},  {4, kE, 0x821CD64C, 1.0f},
    {5, kE, kStep1, 1.0f},     {1, kE, 0x821CE37C, 1.0f},  {3, kC, 0x821CE3C0, 1.0f},
    {5, kC, 0x821CE3C0, 1.0f}, {0, kD, 0x821CE4D0, 1.0f},  {2, kD, 0x8228BAEC, 1.0f},
    {4, kD, 0x8228BAEC, 1.0f}, {3, kD, 0x8228BAEC, -1.0f}, {5, kD, 0x8228BAEC, -1.0f}};

void apply(uint8_t* base, uint32_t effect, std::span<const PieceStep> steps) {
  for (const PieceStep& s : steps)
    add(base, piece(effect, s.piece) + s.field, s.sign * k(base, s.step));
}

}  // namespace

// Starts the effect of racer r3 at its craft, also over a running one. Only
// the four racers have records: a larger index starts nothing.
PPC_FUNC_IMPL(__imp__sub_8263D1A8) {
  const uint32_t i = guest::r32(ctx.r3);
  if (i >= race::kRacerCount) return;
  const uint32_t b = effect_address(i), rig = race::rig_address(i);
  engine::store_vec4(base, b + kAnchor, engine::load_vec4(base, rig + 208));
  engine::store_vec4(base, b + kAngles, engine::load_vec4(base, rig + 144));
  const float zero = k(base, cm::kZero);
  ctx.f1 = guest::load_f32(base, b + kAngles + 4);
  engine::set_vreg(ctx, 1, {0.0f, 0.0f, k(base, cm::kOne), 0.0f});
  sub_8263B110(ctx, base);
  engine::store_vec4(base, b + kHeading, cm::scale(engine::vreg(ctx, 1), k(base, 0x821CE340)));
  guest::store_u32(base, b + kCount, kStartCount);
  // (a, e, f) of each piece; 0 = the rest value.
  constexpr uint32_t kStart[kPieceCount][3] = {
      {0, 0x821CD6DC, 0x821CD7A4},        {0, 0x8228BAEC, 0x821CD7A4},
      {0x823EBEF0, cm::kOne, 0x821CD7A4}, {0x823EBEEC, cm::kOne, 0},
      {0x823EBEE8, cm::kOne, 0x821CD7A4}, {0x823EBEE4, cm::kOne, 0x821CD7A4}};
  for (uint32_t j = 0; j < kPieceCount; ++j) {
    const uint32_t p = piece(b, j);
    for (const uint32_t field : {kB, kC, kD}) guest::store_f32(base, p + field, zero);
    const uint32_t* start = kStart[j];
    guest::store_f32(base, p + kA, start[0] ? k(base, start[0]) : zero);
    guest::store_f32(base, p + kE, start[1] ? k(base, start[1]) : zero);
    guest::store_f32(base, p + kF, start[2] ? k(base, start[2]) : zero);
  }
}

// Steps the four effects once per update. While paused an effect only
// follows its craft.
PPC_FUNC_IMPL(__imp__sub_8263C310) {
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t scratch = frame.local(0x50);
  for (uint32_t i = 0; i < race::kRacerCount; ++i) {
    const uint32_t b = effect_address(i);
    if (guest::load_u32(base, race::kRacerPresent + 4 * i) == 0) continue;
    if (static_cast<int32_t>(guest::load_u32(base, b + kCount)) <= 0) continue;
    // The racer the record follows; a record without a valid one is left alone.
    const uint32_t followed = guest::load_u32(base, b + kRacer);
    if (followed >= race::kRacerCount) continue;
    const uint32_t rig = race::rig_address(followed);
    engine::store_vec4(base, b + kAnchor, engine::load_vec4(base, rig + 208));
    engine::store_vec4(base, b + kAngles, engine::load_vec4(base, rig + 144));
    ctx.r3 = scratch;
    engine::set_vreg(ctx, 1, engine::load_vec4(base, b + kAngles));
    sub_82440050(ctx, base);
    Vec4 position = engine::load_vec4(base, b + kAnchor);
    position[3] = 1.0f;
    const Mat4 world = engine::multiply(engine::load_mat4(base, scratch), translation(position));
    if (race::kPauseByte(base) != 0) continue;

    const float frames =
        std::fma(k(base, race::kFrameStep.address), k(base, 0x821CB16C), k(base, kStep1));
    const int32_t count = std::max(
        static_cast<int32_t>(guest::load_u32(base, b + kCount)) - guest::to_s32(frames), 0);
    guest::store_u32(base, b + kCount, static_cast<uint32_t>(count));
    apply(base, b, kSpin);
    if (count < kFadeCount) apply(base, b, kFade);
    apply(base, b, kGrowth);
    const float floor = cm::d(base, cm::kClampLow);
    for (uint32_t j = 0; j < kPieceCount; ++j) {
      if (guest::load_f32(base, piece(b, j) + kF) <= 0.0f)
        guest::store_f32(base, piece(b, j) + kF, floor);
    }

    const Vec4 anchor =
        cm::point_through({0.0f, k(base, kStep2), k(base, 0x821CE348), 1.0f}, world);
    const float yaw = guest::load_f32(base, b + kAngles + 4);
    for (uint32_t j = 0; j < kPieceCount; ++j) {
      const uint32_t p = piece(b, j);
      Mat4 m{};
      const float e = guest::load_f32(base, p + kE);
      for (int n = 0; n < 3; ++n) m.m[n][n] = e;
      m.m[3][3] = 1.0f;
      m = engine::multiply(
          m, rotation(ctx, base, scratch, sub_82417B28, guest::load_f32(base, p + kB)));
      m = engine::multiply(
          m, rotation(ctx, base, scratch, sub_82417988, guest::load_f32(base, p + kA)));
      const float turn = k(base, j >= 4 ? 0x82064320 : cm::kZero);
      m = engine::multiply(m, rotation(ctx, base, scratch, sub_82417A58, yaw + turn));
      m = engine::multiply(m, translation(anchor));
      engine::store_mat4(base, p, m);
    }
  }
}
