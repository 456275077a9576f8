// Records of the model instance table and of the deformation job queue: the
// 33 instance records addressed by handle, the signed simulation data blocks
// they bind, and the queue of deferred entry updates that five worker threads
// drain each frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "scene/soft_body/soft_body.h"
#include "velra_pch.h"

namespace velra::game::model_instances {

using guest::be;

// One model instance: a world matrix, the simulation data block it binds
// and the words that drive its update passes. Free while `block` is 0.
struct ModelInstance {
  be<float> matrix[16];        // world matrix, row-major, translation in row 3
  be<uint32_t> block;          // DeformationBlock; 0 = free record
  be<int32_t> link;            // handle of the linked instance, -1 = none
  be<uint32_t> solver;         // solver word handed to the solving kernel
  be<uint32_t> bones;          // bone matrix array (64-byte matrices)
  be<uint32_t> param0;         // first update parameter
  be<uint32_t> param1;         // second update parameter
  be<uint32_t> spare;          // cleared at creation only
  be<uint32_t> memory;         // instance memory given at creation
  be<uint32_t> memory_size;    // bytes of instance memory the block needs
  be<uint32_t> release;        // routine called at release (memory, size); 0 = none
  be<uint32_t> pose_pending;   // 1 = the posing pass runs before the next full update
  be<uint32_t> full_request;   // full update requested for the worker pass
  be<uint32_t> param_request;  // parameter update requested for the worker pass
  be<uint32_t> frame_stamp;    // frame counter of the last full update run or requested
  uint8_t unused[8];
};
static_assert(sizeof(ModelInstance) == 128);
static_assert(offsetof(ModelInstance, block) == 64 && offsetof(ModelInstance, link) == 68);
static_assert(offsetof(ModelInstance, solver) == 72 && offsetof(ModelInstance, bones) == 76);
static_assert(offsetof(ModelInstance, param0) == 80 && offsetof(ModelInstance, spare) == 88);
static_assert(offsetof(ModelInstance, memory) == 92 && offsetof(ModelInstance, release) == 100);
static_assert(offsetof(ModelInstance, pose_pending) == 104);
static_assert(offsetof(ModelInstance, frame_stamp) == 116);

constexpr uint32_t kInstanceTable = 0x83C0B740;
constexpr int32_t kInstanceCount = 33;
constexpr int32_t kLastHandle = 32;
constexpr int32_t kFirstPoolHandle = 29;

inline uint32_t instance_address(int32_t handle) {
  return kInstanceTable + (static_cast<uint32_t>(handle) << 7);
}
inline ModelInstance& instance(uint8_t* base, int32_t handle) {
  return guest::at<ModelInstance>(base, instance_address(handle));
}

// A model's simulation data, in file form (offsets) or pointer form
// (addresses) once prepared in its instance memory.
struct DeformationBlock {
  uint8_t signature[16];    // compared as text with kDeformationSignature
  be<uint32_t> version;     // above 1: a LinkPointTable is present
  be<uint32_t> prepared;    // 0 = file form, 1 = pointer form
  be<int32_t> count;        // entries
  be<uint32_t> entries;     // entry table: one DeformUnit per word
  be<uint32_t> link_table;  // LinkPointTable (version above 1)
};
static_assert(sizeof(DeformationBlock) == 36);
static_assert(offsetof(DeformationBlock, count) == 24 &&
              offsetof(DeformationBlock, link_table) == 32);

// The entries of a block are soft-body units; the table and its passes read
// them through the soft-body records.
using soft_body::DeformSettings;
using soft_body::DeformUnit;

// Settings words of an entry that the table and its passes set.
constexpr uint32_t kControlWeights = offsetof(DeformSettings, followScale);  // 16-byte aligned
constexpr uint32_t kControlOptions = offsetof(DeformSettings, flags);        // option bits
constexpr uint32_t kControlUserData = offsetof(DeformSettings, callbackArg);
constexpr uint32_t kControlRoutine = offsetof(DeformSettings, callback);
constexpr uint32_t kControlWords = offsetof(DeformSettings, blendRows);  // 4 bytes each
constexpr uint32_t kOptionNoSolveBit = 0x10;

// Named points of a block that the entries of a linked instance attach to.
struct LinkPointTable {
  uint8_t signature[16];  // compared as text with kLinkPointSignature
  uint8_t other[8];
  be<uint32_t> enabled;  // must be non-zero
  be<uint32_t> count;    // points
  be<uint32_t> points;   // array of LinkPoint addresses
};
static_assert(sizeof(LinkPointTable) == 36);

// LinkPoint fields: +28 1 for a named point, +32 1 when it carries
// attachments, +40 its attachment node, +64 its name (32 characters at most).
constexpr uint32_t kPointNamed = 28;
constexpr uint32_t kPointAttachable = 32;
constexpr uint32_t kPointNode = 40;
constexpr uint32_t kPointName = 64;

// Signature strings of the game image.
constexpr uint32_t kDeformationSignature = 0x822A7A7C;
constexpr uint32_t kLinkPointSignature = 0x822A7A88;
constexpr uint32_t kSimulationSignature = soft_body::kUnitSignature;

// True when the 16 bytes at address read, as text of at most 16 characters,
// as the signature string at signature. Address 0 is never signed.
inline bool signed_as(const uint8_t* base, uint32_t address, uint32_t signature) {
  return soft_body::signed_as(base, address, signature);
}

// A usable simulation entry: its signature matches and it is bound.
inline bool valid_entry(const uint8_t* base, uint32_t entry) {
  return soft_body::unit_usable(base, entry);
}

// Entry count of a block (the word +24, read afresh on every call).
inline int32_t block_count(const uint8_t* base, uint32_t block) {
  return static_cast<int32_t>(guest::load_u32(base, block + offsetof(DeformationBlock, count)));
}

// Entry j of a block through the block's entry lookup; 0 when there is none.
inline uint32_t block_entry(PPCContext& ctx, uint8_t* base, uint32_t block, int32_t j) {
  ctx.r3 = block;
  ctx.r4 = static_cast<uint32_t>(j);
  sub_82492000(ctx, base);
  return guest::r32(ctx.r3);
}

// ---- Deformation job queue ----

// A deferred update of one entry, copied out of its instance record.
struct DeformationJob {
  be<uint32_t> entry;
  be<uint32_t> solver;
  be<uint32_t> bones;
  be<uint32_t> param1;
  be<float> matrix[16];
  be<uint32_t> priority;  // (class << 24) + cost
  be<uint32_t> pose_pending;
  be<uint32_t> full_request;
  be<uint32_t> param_request;
  be<uint32_t> param0;
  be<uint32_t> settings_flag;  // bit 0x800 of the entry's settings word
  uint8_t unused[8];
};
static_assert(sizeof(DeformationJob) == 112);
static_assert(offsetof(DeformationJob, matrix) == 16 && offsetof(DeformationJob, priority) == 80);
static_assert(offsetof(DeformationJob, param0) == 96 &&
              offsetof(DeformationJob, settings_flag) == 100);

struct DeformationJobSlot {
  DeformationJob job;
  be<uint32_t> taken;  // 0 = waiting, 1 = taken
  uint8_t unused[12];
};
static_assert(sizeof(DeformationJobSlot) == 128);

constexpr int32_t kJobSlots = 47;

struct DeformationJobQueue {
  uint8_t lock[28];  // the platform critical section of the queue
  be<int32_t> count;
  be<int32_t> taken;
  uint8_t unused[12];
  DeformationJobSlot slots[kJobSlots];
};
static_assert(offsetof(DeformationJobQueue, count) == 28);
static_assert(offsetof(DeformationJobQueue, slots) == 48);

constexpr uint32_t kJobQueue = 0x83C0C7C0;
inline DeformationJobQueue& job_queue(uint8_t* base) {
  return guest::at<DeformationJobQueue>(base, kJobQueue);
}

// Parameter block of a deformation worker: the start routine's head, then
// the yield flag (a yielding worker leaves the last fifth of the queue).
constexpr uint32_t kWorkerBlocks = 0x82E22890;
constexpr uint32_t kWorkerBlockSize = 72;
constexpr uint32_t kWorkerYield = 36;

// Frame words.
constexpr uint32_t kFrameCounter = 0x834A391C;
constexpr uint32_t kFullUpdateFrame = 0x83984044;
constexpr uint32_t kParamUpdateFrame = 0x83984048;
constexpr uint32_t kPauseByte = 0x833B74B1;

}  // namespace velra::game::model_instances
