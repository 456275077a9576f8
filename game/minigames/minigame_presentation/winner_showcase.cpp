// The winning opponent's hand brought from its place in front of the seat to
// the showcase layout, the same for every table slot. A time value advances
// a fixed step a frame up to its end and is eased by a cubic; every card's
// screen point, roll angle and size are blended between the two layouts with
// the eased weight. The kind-10 slot record (one for the whole table) counts
// the frames and raises its done byte when the time reaches its end; the
// cards then rest in the showcase for as long as the driver calls. Main
// thread only, inside the minigame's draw.
#include <cstdint>

#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
using guest::load_f32;
using velra::game::engine::load_vec4;

// Kind-10 slot record: +0 frames run, +4 done byte.
constexpr uint32_t kShowcaseRecord = 0x83A92134;
constexpr uint32_t kShowcaseFrames = 0, kShowcaseDone = 4;
// Table slot of the winner, noted on the first frame.
constexpr uint32_t kShowcaseSlotNote = 0x83358544;

constexpr uint32_t kTimeStep = 0x823EB9D8;
constexpr uint32_t kEaseSquare = 0x821CB16C, kEaseCube = 0x821CE4A4;
constexpr uint32_t kHandRolls = 0x82E55964;

// Layout data by the layout flag (clear, set).
constexpr uint32_t kHandPoints[2] = {0x83A96050, 0x83A961E0};  // 80 bytes a table slot
constexpr uint32_t kShowcasePoints[2] = {0x83A96190, 0x83A96000};
constexpr uint32_t kHandScale[2] = {0x82289430, 0x82289420};  // its x
constexpr uint32_t kShowcaseScale[2] = {0x822895E4, 0x82200B94};
constexpr uint32_t kShowcaseRolls[2] = {0x82E5598C, 0x82E55950};

}  // namespace

// ---- Winner's showcase: r3 = the winning seat, r4 = its table slot. ----
// A slot past the four rows of hand points draws nothing (its row would be
// read from the data that follows the table); the frames and the done byte
// still advance so that the rules' wait for the showcase ends.
PPC_FUNC_IMPL(__imp__sub_8246DD48) {
  const uint32_t seat = guest::r32(ctx.r3);
  const uint32_t table_slot = guest::r32(ctx.r4);

  uint32_t frames = guest::load_u32(base, kShowcaseRecord + kShowcaseFrames);
  if (frames == 0) guest::store_u32(base, kShowcaseSlotNote, table_slot);
  ++frames;
  guest::store_u32(base, kShowcaseRecord + kShowcaseFrames, frames);

  const float end = load_f32(base, kUnitFloat);
  float t = static_cast<float>(static_cast<int32_t>(frames)) * load_f32(base, kTimeStep);
  if (t > end) {
    t = end;
    guest::store_u8(base, kShowcaseRecord + kShowcaseDone, 1);
  }
  // Eased weights: h (a t^2 - b t^3) is the share of the showcase layout,
  // g (1 - h) the share of the hand's own layout.
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float square = t2 * load_f32(base, kEaseSquare);
  const float cube = t3 * load_f32(base, kEaseCube);
  const float h = square - cube;
  const float g = (cube - square) + end;

  const uint32_t set = guest::load_u32(base, kLayoutFlag) & 1;
  const float size =
      guest::fma(g, load_f32(base, kHandScale[set]), h * load_f32(base, kShowcaseScale[set]));
  if (guest::load_u32(base, seat + kHandCount) == 0 || table_slot >= kTableSlots) return;

  const Vec4 scale = {size, end, size, end};
  CardPlacer placer(ctx, base);
  // The count is read again after every card, as the seat may change it.
  for (uint32_t i = 0; i < hand_cards(base, seat); ++i) {
    const float roll = guest::fma(g, load_f32(base, kHandRolls + 4 * i),
                                  h * load_f32(base, kShowcaseRolls[set] + 4 * i));
    const Vec4 from = load_vec4(base, kHandPoints[set] + 80 * table_slot + 16 * i);
    const Vec4 to = load_vec4(base, kShowcasePoints[set] + 16 * i);
    Vec4 point;
    for (int l = 0; l < 4; ++l) point[l] = g * from[l] + h * to[l];
    placer.place(scale, kUprightChain, roll, Facing::Camera, point, seat + kCardEntrySize * i);
  }
}
