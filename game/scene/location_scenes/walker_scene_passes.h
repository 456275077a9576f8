// The item capture passes of the walker scene and the creature location: a
// first capture in the normal case (or in the named location), a second
// while camera track 6 plays; both are three-stage passes of the scene's
// listed items into one of its two capture textures.
#pragma once

#include <cstdint>

#include "scene/location_scenes/offscreen_passes.h"

namespace velra::game::location_scenes {

struct CapturePair {
  uint32_t location_code;  // the first capture also runs in this location
  ThreeStagePassRow first;
  ThreeStagePassRow second;
};

// A capture of `count` items at the identity into the texture of
// `texture_word`. The first: the slot's camera first, the current camera,
// the flag bits cleared before the capture. The second: camera 6, the
// slot's camera after the second stage, no flush.
constexpr ThreeStagePassRow capture(uint32_t block_float, uint32_t items, uint32_t count,
                                    uint32_t texture_word, bool second) {
  return {.effect = kThreeStageEffect,
          .block_float = block_float,
          .prop_indices = items,
          .prop_count = count,
          .prop_matrix = true,
          .after_props = nullptr,
          .texture_word = texture_word,
          .preset_first = !second,
          .restore_and_flush = !second,
          .fixed_camera = true,
          .camera = second ? 6u : 0xFFFFFFFFu,
          .preset_before_capture = !second,
          .clear_flags_before_third = !second};
}

// r3 = the scene object. The first capture when the timing word +20 is 0 or
// the location code word is the pair's (else only the slot's camera), then
// the second when the timing word is set and track 6 is active.
void capture_pair(PPCContext& ctx, uint8_t* base, const CapturePair& pair);

bool track_six_active(const uint8_t* base);

// An item drawn with an extra command (0x823BECC8) in a fresh draw list at
// `list`: with `parameters` 0 the item's simple command, else its command
// with the parameter block.
void extra_command_draw(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t list,
                        uint32_t parameters);

// The animated model `model` drawn into pass 3 while scripted scene `scene`
// plays.
void pass_scripted_model(PPCContext& ctx, uint8_t* base, uint16_t scene, uint32_t model);

}  // namespace velra::game::location_scenes
