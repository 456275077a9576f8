// The scene-camera pass of the location scene classes: the current scene
// camera's view rendered into a texture of the class between the pipeline's
// scene-camera begin and end. A class's member is a row of the choices below.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// How the pass puts the scene camera in place.
enum class PassCamera : uint8_t {
  Apply,       // the view record's camera applied once before the pass
  SlotPreset,  // the object's location preset (word +36) before, before the end and after
};

// The camera slot handed to the begin.
enum class PassSlot : uint8_t {
  Current,     // -1: the current slot
  ModeOrSlot,  // 6 while the timing block's mode word is set, else the current slot's word
};

using CameraPassDraw = void (*)(PPCContext& ctx, uint8_t* base, uint32_t object);

struct CameraPassRow {
  uint32_t texture_word;  // the target texture handed to the end
  bool create_texture;    // made once (800 x 464) while the word is 0
  PassCamera camera;
  PassSlot slot;
  uint32_t vector_x;  // float of the begin's v1 lane 0 (lane 1 the float at
                      // 0x821CE4BC, lanes 2 and 3 the image's zero)
  uint32_t props[4];  // drawn at the identity matrix, variant 2 then 0
  uint32_t prop_count;
  uint32_t view_mode_2_prop;  // drawn after them only in view mode 2; or 0
  CameraPassDraw extra_draw;  // after the props, before the camera restore; or none
  // The characters' deformation after the camera restore: mode 0 jobs for
  // all four, or the class's own.
  CameraPassDraw deformation;
  // The scene camera restore between the extra draw and the deformation.
  bool restore_camera = true;
};

// The identity of the image's floats (its unit on the diagonal, its zero
// elsewhere), as the passes hand it to their props.
engine::Mat4 image_identity(const uint8_t* base);

// A prop drawn into a pass at the image's identity matrix (sub_825B3D90 with
// the matrix by value and the word 0, in the frame whose stack pointer is
// `sp`), variant 2 during the draw and left idle at variant 0; with
// `draw_flags` the pass's prop draw flag bits are set around the draw.
void draw_identity_prop(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t prop,
                        bool draw_flags = false);

// r3 = the scene object.
void camera_pass(PPCContext& ctx, uint8_t* base, const CameraPassRow& row);

}  // namespace velra::game::location_scenes
