// Services the second group's scene classes share: the scene model instance
// that a class creates in its work area at start-up.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

// Creates the model instance of the scene class object `object` from the
// deformation data block `block` at the object's work-area pointer (aligned
// up to 16 bytes), stores its handle at +80 (negative: none), takes the
// block's byte size from the work area (slot 1) and, for a real handle, links
// the instance record to the object's model holder (+40) and flag word (+84).
// `fields` places the handle and the flag word elsewhere in the object and
// may give the instance record a matrix block (+76) as well.
struct SceneModelInstanceFields {
  uint32_t handle = 80;
  uint32_t flag_word = 84;
  uint32_t matrix_block = 0;  // 0: +76 of the instance record is left
};
void create_scene_model_instance(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t block,
                                 const SceneModelInstanceFields& fields = {});

}  // namespace velra::game::location_scenes
