// The horizontal distance test of the ground queries: the squared distance,
// in the XZ plane only, from a point to the point of a triangle taken as
// nearest (0, c0, when the point lies over the triangle), with that point.
#pragma once

#include <cstdint>

#include "scene/soft_body/vector_math.h"

namespace velra::game::scene {

// The test's constants: c0 (0x823E9434), k1 (0x82063DE0), the distance of
// a triangle without XZ area (0x823EBE44) and the y of the shared zero vector.
struct XzConstants {
  float c0, k1, dmax, zero_y;
};

struct XzDistance {
  float d2;
  soft_body::Vec4 q;
};

// The shared zero vector (0x83DC8AA0), stored on first use under bit 0 of its
// guard word (0x83DC8A9C).
soft_body::Vec4 xz_zero_vector(uint8_t* base);

// The test for P = (px, c0, pz, c0) and the triangle a, b, c.
XzDistance xz_distance(const soft_body::Vec4& p, const soft_body::Vec4& a, const soft_body::Vec4& b,
                       const soft_body::Vec4& c, const XzConstants& k);

}  // namespace velra::game::scene
