// The collision-node kinds of the soft-body stages as data: where each kind
// keeps its shape data, which routines test a triangle against it and move a
// point out of it (face propagation), and how a segment is tested against a
// group, swept against a leaf and given a contact normal (collision
// advance). Each stage holds one engine that reads this table.
#pragma once

#include <cstdint>

namespace velra::game::soft_body {

// How a kind tests a triangle.
enum class TriangleTestForm : uint8_t {
  kNone,   // never hits
  kGuest,  // the routine in triangleTest
  kPlane,  // the plane test of the shape's planeNormal and planePoint
};

// How a group node of a kind tests a segment (collision advance).
enum class BoundForm : uint8_t {
  kGuest,  // the routine in boundTest
  kPlane,  // either end below the plane (by the contact threshold)
};

// How the contact normal of a kind is formed (collision advance).
enum class NormalForm : uint8_t {
  kGuest,   // the routine in normalKernel writes it
  kFrames,  // the point taken into the shape's local frame and back, negated
  kPlane,   // the plane normal, negated
};

struct AttachKindInfo {
  uint32_t shapeOffset;  // the DeformAttach field that holds the shape data
  bool shapeInR3;        // the routines take the shape data in r3 (else the node)
  TriangleTestForm triangleTestForm;
  // Guest routines, reached through the function table (0 = none).
  uint32_t triangleTest;   // r3 = shape or node, r4 = DeformTriangle; r3 = hit
  uint32_t contactKernel;  // r3 = shape or node, r4 = point to move, r5, r6 = the other two
  BoundForm boundForm;
  uint32_t boundTest;  // r3 = shape or node, v1, v2 = the segment; r3 = may touch
  uint32_t sweep;      // r3 = shape or node, r4 = contact vector, v1, v2; r3 = hit
  NormalForm normalForm;
  uint32_t normalKernel;  // r3 = result vector, r4 = the node, v1 = the surface point
  // r3 = the node, r4 = palette or 0, the instance matrix by value from r5:
  // places the kind's frame block for the pose (0 = none).
  uint32_t frameKernel = 0;
};

// The entry of a node kind, or nullptr for a kind no stage handles.
const AttachKindInfo* attach_kind(uint32_t kind);

}  // namespace velra::game::soft_body
