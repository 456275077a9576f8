// The placement records of the game's static placement tables and the
// engine of the three builders that turn a position, three rotation angles
// and (for two of them) a per-axis scale into a transform matrix. The static
// initialisers of the game globals fill each table by calling one builder
// per record; the scene classes that own a table complete it when they load
// (word +88 of the 96-byte records).
//
// Points are row vectors (p' = p M): a point is scaled first, then rotated
// about X, Y and Z, then translated. Every stored vector has the image's
// fourth-component float as its w.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

using guest::be;

// The fourth component of every stored vector (also the off-axis zero of
// the rotation builders) and the factor that turns the callers' angle unit
// into radians.
constexpr uint32_t kPlacementW = 0x823E9434;
constexpr uint32_t kPlacementAngleFactor = 0x823EB8DC;
// The unit float of the image (the carriers' three factors).
constexpr uint32_t kPlacementUnit = 0x82063DE0;

// Position, angles (already in radians) and scale, one vector each.
struct PlacementRecord {
  be<float> position[4];  // +0
  be<float> angles[4];    // +16
  be<float> scale[4];     // +32
};
static_assert(sizeof(PlacementRecord) == 48);

// The matrix holds no translation; the position is only at +64.
struct PlacementMatrixRecord {
  be<float> matrix[16];   // +0
  be<float> position[4];  // +64
};
static_assert(sizeof(PlacementMatrixRecord) == 80);

// The matrix includes the translation. The owner of the table stores the
// address of the array that the tag indexes at +88 when it loads.
struct TaggedPlacementMatrixRecord {
  be<float> matrix[16];   // +0
  be<float> position[4];  // +64
  be<uint32_t> tag;       // +80
  be<uint32_t> flag;      // +84
  be<uint32_t> array;     // +88: not written by the builders
  be<uint32_t> word92;    // +92: not written by the builders
};
static_assert(offsetof(TaggedPlacementMatrixRecord, tag) == 80);
static_assert(sizeof(TaggedPlacementMatrixRecord) == 96);

// One builder of a placement matrix: r3 = record, f1-f3 = position, f4-f6
// = angles about X, Y, Z, f7-f9 = scale where it applies.
struct PlacementMatrixRow {
  bool scaled;    // M starts with diag(f7, f8, f9, 1)
  bool tagged;    // M ends with the translation; tag and flag words follow
  uint32_t tag;   // argument number (r3 = 0) of the tag word
  uint32_t flag;  // argument number of the flag word
  // A swing-rig carrier (SwingRigRecord): the angles about X and Z are the
  // w float as it stands (not scaled), only the yaw f5 is scaled; after the
  // position follow the angle vector (w, f5 unscaled, w, w) at +80, the
  // element index r10 at +96 and the image's unit at +104, +108 and +112.
  bool carrier = false;
};

// M = [S] Rx Ry Rz [T], the rotations from the scene's axis builders called
// X, Y, Z; stores M and the position (and tag and flag); r3 is kept.
void placement_matrix(PPCContext& ctx, uint8_t* base, const PlacementMatrixRow& row);

}  // namespace velra::game::location_scenes
