// The table of the collision-node kinds: cylinders (kinds 1, 8 and 9, whose
// shape data begins with a CylinderFrame; 8 and 9 differ from 1 in their
// shape field and contact normal), the shapes of kinds 2 and 4 and the plane
// of kind 3.
#include "scene/soft_body/attach_kinds.h"

#include <cstddef>

#include "scene/soft_body/soft_body.h"

namespace velra::game::soft_body {
namespace {

// Turns a node's kind number into a constant record. Collision advance looks one up for each node
// it visits, finds the shape data through shapeOffset, and switches on the forms to compute a
// result itself or call the stored guest address. The records are filled by position, so values
// must keep AttachKindInfo's field order.
constexpr uint32_t kKinds = 10;

// clang-format off
const AttachKindInfo kCylinder1{offsetof(DeformAttach, shapeKind1), true,
                                TriangleTestForm::kGuest, 0x8249A618, 0x8249B750,
                                BoundForm::kGuest, 0x8249B430, 0x8249EE88,
                                NormalForm::kGuest, 0x824A4B18, 0x8249F2A0};
// With kFrames the normal comes from the two CylinderFrame matrices in the shape data, so
// normalKernel stays 0.
const AttachKindInfo kShape2{offsetof(DeformAttach, shapeKind2), false,
                             TriangleTestForm::kGuest, 0x824A17A8, 0x824A2608,
                             BoundForm::kGuest, 0x824A2318, 0x824A43E8,
                             NormalForm::kFrames, 0, 0x8249F870};
// The zero addresses are never called under kPlane; sweep has no form and needs a real address.
const AttachKindInfo kPlane3{offsetof(DeformAttach, shapeKind34), false,
                             TriangleTestForm::kPlane, 0, 0x824A42E8,
                             BoundForm::kPlane, 0, 0x824A4690,
                             NormalForm::kPlane, 0, 0x8249FDA0};
const AttachKindInfo kShape4{offsetof(DeformAttach, shapeKind34), false,
                             TriangleTestForm::kGuest, 0x824A1D60, 0x824A3478,
                             BoundForm::kGuest, 0x824A2490, 0x824A4870,
                             NormalForm::kFrames, 0, 0x824A0400};
// Passing the shape data in r3 lets kind 1's routines serve here despite the different field
// offset.
const AttachKindInfo kCylinder8{offsetof(DeformAttach, shapeKind89), true,
                                 TriangleTestForm::kGuest, 0x8249A618, 0x8249B750,
                                 BoundForm::kGuest, 0x8249B430, 0x8249EE88,
                                 NormalForm::kGuest, 0x824A4D60, 0x824A0980};
// Differs from kind 8 only in frameKernel.
const AttachKindInfo kCylinder9{offsetof(DeformAttach, shapeKind89), true,
                                 TriangleTestForm::kGuest, 0x8249A618, 0x8249B750,
                                 BoundForm::kGuest, 0x8249B430, 0x8249EE88,
                                 NormalForm::kGuest, 0x824A4D60, 0x824A0F40};
// clang-format on

const AttachKindInfo* const kTable[kKinds] = {
    nullptr, &kCylinder1, &kShape2, &kPlane3,    &kShape4,
    nullptr, nullptr,     nullptr,  &kCylinder8, &kCylinder9,
};

}  // namespace

// Kinds 0, 5 to 7 and 10 upwards give nullptr, so callers must check.
const AttachKindInfo* attach_kind(uint32_t kind) { return kind < kKinds ? kTable[kind] : nullptr; }

}  // namespace velra::game::soft_body
