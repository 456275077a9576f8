// Patched draws of the model layer: a mesh of the slot's model whose vertex
// positions are rewritten every frame from simulated points. The mesh's work
// records are built (one working buffer per draw element), the points are
// mapped into the frame of one matrix of the slot's second set and written
// into the buffers at the places a patch list names, and the records are
// released again. Five routines share that engine; they differ only in where
// the points come from and in what is written per point.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::model_slots {

// Where a patched draw takes its points from, and where it keeps the matrix.
enum class PatchedPoints : uint8_t {
  grid,      // the R x P points of a PointGrid; the matrix in the current matrix
  anchored,  // the points of an AnchoredPointSet; the matrix in a local copy
};

// What a patched draw writes for each point.
enum class PatchedWrite : uint8_t {
  point,             // the transformed point itself
  offsets,           // the transformed point plus each offset of its group
  oriented_offsets,  // the same, each offset turned into a frame along the grid row
};

struct PatchedDraw {
  uint32_t address;  // the guest routine
  PatchedPoints points;
  PatchedWrite write;
};

// The family of patched draws.
inline constexpr PatchedDraw kPatchedDraws[] = {
    {0x82488948, PatchedPoints::grid, PatchedWrite::point},
    {0x82488B30, PatchedPoints::grid, PatchedWrite::offsets},
    {0x82488D88, PatchedPoints::grid, PatchedWrite::oriented_offsets},
    {0x82482E88, PatchedPoints::anchored, PatchedWrite::point},
    {0x82483088, PatchedPoints::anchored, PatchedWrite::offsets},
};

consteval const PatchedDraw& patched_draw(uint32_t address) {
  for (const PatchedDraw& d : kPatchedDraws)
    if (d.address == address) return d;
  throw "not a patched draw";
}

// PointScratch: one transformed grid point per 16-byte vector at the start of
// vector scratch area 0; a grid draw leaves the area's cursor right behind it.
constexpr uint32_t kPointScratch = 0x83358C60;
constexpr uint32_t kPointScratchEnd = kPointScratch + 16 * 720;  // 0x8335B960
constexpr uint32_t kTangentScratchBytes = 16 * 720;              // 0x2D00

// Runs one patched draw for the record at r3 (r4 is not read).
void run_patched_draw(PPCContext& ctx, uint8_t* base, const PatchedDraw& draw);

// The places a patch group is written to: the stack words of a running draw.
struct PatchTarget {
  uint32_t records;  // the 32-record MeshPatchRecord array
  uint32_t cursor;   // the patch cursor word
  uint32_t vector;   // the 16-byte vector handed to the group writer
  uint32_t built;    // the records the builder wrote into the array
};

// Writes the vector at target.vector as one patch group and advances the cursor.
void write_patch_group(PPCContext& ctx, uint8_t* base, const PatchTarget& target);

// The oriented writer of a grid whose points are in PointScratch: tangents
// along the rows, a frame per point, the offsets turned by it and patched.
void write_oriented_offsets(PPCContext& ctx, uint8_t* base, uint32_t grid,
                            const PatchTarget& target);

}  // namespace velra::game::model_slots
