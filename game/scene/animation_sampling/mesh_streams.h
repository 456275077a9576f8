// Double-buffered vertex streams of the mesh deformers, and the vertex-buffer
// lock record they write them through.
//
// Every deformable stream of a loaded model owns three vertex buffers in the
// model's packed data block: the base buffer with the rest positions (only
// ever locked read-only) and two copies that receive deformed positions. A
// fill reads each base vertex, moves it with the deformer's own per-vertex
// transform and writes it into the current copy; a swap flips the current
// copy. Either way the stream record is pointed at the copy chosen, which is
// what the draw reads. The cloth grid and the impact wobble deformer share
// this engine; each brings a DeformerPolicy (where its binding fields lie and
// how its swap behaves) and its transform.
#pragma once

#include <cstdint>
#include <vector>

#include "guest.h"

namespace velra::game::animation_sampling {

using guest::be;

// Lock flags of the platform lock as the deformers use them.
constexpr uint32_t kLockReadOnly = 0x10;
constexpr uint32_t kLockNoOverwrite = 0x1000;
// Page protections: read-write while a writing lock is open, and the resting
// state of vertex-buffer memory (read-only, write-combined).
constexpr uint32_t kProtectReadWrite = 4;
constexpr uint32_t kProtectResting = 0x402;

// One word per asset slot: the handle of the model loaded there (0: none).
constexpr uint32_t kLoadedModelTable = 0x839478A0;
// Event 0 is active when the event-active word is set and the current event
// number is 0.
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kCurrentEvent = 0x833B7454;
// The pause word of the frame timing block.
constexpr uint32_t kFramePaused = 0x82E2DD3C;

// The caller's lock record of one vertex buffer.
struct VertexBufferLock {
  be<uint32_t> header;  // the platform vertex-buffer header
  be<uint32_t> data;    // CPU address of the data while locked, 0 after an unlock
};
static_assert(sizeof(VertexBufferLock) == 8);

// A vertex-buffer header's data address (+24 without its two low bits) and
// size in bytes (+28, bits 2 to 25).
inline uint32_t vertex_buffer_address(const uint8_t* base, uint32_t header) {
  return guest::load_u32(base, header + 24) & 0xFFFFFFFCu;
}
inline uint32_t vertex_buffer_size(const uint8_t* base, uint32_t header) {
  return guest::load_u32(base, header + 28) & 0x03FFFFFCu;
}

// The steps of the lock: the whole buffer `header` locked with `flags` into
// the record at `record`; unless the lock is exactly read-only (0x10) the
// buffer's pages become read-write.
void lock_vertex_buffer(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t header,
                        uint32_t flags);
// The steps of the unlock: the pages go back to 0x402 when they are
// read-write, the buffer is unlocked and the record's data word cleared.
void release_vertex_buffer(PPCContext& ctx, uint8_t* base, uint32_t record);

inline bool event_zero_active(const uint8_t* base) {
  return guest::load_u32(base, kEventActive) != 0 && guest::load_u32(base, kCurrentEvent) == 0;
}

// A deformer's deleting destructor: its class table stored back into
// `object`, the object freed with the C runtime when bit 0 of `flags` is set;
// r3 = the object.
void destroy_deformer(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t table,
                      uint64_t flags);

// Where a deformer keeps its binding, and how its operations differ.
struct DeformerPolicy {
  uint32_t mesh_a;       // word: object index of mesh A in the model's object table
  uint32_t mesh_b;       // word: object index of mesh B
  uint32_t asset_slot;   // word: slot in the loaded model table
  uint32_t swapped;      // word: set to 1 by every swap
  uint32_t toggle;       // word: the current copy, 0 or 1
  bool skips_none;       // a mesh index of -1 means no mesh
  bool event_gated;      // the swap runs only while event 0 is active
  bool release_by_call;  // the swap releases its lock through the unlock routine
};
extern const DeformerPolicy kClothPolicy;
extern const DeformerPolicy kWobblePolicy;

// The part addresses of mesh `index` of the model in `slot`, in order. A
// mesh that cannot be followed (no model in the slot, an index at or above
// the object count, an empty object or part list) has no parts.
std::vector<uint32_t> mesh_parts(const uint8_t* base, uint32_t slot, uint32_t index);
// The mesh indexes a deformer's operations walk: A, then B, without -1 where
// the policy skips it.
std::vector<uint32_t> bound_meshes(const uint8_t* base, uint32_t object,
                                   const DeformerPolicy& policy);

// Header of the base buffer (copy < 0) or of buffer copy `copy` of the
// stream record `stream` in the model of `slot`.
uint32_t stream_buffer_header(const uint8_t* base, uint32_t slot, uint32_t stream, int copy);

// The swap: flip the toggle, set the swapped flag and point every stream of
// the bound meshes at the new current copy (each locked and released at once,
// which writes the CPU cache back over it).
void swap_streams(PPCContext& ctx, uint8_t* base, uint32_t object, const DeformerPolicy& policy);

// One part of a fill: its source (base buffer) and destination (current copy)
// locked, and what the vertex loop needs.
struct PartFill {
  uint32_t source;       // base buffer data
  uint32_t destination;  // current copy data
  uint32_t count;        // vertices
  uint32_t stride;       // bytes per vertex
};
PartFill begin_part_fill(PPCContext& ctx, uint8_t* base, uint32_t object,
                         const DeformerPolicy& policy, uint32_t part, uint32_t source_record,
                         uint32_t destination_record);
void end_part_fill(PPCContext& ctx, uint8_t* base, uint32_t source_record,
                   uint32_t destination_record);

// The fill: for every part of the bound meshes, every base vertex position
// (x, y, z) goes through `transform(in, out)` and out[0..2] is written over
// the first 12 bytes of the same vertex of the current copy; the rest of each
// vertex is left as it is. The toggle is not changed.
template <typename Transform>
void fill_streams(PPCContext& ctx, uint8_t* base, uint32_t object, const DeformerPolicy& policy,
                  Transform&& transform) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t source_record = frame.local(80), destination_record = frame.local(88);
  const uint32_t slot = guest::load_u32(base, object + policy.asset_slot);
  for (const uint32_t mesh : bound_meshes(base, object, policy)) {
    for (const uint32_t part : mesh_parts(base, slot, mesh)) {
      const PartFill fill =
          begin_part_fill(ctx, base, object, policy, part, source_record, destination_record);
      for (uint32_t i = 0; i < fill.count; ++i) {
        const uint32_t from = fill.source + i * fill.stride,
                       to = fill.destination + i * fill.stride;
        const float in[3] = {guest::load_f32(base, from), guest::load_f32(base, from + 4),
                             guest::load_f32(base, from + 8)};
        float out[3] = {in[0], in[1], in[2]};
        transform(in, out);
        guest::store_f32(base, to, out[0]);
        guest::store_f32(base, to + 4, out[1]);
        guest::store_f32(base, to + 8, out[2]);
      }
      end_part_fill(ctx, base, source_record, destination_record);
    }
  }
}

}  // namespace velra::game::animation_sampling
