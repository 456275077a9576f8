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

// The instance of a model that plays in one scripted scene: when the model
// record is bound (its data method, slot 1, answers not 0), the instance h =
// the asset's sound-manager slot + 12 takes the companion word (+84), the
// model's data (+80) and the matrix block (+76), each only for h not
// negative, and then the 64 bytes at `placement` by value. Returns false,
// with nothing done, while the record is not bound.
struct SceneModelBinding {
  uint32_t model;      // 336-byte animated model record
  uint32_t asset;      // its streamed model asset id
  uint32_t companion;  // the word the instance toggles its buffers by
  uint32_t placement = 0x833B7340;
};
bool bind_scene_model_instance(PPCContext& ctx, uint8_t* base, const SceneModelBinding& binding,
                               int32_t& handle);

}  // namespace velra::game::location_scenes
