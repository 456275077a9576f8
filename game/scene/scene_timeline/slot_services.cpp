// Services of the scene-timeline player that its slot update and mode
// dispatch call: the camera defaults reset, and the services not translated
// yet, each of which reports its call and does nothing.
#include "guest.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

// The three camera-view-shaped default and limit blocks of a slot.
constexpr uint32_t kCameraDefaultsA = 256;
constexpr uint32_t kCameraDefaultsB = 320;
constexpr uint32_t kCameraDefaultsC = 384;

// Control words the reset switches on, and those it clears.
constexpr uint32_t kWordsOn[] = {3100, 3644, 3460};
constexpr uint32_t kWordsOff[] = {3576, 3572, 3632, 3636, 3464, 3468, 3472,
                                  3476, 3480, 3484, 3488, 3492, 3496};

// One default block: eye, target, the four orbit words (pitch, yaw, +40,
// distance), field of view and roll, each entry the game-image float it
// takes. Bytes +56..+63 are not part of the defaults.
struct CameraDefaults {
  uint32_t block;
  uint32_t values[14];
};

constexpr uint32_t kA = 0x821CD504, kB = 0x821CE5A0, kD = 0x821CE354, kE = 0x82064494,
                   kF = 0x821CB0B8, kG = 0x823EB8DC, kH = 0x823EBE54, kI = 0x82064468,
                   kZ = 0x823E9434, kC0 = 0x823EBE48, kC1 = 0x823EBE4C, kC2 = 0x823EBE50,
                   kOne = 0x82063DE0;

constexpr CameraDefaults kDefaults[] = {
    {kCameraDefaultsA, {kA, kA, kA, kZ, kB, kD, kB, kZ, kA, kA, kA, kB, kD, kA}},
    {kCameraDefaultsB, {kE, kF, kE, kZ, kE, kF, kE, kZ, kG, kH, kZ, kE, kZ, kZ}},
    {kCameraDefaultsC, {kI, kI, kI, kZ, kI, kI, kI, kZ, kC0, kC1, kC2, kOne, kG, kC2}},
};

}  // namespace

// ---- Camera defaults reset: r3 = slot, left as received. Switches on the
// script offset (+3100), the automatic shot choice (+3644) and the control
// word +3460, clears the orbit mode +3572, the move-trigger words and the
// other control words, and fills the three default blocks +256, +320 and
// +384 from constants of the game image. Reads nothing from the slot; no
// result.
PPC_FUNC_IMPL(__imp__sub_8241ABD8) {
  const uint32_t slot = guest::r32(ctx.r3);
  for (const uint32_t offset : kWordsOn) guest::store_u32(base, slot + offset, 1);
  for (const uint32_t offset : kWordsOff) guest::store_u32(base, slot + offset, 0);
  for (const CameraDefaults& defaults : kDefaults) {
    for (uint32_t i = 0; i < 14; ++i) {
      guest::store_u32(base, slot + defaults.block + 4 * i,
                       guest::load_u32(base, defaults.values[i]));
    }
  }
}

// ---- Pose bookkeeping before the timeline step: r3 = slot. Keeps the pose
// changes since the previous update and copies source to +2736.
PPC_FUNC_IMPL(__imp__sub_8241CD58) { velra::game::unbuilt_routine(ctx, base, 0x8241CD58); }

// ---- Display pass of a slot, run while slot +3644 is nonzero: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241B1E0) { velra::game::unbuilt_routine(ctx, base, 0x8241B1E0); }

// ---- Post-steps of the slot update, in this order: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241BFE0) { velra::game::unbuilt_routine(ctx, base, 0x8241BFE0); }
PPC_FUNC_IMPL(__imp__sub_8241BC30) { velra::game::unbuilt_routine(ctx, base, 0x8241BC30); }
// Applies the input channels to the published pose.
PPC_FUNC_IMPL(__imp__sub_8241C360) { velra::game::unbuilt_routine(ctx, base, 0x8241C360); }

// ---- Camera behaviour of mode 32: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82424820) { velra::game::unbuilt_routine(ctx, base, 0x82424820); }

// ---- Camera behaviour of mode 39: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241EEE8) { velra::game::unbuilt_routine(ctx, base, 0x8241EEE8); }
