// Shared steps of the minigame track cameras (tug contest, flag sprint,
// pushing contest): the player's current camera slot, the hand-over of a slot
// to another kind with a parameter block, and single-precision calls of the C
// runtime's math routines.
#pragma once

#include <array>
#include <cstdint>

#include "platform/crt/crt.h"
#include "guest.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace velra::game::scene_camera::minigame {

using velra::crt::math_unary;

using scene_timeline::SceneTrackSlot;

// The scene player's slot array word and the index of its current camera
// slot (8 or more: none).
constexpr uint32_t kSlotArray = 0x839BC490;
constexpr uint32_t kCurrentSlotIndex = 0x839BC4B8;

// The kind that takes a slot over from a minigame camera.
constexpr int32_t kHandOverKind = 3;

// Address of the player's current camera slot, or 0 when no slot is current
// or the current one is not active.
inline uint32_t current_camera_slot(const uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kCurrentSlotIndex);
  if (index >= static_cast<uint32_t>(scene_timeline::kSlotCount)) return 0;
  const uint32_t address =
      guest::load_u32(base, kSlotArray) + static_cast<uint32_t>(scene_timeline::kSlotSize) * index;
  return guest::load_u32(base, address + offsetof(SceneTrackSlot, active)) != 0 ? address : 0;
}

// Asks for `kind` at the slot's next update: the 48-byte parameter block
// +2880 gets `words`, then the pending kind and the pending flag are set.
inline void request_kind(uint8_t* base, uint32_t slot, int32_t kind,
                         const std::array<uint32_t, 12>& words) {
  const uint32_t block = slot + offsetof(SceneTrackSlot, shotParams);
  for (uint32_t i = 0; i < words.size(); ++i) guest::store_u32(base, block + 4 * i, words[i]);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  s.shotKind = kind;
  s.shotParamsSet = 1;
}

// The restart of the cameras that place eye and look-at (record mode 1 for
// both the conversion and the apply step): the slot reset, then its start
// words, the apply and snap flags both `flags`, and the first 12 lanes of the
// parameter block at `block` (eye, look-at and angle rows) scaled by `scale`.
inline void restart_in_record_mode_one(PPCContext& ctx, uint8_t* base, uint32_t slot, int32_t flags,
                                       uint32_t block, float scale) {
  ctx.r3 = slot;
  sub_8241ABD8(ctx, base);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  s.autoShot = 0;
  s.mode_word = 0;
  s.moveTriggerEnable = flags;
  s.moveTriggerBlock = flags;
  s.framing_selector = 1;
  s.orbit_direction = 1;
  s.mode_state[0] = 0;  // +3460
  s.mode_state[1] = 0;  // +3464
  s.mode_state[2] = 0;  // +3468
  s.mode_state[4] = 0;  // +3476
  s.scriptOffsetOn = 1;
  for (uint32_t i = 0; i < 12; ++i) {
    const uint32_t lane = slot + block + 4 * i;
    guest::store_f32(base, lane, guest::load_f32(base, lane) * scale);
  }
}

}  // namespace velra::game::scene_camera::minigame
