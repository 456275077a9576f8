// The render-queue commands of the location scene classes: each frame a
// class's draw queues 16-byte commands whose callbacks the frame render
// queue's flush runs later with the scene object in r4. One engine queues
// them; one more runs the callbacks that draw animated composite objects
// under the slot's location camera.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

// One command a class queues for its scene object (r3).
struct QueueEntryRow {
  uint32_t list;      // render-queue list: 3 (the list at +48) or 5 (+80)
  uint32_t word;      // the command's +0
  uint32_t callback;  // the command's +4
  // Animated object whose draw step (sub_825AE108) follows, queued or not; 0: none.
  uint32_t then_draw_step;
  // A 32-byte command (lists 2, 4, 6) takes the four floats at this guest
  // address as its +16 vector; 0: none.
  uint32_t position = 0;
  // The command's argument is 0 instead of the scene object.
  bool zero_argument = false;
  // Not 0: the callback instead of `callback` while the timing block's
  // location code word (0x82E2DDD0) equals the object's +32.
  uint32_t local_callback = 0;
  // Not 0: before anything else the word at `copy_from` is copied into the
  // word at `copy_to`, whether the command is queued or not.
  uint32_t copy_from = 0;
  uint32_t copy_to = 0;
  // Not 0: a routine (no argument) whose r3 of 0 queues nothing this frame.
  uint32_t gate = 0;
};

// Queues the row's command for the scene object in r3. A full ring or list
// queues nothing; the ring's requested bytes grow by 16 all the same.
void queue_entry(PPCContext& ctx, uint8_t* base, const QueueEntryRow& row);

// A callback that draws composite objects under the slot's location camera
// (r4 = the scene object; r3 is not read).
struct CompositeCallbackRow {
  bool location_presets;   // also the camera presets of the location list
  uint32_t composites[3];  // drawn in order
  uint32_t composite_count;
  // The location list's presets are applied before the slot's camera preset.
  bool location_presets_first = false;
  // Not 0: called (no argument) after the slot's camera preset while the
  // scene is seen through track camera 6.
  uint32_t track_preset = 0;
  // The routine that draws each composite.
  uint32_t composite_draw = 0x825B07E8;
  // When set, the last composite is drawn only while this holds.
  bool (*last_shown)(PPCContext& ctx, uint8_t* base) = nullptr;
};

void composite_callback(PPCContext& ctx, uint8_t* base, const CompositeCallbackRow& row);

// A callback that shows a class's screen animation (r4 = the scene object;
// r3 is not read): the render states back to their defaults, the full-screen
// pass with the current frame's texture, then one prop at the identity with
// its own command and a closing command, the shader cache's two words held
// at 0 meanwhile.
struct ScreenPropCallbackRow {
  uint32_t frame_word;      // current frame number
  uint32_t frame_textures;  // one texture address per frame
  uint32_t texture_word;    // the word handed to the pass as r4
  uint32_t unit;            // the float handed as f1
  uint32_t scale;           // the float handed as f2 and f3
  uint32_t prop_word;       // the word that holds the prop's index; 0: `prop`
  uint32_t prop;
  uint32_t closing_class;
  // A failed closing-command allocation is appended all the same (the list's
  // last word becomes 0); otherwise nothing is appended.
  bool append_failed;
  // Not kNoPlainProp: this prop is first drawn once on its own at the
  // identity (draw variant 2, draw word 0) before the pass.
  uint32_t plain_prop = 0xFFFFFFFF;
  // Not kNoPlainProp: a second prop drawn the same way after `plain_prop`.
  uint32_t second_plain_prop = 0xFFFFFFFF;
};
constexpr uint32_t kNoPlainProp = 0xFFFFFFFF;
void screen_prop_callback(PPCContext& ctx, uint8_t* base, const ScreenPropCallbackRow& row);

}  // namespace velra::game::location_scenes
