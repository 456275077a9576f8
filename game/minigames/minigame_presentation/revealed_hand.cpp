// A player's revealed hand in the seat view, face on to the camera: the
// front seat's cards large and fanned at the front places, every other
// seat's cards at the seat's places, each swelling with its spring in the
// seat's kind-4 record. Apart from those springs nothing is written. Main
// thread only, inside the card table's draw.
#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/card_elements.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
using velra::game::engine::load_vec4;

constexpr uint32_t kFrontSeat = 0x83358544;  // a seat, or 0xFFFFFFFF for none
constexpr uint32_t kSpinAngles = 0x82E55964;
constexpr uint32_t kSpringStep = 0x820BD90C;
constexpr uint32_t kSwell = 0x821CD588;
// The springs of the seat's kind-4 record, 24 bytes a card.
constexpr uint32_t kRevealSprings = 12, kRevealSpringStride = 24;
constexpr uint32_t kDoneByte = 4;

// By the layout flag.
constexpr uint32_t kFrontPoints[2] = {0x83A96190, 0x83A96000};
constexpr uint32_t kFrontAngles[2] = {0x82E5598C, 0x82E55950};
constexpr uint32_t kFrontScale[2] = {0x822895E4, 0x82200B94};
constexpr uint32_t kSeatScale[2] = {0x82289430, 0x82289420};

}  // namespace

// Revealed hand: r3 = the player's PokerSeat, r4 = seat (0-3; another seat
// has no records and draws nothing). Silent once the seat's kind-6 record is
// done.
PPC_FUNC_IMPL(__imp__sub_82463EB8) {
  const uint32_t player = guest::r32(ctx.r3);
  const uint32_t seat = guest::r32(ctx.r4);
  const auto toss = slot_record(kSlotToss, seat);
  const auto reveal = slot_record(kSlotReveal, seat);
  if (!toss || !reveal) return;
  if (guest::load_u8(base, *toss + kDoneByte) != 0) return;

  const float k0 = guest::load_f32(base, kZeroFloat), k1 = guest::load_f32(base, kUnitFloat);
  const uint32_t layout = guest::load_u32(base, kLayoutFlag) & 1;
  const uint32_t seat_points = kElementPoints[layout] + 16 * kElementCards * seat;
  const Vec4 v = load_vec4(base, kSeatScale[layout]);
  CardPlacer placer(ctx, base);

  if (guest::load_u32(base, kFrontSeat) == seat) {
    // The front hand: every card below the count, whatever its state.
    const float s = guest::load_f32(base, kFrontScale[layout]) + v[0] * k0;
    const Vec4 scale = {s, k1, s, k1};
    for (uint32_t j = 0; j < hand_cards(base, player); ++j) {
      const float roll = guest::load_f32(base, kFrontAngles[layout] + 4 * j) +
                         k0 * guest::load_f32(base, kSpinAngles + 4 * j);
      const Vec4 front = load_vec4(base, kFrontPoints[layout] + 16 * j);
      const Vec4 own = load_vec4(base, seat_points + 16 * j);
      Vec4 point;
      for (int l = 0; l < 4; ++l) point[l] = k1 * front[l] + k0 * own[l];
      placer.place(scale, kUprightChain, roll, Facing::Camera, point, player + kCardEntrySize * j,
                   PointW::World);
    }
    return;
  }

  // The seat row: a card out of the hand, owned by a presentation or shown
  // by its pop-in is neither drawn nor has its spring stepped.
  const float dt = guest::load_f32(base, kSpringStep);
  const float swell = guest::load_f32(base, kSwell);
  for (uint32_t j = 0; j < hand_cards(base, player); ++j) {
    const uint32_t piece = player + kCardEntrySize * j;
    if (card_left_out(base, piece, seat, j)) continue;
    const float w =
        swell * step_spring(base, *reveal + kRevealSprings + kRevealSpringStride * j, dt);
    const Vec4 scale = {v[0] + w * k1, v[1] + w * k0, v[2] + w * k1, k1};
    placer.place(scale, kUprightChain, guest::load_f32(base, kSpinAngles + 4 * j), Facing::Service,
                 load_vec4(base, seat_points + 16 * j), piece, PointW::World);
  }
}
