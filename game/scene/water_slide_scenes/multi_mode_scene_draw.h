// Sub-object placement shared by the multi-mode scene's draws.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::location_scenes {

// Sub-object n of the scene: (word at scene +4) + 40 n.
uint32_t multi_mode_sub_object(const uint8_t* base, uint32_t scene, uint32_t n);
// The sub-object's matrix setter (slot 8): m by value, flag word 0.
void set_sub_object_matrix(PPCContext& ctx, uint8_t* base, uint32_t sub_object,
                           const engine::Mat4& m);
// Its draw word +8 = 2 and word +12 = 0.
void mark_sub_object_drawn(uint8_t* base, uint32_t sub_object);
// Draws it (sub_825B4458) with the draw parameter f.
void draw_sub_object(PPCContext& ctx, uint8_t* base, uint32_t sub_object, float f);
// Entry `index` of the directory at header + (word at header + table): the
// word at (word at directory + 44) + 4 index; false when the index is not
// below the directory's count (+32).
bool model_directory_entry(const uint8_t* base, uint32_t header, uint32_t table, uint32_t index,
                           uint32_t& entry);
// The header of the sub-object's model resource (slot 1's handle, twice
// dereferenced).
uint32_t sub_object_model_header(PPCContext& ctx, uint8_t* base, uint32_t sub_object);
// The entry of the sub-object's mesh index (+20) in the table at `table` of
// its model resource (slot 1), 0 when the index is not below the count.
uint32_t sub_object_mesh_entry(PPCContext& ctx, uint8_t* base, uint32_t sub_object, uint32_t table);

}  // namespace velra::game::location_scenes
