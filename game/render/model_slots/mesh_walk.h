// The walk from a model data word to one mesh's groups, shared by the CPU
// mesh writers of the model slot layer: they keep the mesh's work records in
// a local array of 32 and must know beforehand how many the builder writes.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

constexpr uint32_t kMeshWorkRecords = 32;      // room of the callers' local arrays
constexpr uint32_t kMeshWorkRecordBytes = 40;  // MeshWorkRecord

// The number of work records the groups of mesh m of the model data D hold
// (the sum of every group's word +4), or -1 when the model has no mesh m.
inline int64_t mesh_record_count(const uint8_t* base, uint32_t model_data, uint32_t mesh) {
  const uint32_t header = guest::load_u32(base, guest::load_u32(base, model_data));
  const uint32_t table = header + guest::load_u32(base, header + 36);
  if (mesh >= guest::load_u32(base, table + 32)) return -1;
  const uint32_t entry = guest::load_u32(base, guest::load_u32(base, table + 44) + 4 * mesh);
  const uint32_t groups = guest::load_u32(base, entry + 40);
  const uint32_t count = guest::load_u32(base, groups + 20);
  const uint32_t list = guest::load_u32(base, groups + 32);
  int64_t sum = 0;
  for (uint32_t j = 0; j < count; ++j)
    sum += guest::load_u32(base, guest::load_u32(base, list + 4 * j) + 4);
  return sum;
}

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

// Builds the work records of mesh m of the slot's model data word D into
// `records` (with the slot's current-buffer word); returns their number.
uint32_t build_mesh_work_records(PPCContext& ctx, uint8_t* base, uint32_t records,
                                 uint32_t model_data, uint32_t mesh, uint32_t slot);
// Gives the records back to the buffer pool.
void release_mesh_work_records(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t count);

}  // namespace velra::game::model_slots
