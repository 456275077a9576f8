// The jointed prop of class C's scene (the rig): its static record, the part
// routines that pose it and the attachment matrices beside it.
//
// A rig is a tree of part records under a root matrix. Every part routine
// takes r3 = a 64-byte result buffer, r4 = the part record and the parent
// matrix by value from r5 (rows 0 to 2 in r5 to r10, row 3 in the caller's
// r1+0x50 and r1+0x58); it stores its part matrix in the record, poses its
// children under it and copies it to the buffer, returning r3. Matrices are
// row-vector ones: in A x B the factor A acts first.
#pragma once

#include <array>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

// ---- The rig record ----

constexpr uint32_t kRigRecord = 0x82E316A0;
constexpr uint32_t kJointedRigRecord = 0x82E4EE80;     // same layout, the 154-element scene's
constexpr uint32_t kRigPosition = kRigRecord + 0x010;  // ChannelVector; value +0x020
constexpr uint32_t kRigAngles = kRigRecord + 0x030;    // ChannelVector; value +0x040
constexpr uint32_t kRigRootMatrix = kRigRecord + 0x700;
constexpr uint32_t kRigSubObjects = kRigRecord + 0x740;  // 18 sub-objects of 40 bytes
constexpr uint32_t kRigSubObjectCount = 18;
constexpr uint32_t kRigSubObjectStride = 40;

// ChannelVector: +0 source descriptor, +4 word, +8 selector, +16 the vector.
// ChannelScalar: +0 source descriptor, +4 word, +8 selector, +12 the float.
constexpr uint32_t kChannelSelector = 8;
constexpr uint32_t kChannelVectorValue = 16;
constexpr uint32_t kChannelScalarValue = 12;

// The six animated models of the rig record and their fields used here.
constexpr uint32_t kRigModels = 0x82E321C0;
constexpr uint32_t kRigModelStride = 0x150;
constexpr uint32_t kRigModelCount = 6;
constexpr uint32_t kModelAngle = 0x80;       // vector; x is an angle
constexpr uint32_t kModelBaseMatrix = 0xA0;  // read by the model's update

// The global matrix table and the attachment matrices built from it.
constexpr uint32_t kSceneMatrixTable = 0x833B5310;    // 64 bytes an entry
constexpr uint32_t kAttachmentOffsets = 0x83C4E140;   // eight vectors
constexpr uint32_t kAttachmentMatrices = 0x83C4C6D0;  // eight matrices
constexpr uint32_t kAttachmentCount = 8;

// Gating and world inputs of the rig's pose.
constexpr uint32_t kDrawStateBlock = 0x83C4502C;
constexpr uint32_t kEventActive = 0x833B4C68;  // byte: 1 while an event runs
constexpr uint32_t kEventId = 0x833B4C6E;      // u16
constexpr uint32_t kRigEventA = 0x82B825CC;    // words: events that show the rig
constexpr uint32_t kRigEventB = 0x82B825D0;
constexpr uint32_t kLeadCharacterWord = 0x833B8554;    // u16 of the first character
constexpr uint32_t kCharacterParameters = 0x83C48480;  // two words
constexpr uint32_t kPresetSelector = 0x833B8521;       // byte of the first character
constexpr uint32_t kPresetOffsets = 0x82C2911C;        // 256 byte offsets
constexpr uint32_t kSpinCounter = 0x833B8780;          // signed word
constexpr uint32_t kWorldOffsetX = 0x833B7440;
constexpr uint32_t kWorldOffsetY = 0x833B84B8;
constexpr uint32_t kWorldOffsetZ = 0x833B7310;
constexpr uint32_t kZeroFloat = 0x823E9434;
constexpr uint32_t kOneFloat = 0x82063DE0;
constexpr uint32_t kSpinRate = 0x823EB9AC;
constexpr uint32_t kFixedYaw = 0x8228B9A4;

// Routines the rig code calls, by address.
constexpr uint32_t kRotateX = 0x82417988;  // r3 = matrix, f1 = angle
constexpr uint32_t kRotateY = 0x82417A58;
constexpr uint32_t kRotateZ = 0x82417B28;
constexpr uint32_t kEulerRotation = 0x82440050;     // r3 = matrix, v1 = angles
constexpr uint32_t kRefreshVector = 0x82619658;     // r3 = ChannelVector
constexpr uint32_t kRefreshScalar = 0x826196C0;     // r3 = ChannelScalar
constexpr uint32_t kPrepareDrawState = 0x825A7298;  // r3 = block, f1 = value
constexpr uint32_t kUpdateModel = 0x825A57F8;       // r3 = AnimatedModelRecord
constexpr uint32_t kBindRigAsset = 0x82619400;      // r3 = first sub-object
constexpr uint32_t kRootPose = 0x825D4608;
constexpr uint32_t kAttachmentUpdate = 0x825D6258;

// ---- Part routines ----

enum class RigAxis : uint8_t { X, Y, Z };

// One rotation of a part: about `axis` by the float at `angle` of the record.
struct RigTurn {
  RigAxis axis;
  uint32_t angle;
};

// A child posed under the part's matrix: its routine and its record's offset.
struct RigChild {
  uint32_t routine;
  uint32_t record;
};

constexpr uint32_t kNoField = 0xFFFFFFFF;

// One kind of part: the ChannelScalar it refreshes first (kNoField: none),
// the rotations in product order, the offset vector of its translation
// (kNoField: none), whether its angles and offset move with the preset byte
// offset, where its matrix lies and the children it poses. Its matrix is
// turn 0 x turn 1 x ... x T(offset) x parent. A sliding part (`slide` names
// the float s of its record) puts T(0, s, 0) in place of T(offset), built from
// the zero and one constants of the image, so its w is the one constant.
struct RigPartRow {
  uint32_t channel;
  std::array<RigTurn, 3> turns;
  uint32_t turn_count;
  uint32_t offset;
  bool preset;
  uint32_t matrix;
  std::array<RigChild, 2> children;
  uint32_t child_count;
  uint32_t slide = kNoField;
};

// Poses one part as its row describes (the part routines' common body).
void rig_part(PPCContext& ctx, uint8_t* base, const RigPartRow& row);

// Poses the rig whose record lies at `record` (the root pose routines' common
// body; r3 = result buffer, the parent matrix by value from r5).
void pose_rig_root(PPCContext& ctx, uint8_t* base, uint32_t record);

// The identity, and T(x, y, z).
engine::Mat4 rig_identity();
engine::Mat4 rig_translation(float x, float y, float z);
// The rotation that a builder of the curve core writes about `axis`.
engine::Mat4 rig_rotation(PPCContext& ctx, uint8_t* base, RigAxis axis, uint32_t scratch,
                          float angle);
// Calls a part routine at `routine` with r3 = `buffer`, r4 = `record` and
// `parent` by value, from the caller's open frame.
void pose_rig_part(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t buffer,
                   uint32_t record, const engine::Mat4& parent);

// The rig's step of class C's scene start (a named scene step; r3's object is
// not used): the 18 sub-objects re-initialised and bound to the rig's model
// asset, and the character parameter block written. The start's other steps
// clear the rig's timing floats and start its animation manager.
void reset_rig_sub_objects(PPCContext& ctx, uint8_t* base, uint32_t object);

}  // namespace velra::game::location_scenes
