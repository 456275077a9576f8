// What the lobby's character loading reads besides the LobbyActor records:
// the files the asset streaming manager hands over for each of the 17
// character slots (body file, motion file, the memory blocks of the two
// load-slot groups), the character catalogue, and the per-character matrix,
// work and model binding blocks the body set-up fills. Big-endian guest
// memory; main guest thread only.
//
// Body file: +0 version, +4 offset of the block whose first byte is the body
// flag (the joint flag list follows it), +8 offset of the joint list, +12
// offset of four s32 body values, +24 offset of the region-size block (0 =
// none). Motion file: +0 version, +4 .. +16 offsets of four tables (the
// fourth only above version 3), each a u32 count and that many u32 offsets.
// Character catalogue: +4 offset of the body index (u32 count, one u32 offset
// of a body entry per body id); body entry +52 offset of its kind table, +56
// offset of its part-list table (0 = none). Every offset counts from the start
// of its own file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/lobby_scene/lobby_actor.h"
#include "ppc/guest.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::game::online {

// One character slot's loaded data, filled by the asset streaming manager.
struct ActorAssetSlot {
  be<uint32_t> load_handle;    // +0
  be<uint32_t> body_file;      // +4
  be<uint32_t> motion_file;    // +8
  uint8_t pad12[8];            // +12
  be<uint32_t> group_a_block;  // +20 memory of load-slot group A
  be<uint32_t> group_b_block;  // +24 memory of load-slot group B
  uint8_t pad28[8];            // +28
};
static_assert(offsetof(ActorAssetSlot, group_a_block) == 20);
static_assert(sizeof(ActorAssetSlot) == 36);

constexpr uint32_t kActorAssetSlots = 0x833B8AFC;
constexpr uint32_t kCharacterCatalogueWord = 0x833B8D64;  // address of the loaded catalogue
constexpr uint32_t kPartsBlock = 0x83C271B8;              // passed to the catalogue look-up

inline ActorAssetSlot& actor_asset_slot(uint8_t* base, uint32_t index) {
  return guest::at<ActorAssetSlot>(base, kActorAssetSlots + 36 * index);
}
// The slot's body request of the asset streaming manager: state 255 = idle
// (the last load is complete), 0 = requested; byte2 the requested body id,
// byte3 the body id of the file that was loaded.
inline sound_manager::LobbyCharacterSlot& actor_asset_request(uint8_t* base, uint32_t index) {
  return sound_manager::asset_manager(base).lobby[index];
}
// The slot's model holder (its word +0 is the model object).
inline uint32_t actor_model_holder(const uint8_t* base, uint32_t index) {
  return guest::load_u32(base, sound_manager::kLobbyCharacterWords + 4 * index);
}

// The catalogue's entry of body id, or 0 when the catalogue does not list it.
inline uint32_t catalogue_body_entry(const uint8_t* base, uint32_t catalogue, uint32_t id) {
  const uint32_t bodies = catalogue + guest::load_u32(base, catalogue + 4);
  if (id >= guest::load_u32(base, bodies)) return 0;
  return catalogue + guest::load_u32(base, bodies + 4 + 4 * id);
}

// Per-character blocks.
constexpr uint32_t kActorMatrixBlocks = 0x83C29D20;
constexpr uint32_t kActorMatrixBlockBytes = 6144;
constexpr uint32_t kBindLocalMatrices = 3072;    // joint matrices relative to the parent
constexpr uint32_t kInverseBindMatrices = 4608;  // inverses of the model-space bind matrices
constexpr uint32_t kActorWorkBlocks = 0x8346BA98;
constexpr uint32_t kActorWorkBlockBytes = 1536;
constexpr uint32_t kActorBindings = 0x83C29AFC;  // 32-byte model binding objects
constexpr uint32_t kActorBindingBytes = 32;
// The four static components a binding object without skinned meshes keeps.
constexpr uint32_t kStaticComponents[4] = {0x82E55054, 0x82E5505C, 0x82E55070, 0x82E55058};

// Offsets of the animation player at +108 that the set-up writes.
constexpr uint32_t kAnimNumber = 200;  // s32, -1 = none
constexpr uint32_t kAnimEnded = 292;   // s32

// Group A slot of the type-1 entries of each part kind (255 = none).
constexpr uint32_t kPartKindSlots = 0x82B8C744;
constexpr uint32_t kLoadSlots = 5;  // slots per load-slot group

// Floats of the game image.
constexpr uint32_t kLobbyZero = 0x823E9434;        // the zero component
constexpr uint32_t kFileValueScale = 0x823EBE14;   // data-file integers to world units
constexpr uint32_t kPartValueScale = 0x821CB0B8;   // c1
constexpr uint32_t kPartOffsetScale = 0x822414CC;  // c0
constexpr uint32_t kJointScaleUnit = 0x8228A57C;   // c11
constexpr uint32_t kAngleToRadians = 0x823EB9AC;   // c13

}  // namespace velra::game::online
