// The node hierarchy scene classes: each shows its slot resource set as a
// hierarchy of nodes with one prop per node of the model. The classes share
// their code; a class row names what is its own (name file, name list, the
// two-word table of prop arrays by slot). The fixed-prop classes draw props
// that are globals of the image.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/text_strings.h"

namespace velra::game::location_scenes {

// What one node hierarchy class owns.
struct NodeHierarchyClass {
  uint32_t name_file;    // guest path of the class's name file
  uint32_t name_list;    // NodeNameList: a vector of 28-byte text strings
  uint32_t prop_arrays;  // two words: the prop array of slot 0 and of slot 1
};

constexpr NodeHierarchyClass kNodeClassA1{0x821E1D24, 0x83C451D8, 0x834BD65C};
constexpr NodeHierarchyClass kNodeClassA2{0x821E1CFC, 0x83C45328, 0x834BD664};
constexpr NodeHierarchyClass kNodeClassA3{0x821E1CD4, 0x83C45338, 0x834BD66C};
constexpr NodeHierarchyClass kNodeClassA4{0x821E1CAC, 0x83C453E8, 0x834BD674};

// Shared by every node hierarchy class.
constexpr uint32_t kNodePropClass = 0x823BFC84;  // class table of the node props
constexpr uint32_t kNameFileMode = 0x823BFF54;
constexpr uint32_t kNameDelimiters = 0x823BFF58;   // the first token of a line
constexpr uint32_t kNameDelimiters2 = 0x823BFF5C;  // the second token: the name
constexpr uint32_t kNameLineSize = 256;
constexpr uint32_t kHierarchySectionType = 16;

// Model data block: the node section (count +32, descriptor table +44) and
// the mesh section (count +32, descriptor table +44).
constexpr uint32_t kNodeSectionWord = 36;
constexpr uint32_t kMeshSectionWord = 52;
constexpr uint32_t kSectionCount = 32;
constexpr uint32_t kSectionTable = 44;
// Hierarchy section: entry count +20, entry table +32. An entry holds its
// local matrix at +0, the index of its prop at +64 (u16) and its parent
// entry at +66 (s16, -1 for a root).
constexpr uint32_t kHierarchyCount = 20;
constexpr uint32_t kHierarchyTable = 32;
constexpr uint32_t kEntryProp = 64;
constexpr uint32_t kEntryParent = 66;
// Mesh descriptor: bone count +60, node index of each bone (s16) from +144.
constexpr uint32_t kMeshBoneCount = 60;
constexpr uint32_t kMeshBoneNodes = 144;

constexpr engine::Mat4 kIdentityMatrix{{{1.0f, 0.0f, 0.0f, 0.0f},
                                        {0.0f, 1.0f, 0.0f, 0.0f},
                                        {0.0f, 0.0f, 1.0f, 0.0f},
                                        {0.0f, 0.0f, 0.0f, 1.0f}}};

// The node count of the model in a slot resource set.
inline uint32_t model_node_count(const uint8_t* base, uint32_t resources) {
  const uint32_t data = guest::load_u32(base, guest::load_u32(base, resources));
  return guest::load_u32(base,
                         data + guest::load_u32(base, data + kNodeSectionWord) + kSectionCount);
}

// The four methods of a node hierarchy class, r3 = the scene object.
void node_hierarchy_load(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row);
void node_hierarchy_reset(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row);
void node_hierarchy_update(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row);
void node_hierarchy_draw(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row);

// ---- Fixed-prop classes ----

// The props of a fixed-prop class: `count` 40-byte props from `first`.
struct FixedPropClass {
  uint32_t first;
  uint32_t count;
};
constexpr FixedPropClass kFixedPropClassA5{0x82E2FA90, 2};
constexpr FixedPropClass kFixedPropClassA6{0x82E2FAE0, 1};
constexpr uint32_t kPropDrawParameter = 0x82063DE0;  // float handed to the prop draw

void fixed_props_load(PPCContext& ctx, uint8_t* base, const FixedPropClass& row);
void fixed_props_update(PPCContext& ctx, uint8_t* base, const FixedPropClass& row);
void fixed_props_draw(PPCContext& ctx, uint8_t* base, const FixedPropClass& row);

}  // namespace velra::game::location_scenes
