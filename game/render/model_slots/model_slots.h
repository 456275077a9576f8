// The model slot layer: a fixed table of 25 ModelSlot records (two body
// models per character on stage and one per asset slot of worn or held
// items), the sub-records that hang on a slot (ModelPart with its ChainNode
// array and CollisionShape list, DynamicChain with its chain heads, and the
// records of the graphics and model layer), the variant links that retarget
// sub-records when the variant changes, and the hand-off queue the slot
// preparation posts into.
//
// Every record here is guest memory, big-endian, viewed in place through
// guest::at. Offsets are asserted where callers rely on them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

namespace velra::game::model_slots {

using guest::be;

// ---- The slot table ----

constexpr uint32_t kSlotTable = 0x83AB85A0;
constexpr uint32_t kSlotCount = 25;
constexpr uint32_t kSlotSize = 55392;
constexpr uint32_t kFirstBodySlots = 0;   // slots 0 to 3
constexpr uint32_t kSecondBodySlots = 4;  // slots 4 to 7
constexpr uint32_t kAssetSlots = 8;       // slots 8 to 24
constexpr uint32_t kAssetSlotCount = 17;

constexpr uint32_t slot_address(uint32_t n) { return kSlotTable + kSlotSize * n; }

// Slot groups (ModelSlot +55355).
enum SlotGroup : uint8_t { kGroupFirstBody = 0, kGroupSecondBody = 1, kGroupAsset = 2 };

// Dirty bits (ModelSlot +0).
constexpr uint16_t kDirtySecondChains = 0x0002;    // records at +46816 rebuilt
constexpr uint16_t kDirtyAttachedMeshes = 0x0004;  // attached meshes re-initialised
constexpr uint16_t kDirtyRecords240 = 0x0040;      // handed to the 240-byte records
constexpr uint16_t kDirtyParts = 0x0100;           // motion factor, sag scale reset; parts rebuilt
constexpr uint16_t kDirtyChainSets = 0x0200;  // pose-based previous positions; chain sets rebuilt
constexpr uint16_t kDirtyEffects9 = 0x0800;   // type-9 effect records reset
constexpr uint16_t kDirtyRecords96 = 0x1000;  // 96-byte records updated
constexpr uint16_t kDirtyRecords20 = 0x2000;  // 20-byte records updated
constexpr uint16_t kFullRebuild = 0xFFFF;
constexpr uint16_t kPartialRebuild = 0xFF7B;  // all but 0x0004 and 0x0080

// Link value meaning "no change for this variant".
constexpr uint32_t kNoLinkValue = 0xFFFFFFFF;
constexpr uint32_t kVariantCount = 8;

// ---- Vectors and matrices ----

struct SlotVec4 {
  be<float> v[4];
};
static_assert(sizeof(SlotVec4) == 16);

struct SlotMatrix {
  be<float> m[4][4];
};
static_assert(sizeof(SlotMatrix) == 64);

// ---- Sub-records of a slot ----

// A ChainNode: one node of a part's chain, in chain order from the anchor out.
struct ChainNode {
  SlotVec4 pivot;   // world position the node hangs from
  SlotVec4 offset;  // node position relative to the pivot (its segment)
  SlotVec4 velocity;
  SlotVec4 drive;  // drive term of the last frame
};
static_assert(sizeof(ChainNode) == 64);

// A CollisionShape: 28 bytes; a list of them ends with type 0xFF.
struct CollisionShape {
  uint8_t bone;  // below 128 the slot's bones, 128 to 137 its derived bones
  uint8_t type;  // index into the handler table at kShapeHandlers
  uint8_t unused[2];
  uint8_t parameters[24];
};
static_assert(sizeof(CollisionShape) == 28);
constexpr uint8_t kShapeListEnd = 0xFF;
constexpr uint32_t kShapeHandlers = 0x82C3A284;

// Part flags (ModelPart +240).
constexpr uint32_t kPartCostumeAnchor = 0x80000000;
constexpr uint32_t kPartTiltOnly = 0x40000000;
// Draw ids (first u16 of draw set word 0) of a part that bends a mesh.
constexpr uint16_t kDrawBendMesh = 0xFFFF;
constexpr uint16_t kDrawBendMeshAlt = 0xFFFE;

// A ModelPart: a swinging part hung on a bone or a mesh vertex.
struct ModelPart {
  uint8_t node_count;  // 0: the per-frame driver passes the part by
  uint8_t bone;        // below 128 a bone, 128 to 137 a derived matrix
  uint8_t chain_kind;  // 0 no chain update; the chain part draw's kind
  uint8_t mesh_index;
  be<float> segment_length;
  be<float> sag;
  be<float> drive_gain;
  be<float> damping;
  be<float> anchor[3];  // in the bone's space (rotation angles for the mesh draw)
  be<float> unit;       // set to the unit-like factor by the set-up
  be<float> rest_direction[3];
  uint8_t unused48[4];
  be<float> rest_decay;
  be<float> parent_pull;
  be<float> field_gain;
  be<float> max_move;
  be<uint32_t> vertex_anchor;  // bit 31 morph, bits 24-30 record, bits 0-23 byte offset
  be<uint32_t> nodes;          // ChainNode array in the arena
  be<uint32_t> shapes;         // CollisionShape list or 0
  be<uint32_t> draw_set[5];    // code list, vertex offsets, patch stream, word 3, normal rebuild
  be<uint32_t> second_draw_set;
  be<uint32_t> owner;          // owning ModelSlot
  be<uint32_t> model_index;    // model data word owner +55288 + 4 x index
  be<uint32_t> hidden;         // 1: not drawn and not updated
  be<uint32_t> variant_table;  // pairs {variant or 0xFFFFFFFF, value for hidden}
  be<uint32_t> variant_words;  // number of 32-bit words in the table
  uint8_t unused124[4];
  SlotVec4 morph[7];  // base vertex and six morph-target positions
  be<uint32_t> flags;
  uint8_t unused244[12];
  SlotMatrix frame;  // frame matrix of the last update
};
static_assert(sizeof(ModelPart) == 320);
static_assert(offsetof(ModelPart, anchor) == 20);
static_assert(offsetof(ModelPart, rest_direction) == 36);
static_assert(offsetof(ModelPart, rest_decay) == 52);
static_assert(offsetof(ModelPart, vertex_anchor) == 68);
static_assert(offsetof(ModelPart, draw_set) == 80);
static_assert(offsetof(ModelPart, owner) == 104);
static_assert(offsetof(ModelPart, variant_words) == 120);
static_assert(offsetof(ModelPart, morph) == 128);
static_assert(offsetof(ModelPart, flags) == 240);
static_assert(offsetof(ModelPart, frame) == 256);

// ---- Variant links and description tables ----

struct VariantLink {  // 40 bytes
  uint8_t type;       // element type of the target
  uint8_t index;      // index of the target sub-record
  uint8_t unused2[2];
  be<uint32_t> model_index;
  be<uint32_t> values[kVariantCount];  // description per variant, kNoLinkValue = no change
};
static_assert(sizeof(VariantLink) == 40);

struct DescriptionPair {
  be<uint32_t> description;
  be<uint32_t> model_index;
};
static_assert(sizeof(DescriptionPair) == 8);

// ---- The slot ----

constexpr uint32_t kMaxParts = 128;
constexpr uint32_t kMaxDynamicChains = 8;
constexpr uint32_t kMaxRigidParts = 4;
constexpr uint32_t kMaxPartEntries = 5;
constexpr uint32_t kMaxBoneMeshes = 16;
constexpr uint32_t kMaxOutlineParts = 4;
constexpr uint32_t kMaxAnchoredSets = 16;
constexpr uint32_t kMaxRopeChains = 8;
constexpr uint32_t kMaxPointGrids = 8;
constexpr uint32_t kMaxLinks = 16;
constexpr uint32_t kMaxPairs250 = 16;
constexpr uint32_t kMaxPairs251 = 4;
constexpr uint32_t kBones = 32;
constexpr uint32_t kDerived = 10;
constexpr uint32_t kTailOffset = 49296;
constexpr uint32_t kTailSize = 6096;

struct ModelSlot {
  be<uint16_t> dirty;
  uint8_t variant;
  uint8_t part_count;
  uint8_t dynamic_chain_count;
  uint8_t rigid_part_count;
  uint8_t part_entry_count;
  uint8_t bone_mesh_count;
  uint8_t outline_part_count;
  uint8_t anchored_set_count;
  uint8_t rope_chain_count;
  uint8_t point_grid_count;
  uint8_t link_count;
  uint8_t unused13[3];
  ModelPart parts[kMaxParts];
  DynamicChain dynamic_chains[kMaxDynamicChains];
  RigidPart rigid_parts[kMaxRigidParts];
  PartEntry part_entries[kMaxPartEntries];
  BoneMesh bone_meshes[kMaxBoneMeshes];
  OutlinePart outline_parts[kMaxOutlineParts];
  AnchoredPointSet anchored_sets[kMaxAnchoredSets];
  RopeChain rope_chains[kMaxRopeChains];
  PointGrid point_grids[kMaxPointGrids];
  DescriptionPair pairs251[kMaxPairs251];
  DescriptionPair pairs250[kMaxPairs250];
  VariantLink links[kMaxLinks];
  be<uint32_t> description253;
  be<uint32_t> description252;
  uint8_t unused49288[8];
  // Tail block, cleared whole on reset.
  SlotMatrix bones[kBones];  // world space
  SlotMatrix inverse_bones[kBones];
  SlotMatrix derived[kDerived];  // bone numbers 128 + j
  SlotMatrix inverse_derived[kDerived];
  uint8_t unused54672[64];
  be<float> field_force[3];
  uint8_t unused54748[4];
  SlotVec4 previous_positions[kBones];  // row 3 of each bone of the previous frame
  SlotVec4 motion_factor;
  be<uint32_t> bone_matrices;          // +49296 once prepared
  be<uint32_t> inverse_bone_matrices;  // +51344 once prepared
  be<uint32_t> model_data[2];
  be<uint32_t> buffer_index_word;  // address of the current buffer index, or 0
  be<uint32_t> buffer_words[2];
  be<uint32_t> frame_stamp;   // present counter of the last preparation
  be<uint32_t> update_stamp;  // present counter of the last frame update
  uint8_t unused55316[4];
  be<uint32_t> arena_start;
  be<uint32_t> arena_cursor;
  be<uint32_t> display;  // bit 0: carry mode of the parts
  be<uint32_t> draw_word;
  be<float> step_factor;
  be<float> previous_step_factor;
  be<uint32_t> hold;
  uint8_t visibility;
  uint8_t built;
  uint8_t character_bit0;
  uint8_t character;
  uint8_t slot_number;
  uint8_t first_body;
  uint8_t group_index;
  uint8_t group;
  uint8_t unused55356[8];
  uint8_t requested_variant;
  uint8_t held_dirty;  // low dirty bits held back while the hold flag is set
  uint8_t unused55366[2];
  be<float> sag_scale;
  uint8_t unused55372[20];
};
static_assert(sizeof(ModelSlot) == kSlotSize);
static_assert(offsetof(ModelSlot, parts) == 16);
static_assert(offsetof(ModelSlot, dynamic_chains) == 40976);
static_assert(offsetof(ModelSlot, rigid_parts) == 42640);
static_assert(offsetof(ModelSlot, part_entries) == 43536);
static_assert(offsetof(ModelSlot, bone_meshes) == 43936);
static_assert(offsetof(ModelSlot, outline_parts) == 44192);
static_assert(offsetof(ModelSlot, anchored_sets) == 44576);
static_assert(offsetof(ModelSlot, rope_chains) == 44896);
static_assert(offsetof(ModelSlot, point_grids) == 46816);
static_assert(offsetof(ModelSlot, pairs251) == 48480);
static_assert(offsetof(ModelSlot, pairs250) == 48512);
static_assert(offsetof(ModelSlot, links) == 48640);
static_assert(offsetof(ModelSlot, description253) == 49280);
static_assert(offsetof(ModelSlot, bones) == kTailOffset);
static_assert(offsetof(ModelSlot, inverse_bones) == 51344);
static_assert(offsetof(ModelSlot, derived) == 53392);
static_assert(offsetof(ModelSlot, inverse_derived) == 54032);
static_assert(offsetof(ModelSlot, field_force) == 54736);
static_assert(offsetof(ModelSlot, previous_positions) == 54752);
static_assert(offsetof(ModelSlot, motion_factor) == 55264);
static_assert(offsetof(ModelSlot, bone_matrices) == 55280);
static_assert(offsetof(ModelSlot, model_data) == 55288);
static_assert(offsetof(ModelSlot, buffer_index_word) == 55296);
static_assert(offsetof(ModelSlot, frame_stamp) == 55308);
static_assert(offsetof(ModelSlot, arena_start) == 55320);
static_assert(offsetof(ModelSlot, display) == 55328);
static_assert(offsetof(ModelSlot, step_factor) == 55336);
static_assert(offsetof(ModelSlot, hold) == 55344);
static_assert(offsetof(ModelSlot, visibility) == 55348);
static_assert(offsetof(ModelSlot, slot_number) == 55352);
static_assert(offsetof(ModelSlot, group) == 55355);
static_assert(offsetof(ModelSlot, requested_variant) == 55364);
static_assert(offsetof(ModelSlot, sag_scale) == 55368);
static_assert(kTailOffset + kTailSize == kSlotSize);

inline ModelSlot& slot_at(uint8_t* base, uint32_t address) {
  return guest::at<ModelSlot>(base, address);
}

// The slot's current buffer: 0 without a buffer index word, else the index
// that word holds. A slot has the per-buffer words of buffers 0 and 1 only;
// any other index answers kNoBuffer, which names no per-buffer word.
constexpr uint32_t kBufferCount = 2;
constexpr uint32_t kNoBuffer = 0xFFFFFFFF;
inline uint32_t current_buffer(const uint8_t* base, const ModelSlot& s) {
  const uint32_t word = s.buffer_index_word;
  const uint32_t u = word == 0 ? 0 : guest::load_u32(base, word);
  return u < kBufferCount ? u : kNoBuffer;
}

// ---- Element targets ----
//
// One row per element type that places a sub-record: the array and count of
// the slot it goes into, where its owner fields lie and how its set-up
// routine is called. The variant links retarget the rows marked variant.

enum class SetUpCall : uint8_t {
  kDescription,       // r3 = target, r4 = description
  kDescriptionArena,  // r3 = target, r4 = description, r5 = arena cursor word (0 on a variant
                      // change)
  kEffect,  // r3 = slot number, r4 = target, r5 = type, r6 = description, r7 = cursor word
  kPoints,  // built by the slot builder itself
};

struct ElementTarget {
  uint32_t array;  // offset in the slot
  uint32_t record_size;
  uint32_t count;  // offset of the count byte
  uint32_t capacity;
  uint32_t owner;  // owner word in the record; the model data index follows it
  SetUpCall call;
  PPCFunc* set_up;
  bool variant;  // a variant link may retarget it
};

// Rows for element types 0 to 16; types 6 to 14 and 17 to 248 are effects.
const ElementTarget* element_target(uint32_t type);
constexpr uint32_t kPartEntryCountOffset = offsetof(ModelSlot, part_entry_count);

// ---- Bones and model data of a sub-record ----

// Address of the matrix of bone b of a slot: below 128 the bone table whose
// address the slot holds at +55280, 128 and up the derived matrix b - 128.
uint32_t bone_matrix_address(const uint8_t* base, uint32_t slot, uint8_t bone);
// The same among the inverses (+55284 and the inverse derived matrices).
uint32_t inverse_bone_matrix_address(const uint8_t* base, uint32_t slot, uint8_t bone);
// The model data word that a sub-record with this owner and index selects.
uint32_t sub_record_model_data(const uint8_t* base, uint32_t owner, uint32_t model_index);

// ---- Characters and their items ----

constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes per character
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kAlternateSecondBody = 0x833B4DA0;  // 6 bytes per character, byte +1
constexpr uint32_t kCharacterCodeMap = 0x82BE4B58;
constexpr uint32_t kItemLists = 0x83421A58;  // 816-byte rows of 51 entries
constexpr uint32_t kItemListRowSize = 816;
constexpr uint32_t kItemEntries = 51;
constexpr uint32_t kHeldItemIds = 0x839472D8 + 1132;  // u16 every 20 bytes per asset slot
constexpr uint32_t kFlagAlternateSecondBody = 0x100;
constexpr uint16_t kItemEmpty = 0xFFFF;
constexpr uint16_t kHeldItemClass = 9;

struct ItemEntry {  // 16 bytes
  be<uint16_t> id;
  uint8_t unused2;
  uint8_t asset_slot;
  uint8_t kind;  // 3 worn in an asset slot, 1 held (class 9, asset slot 16)
  uint8_t unused5[3];
  be<uint32_t> data;  // item data, starting with a u16 item class
  uint8_t unused12[4];
};
static_assert(sizeof(ItemEntry) == 16);

uint8_t first_body_index(const uint8_t* base, uint32_t character);
uint8_t second_body_index(const uint8_t* base, uint32_t character);
uint8_t alternate_second_body_index(const uint8_t* base, uint32_t character);
// Address of entry i of the character's item list.
uint32_t item_entry_address(const uint8_t* base, uint32_t character, uint32_t i);
uint16_t held_item_id(const uint8_t* base, uint32_t asset_slot);
// Kind 3: the entry's asset slot is s and its id the one asset slot s holds.
bool worn_item_in(const uint8_t* base, const ItemEntry& entry, uint32_t asset_slot);
// Kind 1: class 9, s = 16, and its id the one asset slot 16 holds.
bool held_item_in(const uint8_t* base, const ItemEntry& entry, uint32_t asset_slot);
// The column of a character code in the tables by character group: some
// codes share a column, every other code is its own.
uint32_t character_column(uint8_t code);
// The item id the slot `owner` shows for the character (kItemEmpty for a
// first body slot).
uint16_t slot_item_id(const uint8_t* base, uint32_t character, uint32_t owner);

// Whether the character has an item in asset slot s: a worn item, or a held
// item when held_rule() allows it (asked only once the held item matches).
template <typename HeldRule>
bool holds_item_of(const uint8_t* base, uint32_t character, uint32_t asset_slot,
                   HeldRule held_rule) {
  for (uint32_t i = 0; i < kItemEntries; ++i) {
    const auto& entry =
        guest::at<ItemEntry>(const_cast<uint8_t*>(base), item_entry_address(base, character, i));
    if (entry.id == kItemEmpty) continue;
    if (worn_item_in(base, entry, asset_slot)) return true;
    if (held_item_in(base, entry, asset_slot) && held_rule()) return true;
  }
  return false;
}

// ---- Hand-off queue of the slot preparation ----

constexpr uint32_t kHandOffQueue = 0x833A0DF0;
constexpr uint32_t kHandOffEntries = 25;
constexpr uint32_t kHandOffLock = 0x83AB3918;
constexpr uint32_t kHandOffWord = 0x83984040;

struct HandOffEntry {  // 20 bytes; a first word with the top bit set marks a free entry
  be<uint32_t> character;
  be<uint32_t> slot;
  be<uint32_t> dirty;
  be<uint32_t> hold;
  be<uint32_t> buffer_word;
};
static_assert(sizeof(HandOffEntry) == 20);

// ---- Mesh work records ----

// Room of the local arrays into which the mesh work-record builder writes.
constexpr uint32_t kMeshRecordBudget = 32;
constexpr uint32_t kMeshRecordSize = 40;

// The number of work records the builder makes for mesh `mesh` of the model
// data (the record counts of the mesh's groups summed), or -1 when the model
// data has no such mesh.
inline int64_t mesh_record_count(const uint8_t* base, uint32_t model_data, uint32_t mesh) {
  const uint32_t d = guest::load_u32(base, guest::load_u32(base, model_data));
  const uint32_t h = d + guest::load_u32(base, d + 36);
  if (mesh >= guest::load_u32(base, h + 32)) return -1;
  const uint32_t record = guest::load_u32(base, guest::load_u32(base, h + 44) + 4 * mesh);
  const uint32_t groups = guest::load_u32(base, record + 40);
  const uint32_t n = guest::load_u32(base, groups + 20), list = guest::load_u32(base, groups + 32);
  int64_t sum = 0;
  for (uint32_t k = 0; k < n; ++k)
    sum += guest::load_u32(base, guest::load_u32(base, list + 4 * k) + 4);
  return sum;
}

}  // namespace velra::game::model_slots
