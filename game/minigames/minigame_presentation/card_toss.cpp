// The toss engine of the card table and its two random helpers: the launch
// vector (a direction turned about Z by a random angle of random sign and
// scaled by a random speed) and the spin vector (a random point between two
// bounds of random sign).
#include "minigames/minigame_presentation/card_toss.h"

#include "core/engine/matrix_lanes.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace velra::game::minigame_presentation {

namespace {

using engine::get;
using engine::put;

constexpr uint32_t kScreenPoints[2] = {0x83A96050, 0x83A961E0};  // 80 bytes a table slot
constexpr uint32_t kSoundParameter = 4;                          // after the request count

// Launch direction: straight down the screen.
Vec4 launch_direction(const uint8_t* base) {
  const float z = guest::load_f32(base, kZeroFloat);
  return {z, guest::load_f32(base, kSignFlip), z, z};
}

void launch(PPCContext& ctx, uint8_t* base, const TossRow& row, uint32_t hand, uint32_t slot,
            uint32_t rec_at, uint32_t tuning) {
  auto& rec = guest::at<ThrownHandRecord>(base, rec_at);
  const uint32_t set = guest::load_u32(base, kLayoutFlag) & 1;
  const float zero = guest::load_f32(base, kZeroFloat);
  for (uint32_t i = 0; i < kMaxHandCards; ++i) {
    ThrownCard& card = rec.cards[i];
    const uint32_t entry = hand + kCardEntrySize * i;
    card.suit = guest::load_u32(base, entry + kCardSuit);
    card.face = guest::load_u32(base, entry + kCardRank);
    card.model_set = guest::load_u32(base, entry + kCardSet);

    Vec4 point = engine::load_vec4(base, kScreenPoints[set] + 80 * slot + 16 * i);
    const float offset = guest::load_f32(base, row.depth_offset);
    point[2] = row.depth_subtracted ? point[2] - offset : point[2] + offset;
    put(card.point, point);
    put(card.angles, {zero, zero, guest::load_f32(base, row.start_angles[set] + 4 * i), zero});

    const uint32_t card_at = rec_at + offsetof(ThrownHandRecord, cards) + sizeof(ThrownCard) * i;
    ctx.r3 = card_at + offsetof(ThrownCard, velocity);
    ctx.r4 = tuning;
    engine::set_vreg(ctx, 1, launch_direction(base));
    sub_82461158(ctx, base);
    ctx.r3 = card_at + offsetof(ThrownCard, spin);
    ctx.r4 = tuning;
    sub_82461298(ctx, base);
  }
  if (row.sound_request != 0) {
    guest::store_u32(base, row.sound_request, guest::load_u32(base, row.sound_request) + 1);
    guest::store_u32(base, row.sound_request + kSoundParameter, slot);
  }
}

}  // namespace

void run_card_toss(PPCContext& ctx, uint8_t* base, const TossRow& row, uint32_t hand,
                   uint32_t table_slot) {
  const uint32_t slot =
      row.fixed_slot == kCallerSlot ? table_slot : static_cast<uint32_t>(row.fixed_slot);
  if (slot >= kTableSlots) return;
  const uint32_t rec_at = row.records + sizeof(ThrownHandRecord) * slot;
  auto& rec = guest::at<ThrownHandRecord>(base, rec_at);
  const uint32_t tuning = row.tunings + sizeof(ThrowTuning) * slot;
  const auto& tune = guest::at<ThrowTuning>(base, tuning);
  if (rec.frames == 0u) launch(ctx, base, row, hand, slot, rec_at, tuning);

  const uint32_t frames = rec.frames + 1;
  rec.frames = frames;
  if (static_cast<int32_t>(frames) > row.finish) rec.done = 1;

  const float damping =
      row.damping == kTuningDamping ? float(tune.damping) : guest::load_f32(base, row.damping);
  const Vec4 pull = get(tune.acceleration);
  for (ThrownCard& card : rec.cards) {
    Vec4 v = get(card.velocity), p = get(card.point), a = get(card.angles);
    const Vec4 spin = get(card.spin);
    for (int l = 0; l < 4; ++l) {
      v[l] = (v[l] + pull[l]) * damping;
      p[l] = p[l] + v[l];
      a[l] = a[l] + spin[l];
    }
    put(card.velocity, v);
    put(card.point, p);
    put(card.angles, a);
  }

  const ChainStep chain[] = {{Axis::X, kTableTilt, row.tilt_negated},
                             {Axis::Z, kOwnAngleZ},
                             {Axis::X, kOwnAngleX},
                             {Axis::Y, kOwnAngleY}};
  const uint32_t set = guest::load_u32(base, kLayoutFlag) & 1;
  const Vec4 scale = engine::load_vec4(base, row.scale[set]);
  CardPlacer placer(ctx, base);
  for (const ThrownCard& card : rec.cards) {
    const float unit = guest::load_f32(base, kAngleUnit);
    const Vec4 a = get(card.angles);
    const Vec4 own = {a[0] * unit, a[1] * unit, a[2] * unit, 0.0f};
    placer.place(scale, chain, own, Facing::Camera, get(card.point),
                 {card.suit, card.face, card.model_set});
  }
}

}  // namespace velra::game::minigame_presentation

