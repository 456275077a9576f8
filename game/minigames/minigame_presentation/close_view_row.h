// The close view's card row (kind-5 presentation of a player whose
// presentation variant is not 0): its record, the per-card tables of table
// slot 2 that it always works on, and the one placement of its cards. Main
// thread only, inside the card table's per-frame driver.
#pragma once

#include <cstdint>

#include "minigames/minigame_presentation/card_placement.h"

namespace velra::game::minigame_presentation {

// ElementRowRecord of table slot 2 (156 bytes).
constexpr uint32_t kCloseRow = 0x83A940C8;
constexpr uint32_t kRowCounter = 0;         // s32 phase frame counter
constexpr uint32_t kRowDone = 4;            // u8
constexpr uint32_t kRowPhase = 8;           // u32: 0 gather, 1 pile, 2 deal out, 3 trail
constexpr uint32_t kRowSnapshot = 12;       // five 24-byte piece images
constexpr uint32_t kRowSnapshotSize = 144;  // the images and the count image
constexpr uint32_t kRowSnapshotCount = kRowSnapshot + kHandCount;  // +132

constexpr uint32_t kRowGather = 0, kRowPile = 1, kRowDealOut = 2, kRowTrail = 3;

// ElementEffectEntry 10 + j: shown byte; ElementSpring 10 + j (displacement,
// velocity, acceleration, stiffness, damping).
constexpr uint32_t kCloseShownBytes = 0x83A95E00;  // 12 bytes a card
constexpr uint32_t kCloseSprings = 0x83A95F38;     // 20 bytes a card
constexpr uint32_t kCloseSpringSize = 20;

// Layout data of the close view by the layout flag (clear, set).
inline constexpr uint32_t kClosePositions[2] = {0x83A960F0, 0x83A96280};  // 16 bytes a card
inline constexpr uint32_t kCloseSpins[2] = {0x82E5598C, 0x82E55950};      // a float a card
inline constexpr uint32_t kCloseScale[2] = {0x822894D0, 0x822894C0};
inline constexpr uint32_t kCloseArcCentre[2] = {0x822894A0, 0x82289460};
inline constexpr uint32_t kCloseArcRadius[2] = {0x822894E4, 0x821CE340};  // times the scale's x

constexpr uint32_t kRestThreshold = 0x8228A57C;
constexpr uint32_t kRowSpringStep = 0x820BD90C;  // also the swell per unit of displacement
constexpr uint32_t kPhaseTilt = 0x8228B9A4;

// The guest data of one call, read by the layout flag.
struct CloseRowLayout {
  uint32_t positions;
  uint32_t spins;
  Vec4 scale;
  Vec4 arc_centre;
  float arc_radius;

  static CloseRowLayout read(const uint8_t* base);
  Vec4 position(const uint8_t* base, uint32_t card) const;
  float spin(const uint8_t* base, uint32_t card) const;
};

// The player's piece count and the snapshot's, at most the five cards that
// the slot's tables hold.
uint32_t close_row_pieces(const uint8_t* base, uint32_t player);
uint32_t close_row_images(const uint8_t* base);

// Places one card of the close view: scaled, tilted about X by the float at
// `tilt`, spun about Z by `spin`, turned to face the camera, put at the world
// point under `point` and appended with the view's fade value. `piece` is a
// 24-byte piece or piece image.
void place_close_card(CardPlacer& placer, const Vec4& point, uint32_t tilt, float spin,
                      const Vec4& scale, Facing facing, uint32_t piece);

// The four exchange phases of the row, one frame of the phase in R+8 (the
// caller has seen no pop-in shown and every spring at rest).
void close_row_phase(PPCContext& ctx, uint8_t* base, uint32_t player);

}  // namespace velra::game::minigame_presentation
