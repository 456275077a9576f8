// Gaze reset: puts the gaze path machinery into its initial state once per
// run of the game. The world-frame matrix becomes the identity, the four gaze
// path states are cleared and each slot's path request stamp is set to a
// value that differs from the current frame counter, so that no slot's path
// counts as requested in the frame of the reset.
#include "scene/character_motion/gaze_record.h"
#include "velra_pch.h"

namespace {

using guest::Global;

constexpr Global<guest::be<uint32_t>> kGazeResetDone{0x83DC8A6C};
constexpr uint32_t kWorldFrameMatrix = 0x83C11860;  // 4x4 f32
namespace cm = velra::game::character_motion;
constexpr uint32_t kGazePathStateBytes = 4 * sizeof(cm::GazePathState);
constexpr Global<guest::be<uint32_t>> kFrameCounter{0x833B8DE4};

}  // namespace

// Does its work on the first call only; later calls leave running paths alone.
PPC_FUNC_IMPL(__imp__sub_82518888) {
  if (kGazeResetDone(base) != 0) return;
  kGazeResetDone(base) = 1;
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t column = 0; column < 4; ++column) {
      guest::store_f32(base, kWorldFrameMatrix + 16 * row + 4 * column,
                       row == column ? 1.0f : 0.0f);
    }
  }
  guest::fill_guest(base, cm::kGazePathStates, 0, kGazePathStateBytes);
  const uint32_t stamp = kFrameCounter(base) ^ 0x80000000u;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    guest::store_u32(base, cm::kGazeRequestStamps + 4 * slot, stamp);
  }
}
