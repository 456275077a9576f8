// The walk from a model data word to one mesh's groups, shared by the CPU
// mesh writers of the model slot layer: they keep the mesh's work records in
// a local array of 32 and must know beforehand how many the builder writes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "guest.h"
#include "render/model_slots/model_slots.h"

namespace velra::game::model_slots {

// Room of the callers' local arrays, and the size of one MeshWorkRecord.
constexpr uint32_t kMeshWorkRecords = kMeshRecordBudget;
constexpr uint32_t kMeshWorkRecordBytes = kMeshRecordSize;

// True when the work records of mesh m fit into the 32-record local array.
inline bool mesh_fits_work_records(const uint8_t* base, uint32_t model_data, uint32_t mesh) {
  const int64_t n = mesh_record_count(base, model_data, mesh);
  return n >= 0 && n <= kMeshWorkRecords;
}

// The vertex data address a vertex reference names: record (e >> 24) & 0x7F
// of the array, plus the offset in the low 24 bits masked by `offset_mask`.
inline uint32_t work_record_place(const uint8_t* base, uint32_t records, uint32_t e,
                                  uint32_t offset_mask = 0x00FFFFFF) {
  const uint32_t record = records + kMeshWorkRecordBytes * ((e >> 24) & 0x7F);
  return guest::load_u32(base, record + 4) + (e & offset_mask);
}

// Of the `count` records the builder returned, those that lie in the local
// array: only they hold a vertex data address (the rest of the array is old
// stack, and an index past it names no record of the array at all).
inline uint32_t built_work_records(uint32_t count) { return std::min(count, kMeshWorkRecords); }

// True when vertex reference or patch entry e names one of the first `built`
// records of the array.
inline bool names_built_record(uint32_t e, uint32_t built) { return ((e >> 24) & 0x7F) < built; }

// Writes x, y and z of v as three floats to every place of the patch run that
// starts with entry e (record in bits 24-30, even byte offset in bits 1-23);
// while an entry's bit 0 is set the next one is read from `patches` on.
// Returns the patch cursor past the run. An entry naming a record at or past
// `built` is consumed but writes nothing.
uint32_t write_patch_run(uint8_t* base, uint32_t records, uint32_t built, uint32_t e,
                         uint32_t patches, const std::array<float, 4>& v);

// Builds the work records of mesh m of the slot's model data word D into
// `records` (with the slot's current-buffer word); returns their number.
uint32_t build_mesh_work_records(PPCContext& ctx, uint8_t* base, uint32_t records,
                                 uint32_t model_data, uint32_t mesh, uint32_t slot);
// Gives the records back to the buffer pool.
void release_mesh_work_records(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t count);

}  // namespace velra::game::model_slots
