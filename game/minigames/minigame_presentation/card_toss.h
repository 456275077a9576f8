// Cards tossed off the card table: a hand's five cards launched from their
// screen points with a random velocity and spin, then moved under a constant
// pull, slowed by a damping factor, tumbled and drawn as card models every
// frame. The tossed hands of the losers and the scattered hands differ only
// in the numbers of their row (which records, the depth and angles at the
// launch, the damping, the finishing frame, the tilt, the scale); one engine
// runs them all. Main thread only, inside the minigame's draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::minigame_presentation {

using engine::GuestVec4;
using guest::be;

// One tossed card (80 bytes). Position, velocity, angles and spin are
// integrated on all four lanes; only x, y, z reach the drawing.
struct ThrownCard {
  GuestVec4 point;         // +0: screen x, y, depth, w
  GuestVec4 velocity;      // +16: added to the point every frame
  GuestVec4 angles;        // +32: in the unit that kAngleUnit turns into radians
  GuestVec4 spin;          // +48: added to the angles every frame
  be<uint32_t> suit;       // +64: copies of the hand entry's model indices
  be<uint32_t> face;       // +68
  be<uint32_t> model_set;  // +72
  be<uint32_t> unused76;
};
static_assert(sizeof(ThrownCard) == 80);

// A tossed hand (416 bytes, four back to back, one a table slot). Starting
// the presentation clears the frame count and the done flag.
struct ThrownHandRecord {
  be<uint32_t> frames;  // +0: calls since the start; 0 = not launched yet
  uint8_t done;         // +4: raised once the frame count passes the row's finish
  uint8_t unused5[11];
  ThrownCard cards[5];  // +16
};
static_assert(sizeof(ThrownHandRecord) == 416);
static_assert(offsetof(ThrownHandRecord, cards) == 16);

// A slot's tuning block of the game image (80 bytes, one a table slot).
struct ThrowTuning {
  be<float> damping;  // +0: velocity factor of the rows that use it
  uint8_t unused4[12];
  GuestVec4 acceleration;  // +16: added to the velocity every frame
  be<float> speed_low;     // +32: launch speed range
  be<float> speed_high;    // +36
  be<float> angle_low;     // +40: launch turn range (angle unit)
  be<float> angle_high;    // +44
  GuestVec4 spin_high;     // +48: spin at random value 1
  GuestVec4 spin_low;      // +64: spin at random value 0
};
static_assert(sizeof(ThrowTuning) == 80);
static_assert(offsetof(ThrowTuning, spin_low) == 64);

constexpr uint32_t kThrowTunings = 0x822891D0;
constexpr uint32_t kTossedHands = 0x83A93220;     // the losers' tossed hands
constexpr uint32_t kScatteredHands = 0x83A93910;  // the scattered hands
constexpr uint32_t kAngleUnit = 0x823EB8F8;       // angle unit to radians
constexpr uint32_t kSignFlip = 0x8228B9B0;        // the image's sign-flipping factor
// TableSoundRequest slot 6: request count, then the parameter index.
constexpr uint32_t kTossSoundRequest = 0x83983FE0;

// Tells the engine's damping row to take the tuning block's own factor.
constexpr uint32_t kTuningDamping = 0;
// Tells the engine's slot row to take the caller's table slot.
constexpr int32_t kCallerSlot = -1;

// The numbers that tell one kind of toss from another. Layout pairs are
// indexed by the layout flag (clear, set).
struct TossRow {
  uint32_t records;          // four ThrownHandRecords, one a table slot
  uint32_t tunings;          // four ThrowTunings
  int32_t fixed_slot;        // the table slot always used, or kCallerSlot
  uint32_t depth_offset;     // float moved onto the launch depth
  bool depth_subtracted;     // taken off the depth rather than added
  uint32_t start_angles[2];  // five floats: each card's starting z angle
  uint32_t damping;          // float, or kTuningDamping
  int32_t finish;            // done once the frame count exceeds it
  bool tilt_negated;         // the table tilt about X turns the other way
  uint32_t scale[2];         // x, y, z scale of the card models
  uint32_t sound_request;    // TableSoundRequest slot raised at the launch, 0 none
};

// A loser's hand tossed at its own table slot, as the seats see it.
inline constexpr TossRow kSeatToss = {
    .records = kTossedHands,
    .tunings = kThrowTunings,
    .fixed_slot = kCallerSlot,
    .depth_offset = 0x82064494,
    .depth_subtracted = false,
    .start_angles = {0x82E55964, 0x82E55964},
    .damping = kTuningDamping,
    .finish = 20,
    .tilt_negated = false,
    .scale = {0x82289430, 0x82289420},
    .sound_request = kTossSoundRequest,
};
// The human's hand tossed towards the player: always table slot 2's record,
// tuning and screen points.
inline constexpr TossRow kCloseToss = {
    .records = kTossedHands,
    .tunings = kThrowTunings,
    .fixed_slot = 2,
    .depth_offset = 0x821CB0C0,
    .depth_subtracted = true,
    .start_angles = {0x82E5598C, 0x82E55950},
    .damping = 0x82064468,
    .finish = 30,
    .tilt_negated = false,
    .scale = {0x822894D0, 0x822894C0},
    .sound_request = kTossSoundRequest,
};

// A hand scattered off its card row: the toss's row on the scattered hands'
// records, with the scatter's own tilt about X and its launch sound (slot 6).
constexpr TossRow scatter_row(TossRow row, bool tilt_negated) {
  row.records = kScatteredHands;
  row.tilt_negated = tilt_negated;
  row.sound_request = kTossSoundRequest;
  return row;
}
// As the seats see it: the cards tilted the other way from the seat's toss.
inline constexpr TossRow kSeatScatter = scatter_row(kSeatToss, true);
// The human's hand in the close view: slot 2, as the human's toss.
inline constexpr TossRow kCloseScatter = scatter_row(kCloseToss, false);

// One frame of a toss.
// `hand` is the seat's record (its five card entries are copied at the
// launch, whatever its card count says), `table_slot` the caller's slot
// (not read by a row with a fixed slot). A slot past the four records does
// nothing.
void run_card_toss(PPCContext& ctx, uint8_t* base, const TossRow& row, uint32_t hand,
                   uint32_t table_slot);

}  // namespace velra::game::minigame_presentation
