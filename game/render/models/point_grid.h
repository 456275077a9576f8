// Point grids of a model slot (208 bytes each, at +0xB6E0, count in slot byte
// +11): rows of points linked to their neighbours in the row and across
// rows, hanging from bones, simulated every frame and drawn through a patch
// list. All fields are big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

constexpr uint32_t kGridRowLimit = 30, kGridColumnLimit = 24;
constexpr uint32_t kGridPointLimit = 720;  // scratch vectors of one grid

// PointGrid flag word (+12); the other bits belong to the draws.
constexpr uint32_t kGridEdgeColliders = 0x4;
constexpr uint32_t kGridRigidLinks = 0x10;
constexpr uint32_t kGridOffsets = 0x80;
constexpr uint32_t kGridOrientedOffsets = 0x100;
constexpr uint16_t kGridUnused = 0x00FF;  // mesh word of a record not in use

// Point kinds by the float at GridPoint +32.
constexpr uint32_t kGridFixedMarker = 0x823EBBB0;
constexpr uint32_t kGridFollowMarker = 0x823EBBB4;
constexpr uint32_t kGridBoneMarker = 0x823EBBB8;

struct PointGrid {
  uint8_t kind;            // 0 = closed band, else open sheet; 1 allows the edge colliders
  uint8_t axis;            // row push axis of the set-up: 0 x, 1 y, other values z
  uint8_t matrix_index;    // base bone
  uint8_t matrix_draw;     // 0 = no matrix draw
  be<uint16_t> mesh_word;  // bits 0-10: mesh index
  uint8_t rows;
  uint8_t cols;
  uint8_t value8;  // a description's 0xFF: rows / 2 for kind 1, else 0
  uint8_t unused9[3];
  be<uint32_t> flags;
  be<float> link_length;  // default
  be<float> gravity;
  be<float> correction_gain;
  be<float> retention;
  be<float> push_radius;
  be<float> push_height;
  be<float> push_decay;  // of the per-row push entries
  be<float> value44;
  be<float> force_gain;
  be<float> value52;
  uint8_t unused56[16];
  be<uint32_t> grid_rows;       // rows GridRow
  be<uint32_t> column_lengths;  // cols floats: link length between rows at point k
  be<uint32_t> bone_sources;    // 16-byte items, one per row
  be<uint32_t> patch_list;      // 0 = not drawn
  be<uint32_t> colliders;       // 28-byte collider entries, 0 = none
  be<uint32_t> extra_list;      // for the extra-list draw, 0 = none
  be<uint32_t> word96;
  be<uint32_t> word100;
  be<uint32_t> offset_list;  // 0 = no offsets
  be<uint32_t> point_specs;  // GridPointSpec list
  be<uint32_t> points;       // rows x cols GridPoint, row after row
  uint8_t unused116[4];
  be<uint32_t> push_list;  // GridPushEntry list, 0 = none
  be<uint32_t> owner;      // the ModelSlot
  be<uint32_t> model_index;
  uint8_t unused132[76];
};
static_assert(sizeof(PointGrid) == 208);
static_assert(offsetof(PointGrid, flags) == 12);
static_assert(offsetof(PointGrid, force_gain) == 48);
static_assert(offsetof(PointGrid, grid_rows) == 72);
static_assert(offsetof(PointGrid, bone_sources) == 80);
static_assert(offsetof(PointGrid, patch_list) == 84);
static_assert(offsetof(PointGrid, colliders) == 88);
static_assert(offsetof(PointGrid, offset_list) == 104);
static_assert(offsetof(PointGrid, point_specs) == 108);
static_assert(offsetof(PointGrid, points) == 112);
static_assert(offsetof(PointGrid, push_list) == 120);
static_assert(offsetof(PointGrid, owner) == 124);

struct GridRow {      // 32 bytes
  be<float> push[3];  // row push vector in the base bone's space
  uint8_t unused12[4];
  be<int32_t> angle;  // turn units
  be<uint32_t> first_point;
  be<float> link_length;  // between neighbours of the row
  uint8_t unused28[4];
};
static_assert(sizeof(GridRow) == 32);

struct GridPoint {  // 64 bytes, 16-byte aligned
  be<float> position[4];
  uint8_t unused16[16];
  be<float> velocity[4];  // the float at +32 is also the kind marker
  be<float> previous[4];
};
static_assert(sizeof(GridPoint) == 64);
// Bone points keep their bone in the byte at +36, bone and follow points the
// address of their source vector in the word at +40.
constexpr uint32_t kGridPointBone = 36, kGridPointSource = 40;

struct GridPushEntry {  // 28 bytes; ends at byte +0 = 0xFF
  uint8_t bone;
  int8_t stride;  // points between pushed points
  uint8_t count;
  uint8_t unused3;
  be<uint32_t> first_point;
  be<float> push[4];  // in the bone's space; +20 filled by the set-up
  be<float> decay;
};
static_assert(sizeof(GridPushEntry) == 28);

struct GridPointSpec {  // 16 bytes; ends at byte +0 = 0xFF
  uint8_t kind;         // 0 bone points, 1 follow points, 3 fixed points
  uint8_t row, column;
  int8_t step;         // 127 one row down, -128 one row up, else that many points
  be<uint16_t> value;  // kind 0: bone in the low byte; kind 1: grid offset in records
  uint8_t follow_row, follow_column;
  uint8_t count;
  uint8_t unused9[3];
  be<uint32_t> sources;  // kind 0: n items 16 bytes apart
};
static_assert(sizeof(GridPointSpec) == 16);

}  // namespace velra::game::model_slots