namespace {

using namespace velra::game::minigame_presentation;

constexpr uint32_t kBoundWord = 0x50;  // the integer draw's bound
constexpr uint32_t kTurnMatrix = 0x60;

float random_unit(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

uint32_t random_coin(PPCContext& ctx, uint8_t* base, uint32_t bound_word) {
  guest::store_u32(base, bound_word, 2);
  ctx.r3 = bound_word;
  sub_8273FB98(ctx, base);
  return static_cast<uint32_t>(ctx.r3);
}

}  // namespace

// Launch vector: r3 = 16-byte output, r4 = ThrowTuning, v1 = direction (x,
// y, z). Draws the speed, the turn, then the turn's sign; the output is the
// direction taken as a point (w = 1) turned about Z, times the speed on all
// four lanes. Returns r3 = the output.
PPC_FUNC_IMPL(__imp__sub_82461158) {
  const uint32_t out = guest::r32(ctx.r3);
  const auto& tune = guest::at<ThrowTuning>(base, guest::r32(ctx.r4));
  const Vec4 direction = velra::game::engine::vreg(ctx, 1);
  guest::Frame frame(ctx, base, 0xA0);
  const float u1 = random_unit(ctx, base);
  const float speed = guest::fma(tune.speed_high - tune.speed_low, u1, tune.speed_low);
  const float u2 = random_unit(ctx, base);
  const float turn = guest::fma(tune.angle_high - tune.angle_low, u2, tune.angle_low);
  const uint32_t k = random_coin(ctx, base, frame.local(kBoundWord));
  const float sign = guest::load_f32(base, k != 0 ? kSignFlip : kUnitFloat);
  const float angle = turn * sign * guest::load_f32(base, kAngleUnit);
  ctx.r3 = frame.local(kTurnMatrix);
  ctx.f1 = angle;
  sub_82417B28(ctx, base);
  const Mat4 turn_z = velra::game::engine::lanes::load_mat4(base, frame.local(kTurnMatrix));
  const Vec4 p = CardPlacer::through(direction, turn_z);
  velra::game::engine::store_vec4(base, out,
                                  {p[0] * speed, p[1] * speed, p[2] * speed, p[3] * speed});
  ctx.r3 = out;
}

// Spin vector: r3 = 16-byte output, r4 = ThrowTuning. Draws the sign, then
// the point between the low (+64) and high (+48) bounds. Returns r3 = the
// output.
PPC_FUNC_IMPL(__imp__sub_82461298) {
  const uint32_t out = guest::r32(ctx.r3);
  const auto& tune = guest::at<ThrowTuning>(base, guest::r32(ctx.r4));
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t k = random_coin(ctx, base, frame.local(kBoundWord));
  const float u = random_unit(ctx, base);
  const float sign = guest::load_f32(base, k != 0 ? kUnitFloat : kSignFlip);
  const Vec4 lo = velra::game::engine::get(tune.spin_low);
  const Vec4 hi = velra::game::engine::get(tune.spin_high);
  Vec4 spin;
  for (int l = 0; l < 4; ++l) spin[l] = (lo[l] + (hi[l] - lo[l]) * u) * sign;
  velra::game::engine::store_vec4(base, out, spin);
  ctx.r3 = out;
}
