// Records of the deformed-part draw: the draw entries the part-list expanders
// fill for the part submission, and the command lists (with their command
// classes) that each submitted part hands to the draw builder.
#pragma once

#include <bit>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::mesh_deformation {

using engine::Mat4;

// ---- DeformDrawEntry ----
// 80 bytes: +0 part matrix (64 bytes), +64 s32 part index (-1 ends the
// array), +68 s32 bone number, +72 u32 attach flag, +76 not written.
constexpr uint32_t kDeformDrawEntries = 0x83C0A830;  // 48 entries, one buffer
constexpr uint32_t kDeformDrawEntryBytes = 80;
constexpr uint32_t kDeformDrawEntryCount = 48;
constexpr uint32_t kDeformDrawFilled = 47;  // entries before the last terminator
constexpr uint32_t kEntryMatrix = 0;
constexpr uint32_t kEntryPart = 64;
constexpr uint32_t kEntryBone = 68;
constexpr uint32_t kEntryAttach = 72;
constexpr int32_t kEndOfEntries = -1;

constexpr uint32_t deform_draw_entry(uint32_t n) {
  return kDeformDrawEntries + kDeformDrawEntryBytes * n;
}

// ---- DeformJob ----
// 36 bytes that travel with every part of a deformed-model drawing; every
// field is a big-endian word except the u16 item id (the two bytes after it
// are not written).
constexpr uint32_t kDeformJobBytes = 36;
constexpr uint32_t kJobMode = 0x00;           // 0 at once, 1 matrices only, 2 queued
constexpr uint32_t kJobAsset = 0x04;          // 0 character model, else accessory or item
constexpr uint32_t kJobMeshState = 0x08;      // mesh-state command wanted
constexpr uint32_t kJobFlagBracket = 0x0C;    // bracket shading with the flag commands
constexpr uint32_t kJobItem = 0x10;           // u16 item id, 0xFFFF = none
constexpr uint32_t kJobAlternateSlot = 0x14;  // accessory index from the scene record
constexpr uint32_t kJobAccessory = 0x18;      // accessory index
constexpr uint32_t kJobEffect = 0x1C;         // effect-parameter command wanted
constexpr uint32_t kJobAttach = 0x20;         // parts attached to a bone are drawn
constexpr uint16_t kJobNoItem = 0xFFFF;

// ---- DrawCommandList ----
// {u32 head, u32 tail}; every command object starts with its class table
// (+0) and the next command (+4, 0 at the end).
constexpr uint32_t kListHead = 0;
constexpr uint32_t kListTail = 4;
constexpr uint32_t kCommandClass = 0;
constexpr uint32_t kCommandNext = 4;

// Command classes: class table in the game image and object size.
struct CommandClass {
  uint32_t table;
  uint32_t bytes;
};
constexpr CommandClass kMeshDrawCommand{0x822A7930, 96};      // +8 part, +12 0, +16 state, +32 W
constexpr CommandClass kWorldMatrixCommand{0x822A79EC, 80};   // +16 matrix
constexpr CommandClass kTwoMatrixCommand{0x822A7978, 144};    // +16, +80 matrices
constexpr CommandClass kThreeMatrixCommand{0x822A799C, 208};  // +16, +80, +144 matrices
constexpr CommandClass kMeshStateCommand{0x822A79C8, 12};     // +8 mesh record
constexpr CommandClass kFlagBeginCommand{0x822A7A10, 8};
constexpr CommandClass kFlagEndCommand{0x822A7A34, 8};
constexpr CommandClass kEffectParamCommand{0x822A7A58, 24};  // +8 mesh, +12, +16 words, +20 0

constexpr uint32_t kMeshDrawPart = 8;
constexpr uint32_t kMeshDrawZero = 12;
constexpr uint32_t kMeshDrawState = 16;
constexpr uint32_t kMeshDrawMatrix = 32;
constexpr uint32_t kMatrixCommandFirst = 16;  // matrix k at 16 + 64k
constexpr uint32_t kMeshStateMesh = 8;
constexpr uint32_t kEffectParamMesh = 8;
constexpr uint32_t kEffectParamWords = 12;
constexpr uint32_t kEffectParamZero = 20;

// Appends `command` at the tail of the list at `list`.
inline void list_append(uint8_t* base, uint32_t list, uint32_t command) {
  const uint32_t head = guest::load_u32(base, list + kListHead);
  if (head == 0) {
    guest::store_u32(base, list + kListHead, command);
  } else {
    guest::store_u32(base, guest::load_u32(base, list + kListTail) + kCommandNext, command);
  }
  guest::store_u32(base, list + kListTail, command);
}

// Inserts `command` right after the list's head (as head and tail of an
// empty list, as tail of a one-command list).
inline void list_insert_after_head(uint8_t* base, uint32_t list, uint32_t command) {
  const uint32_t head = guest::load_u32(base, list + kListHead);
  if (head == 0) {
    guest::store_u32(base, list + kListHead, command);
    guest::store_u32(base, list + kListTail, command);
    return;
  }
  const uint32_t next = guest::load_u32(base, head + kCommandNext);
  if (next == 0) {
    guest::store_u32(base, head + kCommandNext, command);
    guest::store_u32(base, list + kListTail, command);
    return;
  }
  guest::store_u32(base, command + kCommandNext, next);
  guest::store_u32(base, head + kCommandNext, command);
}

// ---- Matrices passed by value ----
// Doubleword k of a matrix passed from argument slot `first` on travels in
// slot first + k: a register while one is left (slots 0 to 7 = r3 to r10),
// else the caller's parameter area, where the aggregate is 16-byte aligned
// (engine::matrix_home).
inline Mat4 matrix_from_slots(const PPCContext& ctx, const uint8_t* base, uint32_t first) {
  return engine::matrix_argument(ctx, base, static_cast<int>(first));
}

// Loads a matrix into argument slots first to first + 7 of a call made from
// the frame whose r1 is sp.
inline void matrix_to_slots(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t first,
                            const Mat4& m) {
  engine::pass_matrix_in_slots(ctx, base, sp, m, static_cast<int>(first));
}

inline Mat4 identity_matrix() {
  Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// A `BoneMatrixSet` holds 32 matrices; higher bone numbers name none.
constexpr uint32_t kBoneMatrixCount = 32;
constexpr uint32_t kMatrixBytes = 64;

}  // namespace velra::game::mesh_deformation
