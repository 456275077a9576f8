// The showdown reveal of an opponent's hand: each card starts its turn one
// frame after the card before it, flips about Y from the resting orientation
// over a fixed number of frames, and pops in size on a damped spring while
// it turns. The kind-4 presentation of a seat the human does not play. Main
// thread only, inside the minigame's draw.
#include <cstddef>

#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
using guest::be;
using guest::load_f32;

constexpr uint32_t kRevealRecords = 0x83A92150;
constexpr uint32_t kRevealStride = 128;

// One card's animation: frames since its start, then its pop spring
// (position, velocity, acceleration, stiffness, damping).
struct CardSpring {
  be<uint32_t> timer;
  be<float> position, velocity, acceleration, stiffness, damping;
};
static_assert(sizeof(CardSpring) == 24);

// The kind-4 record of a table slot (128 bytes, one a slot).
struct HandRevealRecord {
  be<uint32_t> frames;  // calls since the start
  uint8_t done;         // raised once the frame count passes kRevealFinish
  uint8_t unused5[3];
  CardSpring cards[5];  // +8
};
static_assert(sizeof(HandRevealRecord) == kRevealStride);
static_assert(offsetof(HandRevealRecord, cards) == 8);

constexpr uint32_t kRevealFinish = 30;
constexpr uint32_t kNextCardAfter = 2;          // frames of the card before
constexpr uint32_t kPopFrame = 5;               // timer at which the spring restarts
constexpr uint32_t kRevealStarts = 0x83983FE8;  // count of starts, then the slot

constexpr uint32_t kScreenPoints[2] = {0x83A96050, 0x83A961E0};
constexpr uint32_t kCardSize[2] = {0x82289430, 0x82289420};
constexpr uint32_t kOpponentRolls = 0x82E55964;
constexpr uint32_t kFlipStep = 0x8228A5C0;
constexpr uint32_t kFlipEnd = 0x823EB870;  // double
constexpr uint32_t kPopFactor = 0x821CD588;
constexpr uint32_t kSpringStep = 0x820BD90C;  // also the starting stiffness
constexpr uint32_t kSpringDamping = 0x82064468;

// Resting roll, tilt, the flip about Y, then the card's own roll.
inline constexpr ChainStep kRevealChain[] = {
    {Axis::Z, kBaseRoll}, {Axis::X, kTableTilt}, {Axis::Y, kOwnAngleY}, {Axis::Z, kOwnAngleZ}};

}  // namespace

// r3 = the seat's PokerSeat, r4 = its table slot (0-3). Advances the slot's
// reveal record and draws the seat's cards, leaving out those thrown in,
// owned by another presentation or hidden; a left-out card's spring stands
// still. The done flag rises on the 31st call. A slot past the four records
// does nothing.
PPC_FUNC_IMPL(__imp__sub_824682D8) {
  const uint32_t seat = guest::r32(ctx.r3);
  const uint32_t slot = guest::r32(ctx.r4);
  if (slot >= kTableSlots) return;
  const uint32_t rec_at = kRevealRecords + kRevealStride * slot;
  auto& rec = guest::at<HandRevealRecord>(base, rec_at);
  if (rec.frames == 0u) {
    guest::store_u32(base, kRevealStarts, guest::load_u32(base, kRevealStarts) + 1);
    guest::store_u32(base, kRevealStarts + 4, slot);
  }
  const uint32_t frames = rec.frames + 1;
  rec.frames = frames;
  if (frames > kRevealFinish) rec.done = 1;

  for (uint32_t j = 0; j < kMaxHandCards; ++j) {
    CardSpring& cs = rec.cards[j];
    if (j == 0 || rec.cards[j - 1].timer >= kNextCardAfter) cs.timer = cs.timer + 1;
    if (cs.timer == kPopFrame) {
      const uint32_t at = rec_at + offsetof(HandRevealRecord, cards) + sizeof(CardSpring) * j;
      guest::store_u32(base, at + 4, guest::load_u32(base, kUnitFloat));
      guest::store_u32(base, at + 8, guest::load_u32(base, kZeroFloat));
      guest::store_u32(base, at + 12, guest::load_u32(base, kZeroFloat));
      guest::store_u32(base, at + 16, guest::load_u32(base, kSpringStep));
      guest::store_u32(base, at + 20, guest::load_u32(base, kSpringDamping));
    }
  }

  const uint32_t count = hand_cards(base, seat);
  if (count == 0) return;
  const uint32_t set = guest::load_u32(base, kLayoutFlag) & 1;
  const float u = load_f32(base, kUnitFloat), z = load_f32(base, kZeroFloat);
  CardPlacer placer(ctx, base);
  for (uint32_t j = 0; j < count; ++j) {
    const uint32_t entry = seat + kCardEntrySize * j;
    if (card_left_out(base, entry, slot, j)) continue;
    const uint32_t spring = rec_at + offsetof(HandRevealRecord, cards) + sizeof(CardSpring) * j;
    const float x0 = step_spring(base, spring + 4, load_f32(base, kSpringStep));

    const Vec4 size0 = velra::game::engine::load_vec4(base, kCardSize[set]);
    const float pop = load_f32(base, kPopFactor) * x0;
    const Vec4 size = {size0[0] + pop * u, size0[1] + pop * z, size0[2] + pop * u, 0.0f};

    const float progress = static_cast<float>(rec.cards[j].timer.get()) * load_f32(base, kFlipStep);
    const float base_roll = load_f32(base, kBaseRoll);
    float flip;
    if (u - progress < 0.0f)
      flip = static_cast<float>(guest::load_f64(base, kFlipEnd) * static_cast<double>(base_roll));
    else
      flip = progress * base_roll;

    const Vec4 own = {0.0f, flip, load_f32(base, kOpponentRolls + 4 * j), 0.0f};
    placer.place(size, kRevealChain, own, Facing::Camera,
                 velra::game::engine::load_vec4(base, kScreenPoints[set] + 80 * slot + 16 * j),
                 entry_model(base, entry));
  }
}
