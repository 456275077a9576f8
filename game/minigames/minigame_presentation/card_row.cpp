// A seat's card row while cards arrive in it (the seat view of a kind-5
// presentation object): the row's cards come from the snapshot its record
// took when it was made; each card whose pop-in is shown runs the pop-in,
// the others are drawn at their places swelling with their landing springs,
// and once no pop-in runs and every spring has come to rest the row is
// drawn at rest and reports itself done. Main thread only, inside the card
// table's draw.
#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/card_elements.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
using velra::game::engine::load_vec4;

constexpr uint32_t kPlayerSize = 3992;
constexpr uint32_t kSnapshotSize = 144;
constexpr uint32_t kSpinAngles = 0x82E55964;
constexpr uint32_t kSeatScale[2] = {0x82289430, 0x82289420};
constexpr uint32_t kRestThreshold = 0x8228A57C;
constexpr uint32_t kSpringStep = 0x820BD90C;
constexpr uint32_t kSwell = 0x821CD588;

// Frame: the player image the pop-ins run on, above the outgoing area.
constexpr uint32_t kImage = 0x80;
constexpr uint32_t kRowFrame = kImage + ((kPlayerSize + 15) & ~15u);

bool shown(uint8_t* base, uint32_t seat, uint32_t card) {
  return guest::at<ElementEffectEntry>(base, effect_entry(seat, card)).shown != 0;
}

void copy(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t size) {
  ctx.r3 = to;
  ctx.r4 = from;
  ctx.r5 = size;
  sub_829EFE60(ctx, base);
}

}  // namespace

// Card row, seat view: r3 = the player's PokerSeat, r4 = seat (0-3; another
// seat has no row record and does nothing). One frame.
PPC_FUNC_IMPL(__imp__sub_8246C930) {
  const uint32_t player = guest::r32(ctx.r3);
  const uint32_t seat = guest::r32(ctx.r4);
  if (seat >= kElementSeats) return;
  const uint32_t row = kElementRows + sizeof(ElementRowRecord) * seat;
  const uint32_t pieces = row + kRowPieces;

  // The pop-ins, each on the player with the row's cards in place of its own.
  bool any = false;
  {
    guest::Frame frame(ctx, base, kRowFrame);
    const uint32_t image = frame.local(kImage);
    for (uint32_t j = 0; j < kElementCards; ++j) {
      const bool was = shown(base, seat, j);
      any = any || was;
      const uint32_t effect_word = pieces + kCardEntrySize * j + kCardHandle;
      if (!was) {
        guest::store_u32(base, effect_word, 0);
        continue;
      }
      copy(ctx, base, image, player, kPlayerSize);
      copy(ctx, base, image, pieces, kSnapshotSize);
      ctx.r3 = image;
      ctx.r4 = seat;
      ctx.r5 = j;
      sub_82465528(ctx, base);
      // Landed in this call: the pop-in drew it; the row takes it from the
      // next frame on.
      if (!shown(base, seat, j)) guest::store_u32(base, effect_word, 1);
    }
  }

  const float k0 = guest::load_f32(base, kZeroFloat), k1 = guest::load_f32(base, kUnitFloat);
  const uint32_t layout = guest::load_u32(base, kLayoutFlag) & 1;
  const uint32_t points = kElementPoints[layout] + 16 * kElementCards * seat;
  const Vec4 scale = load_vec4(base, kSeatScale[layout]);

  // With no pop-in shown: settled once no spring lies above the threshold
  // (equal, below and negative all count as rest).
  bool five = false;
  if (!any) {
    const float threshold = guest::load_f32(base, kRestThreshold);
    for (uint32_t i = 0; i < kElementCards && !five; ++i)
      five = guest::at<ElementSpring>(base, element_spring(seat, i)).displacement > threshold;
    if (!five) {
      guest::at<ElementRowRecord>(base, row).done = 1;
      for (uint32_t i = 0; i < kElementCards; ++i) {
        auto& s = guest::at<ElementSpring>(base, element_spring(seat, i));
        s.displacement = k0;
        s.velocity = k0;
        s.acceleration = k0;
      }
      ctx.r3 = pieces;
      ctx.r4 = points;
      ctx.r5 = kSpinAngles;
      ctx.r6 = 0;
      ctx.r7 = seat;
      velra::game::engine::set_vreg(ctx, 1, scale);
      sub_8246E738(ctx, base);
      return;
    }
  }

  // The moving row: the cards neither being popped in nor owned by a
  // presentation nor out of the hand, each swelling with its spring's
  // displacement before this frame's step.
  const float dt = guest::load_f32(base, kSpringStep);
  const float swell = guest::load_f32(base, kSwell);
  CardPlacer placer(ctx, base);
  for (uint32_t j = 0; j < (five ? kElementCards : hand_cards(base, player)); ++j) {
    const uint32_t piece = pieces + kCardEntrySize * j;
    if (guest::load_u32(base, piece + kCardReplace) != 0 ||
        guest::load_u32(base, piece + kCardHandle) != 0 || shown(base, seat, j))
      continue;
    const float w = swell * step_spring(base, element_spring(seat, j), dt);
    const Vec4 swollen = {scale[0] + w * k1, scale[1] + w * k0, scale[2] + w * k1, scale[3]};
    placer.place(swollen, kRolledChain, guest::load_f32(base, kSpinAngles + 4 * j), Facing::Camera,
                 load_vec4(base, points + 16 * j), piece);
  }
}
