// The collision-node kinds of the soft-body stages as data: where each kind
// keeps its shape data and which routines test a triangle against it and
// move a point out of it. The stages hold one engine that reads this table.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::soft_body {

// How a kind tests a triangle.
enum class TriangleTestForm : uint8_t {
  kNone,   // never hits
  kGuest,  // the routine in triangleTest
  kPlane,  // the plane test of the shape's planeNormal and planePoint
};

struct AttachKindInfo {
  uint32_t shapeOffset;  // the DeformAttach field that holds the shape data
  bool shapeInR3;        // the routines take the shape data in r3 (else the node)
  TriangleTestForm triangleTestForm;
  PPCFunc* triangleTest;   // r3 = shape or node, r4 = DeformTriangle; r3 = hit
  PPCFunc* contactKernel;  // r3 = shape or node, r4 = point to move, r5, r6 = the other two
};

// The entry of a node kind, or nullptr for a kind no stage handles.
const AttachKindInfo* attach_kind(uint32_t kind);

}  // namespace velra::game::soft_body
