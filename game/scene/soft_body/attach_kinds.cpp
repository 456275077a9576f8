// The table of the collision-node kinds: cylinders (kinds 1, 8 and 9, whose
// shape data begins with a CylinderFrame), the shapes of kinds 2 and 4 and
// the plane of kind 3.
#include "scene/soft_body/attach_kinds.h"

#include <cstddef>

#include "scene/soft_body/soft_body.h"
#include "velra_pch.h"

namespace velra::game::soft_body {
namespace {

constexpr uint32_t kKinds = 10;

const AttachKindInfo kCylinder1{offsetof(DeformAttach, shapeKind1), true, TriangleTestForm::kGuest,
                                sub_8249A618, sub_8249B750};
const AttachKindInfo kShape2{offsetof(DeformAttach, shapeKind2), false, TriangleTestForm::kGuest,
                             sub_824A17A8, sub_824A2608};
const AttachKindInfo kPlane3{offsetof(DeformAttach, shapeKind34), false, TriangleTestForm::kPlane,
                             nullptr, sub_824A42E8};
const AttachKindInfo kShape4{offsetof(DeformAttach, shapeKind34), false, TriangleTestForm::kGuest,
                             sub_824A1D60, sub_824A3478};
const AttachKindInfo kCylinder89{offsetof(DeformAttach, shapeKind89), true,
                                 TriangleTestForm::kGuest, sub_8249A618, sub_8249B750};

const AttachKindInfo* const kTable[kKinds] = {
    nullptr, &kCylinder1, &kShape2, &kPlane3,     &kShape4,
    nullptr, nullptr,     nullptr,  &kCylinder89, &kCylinder89,
};

}  // namespace

const AttachKindInfo* attach_kind(uint32_t kind) { return kind < kKinds ? kTable[kind] : nullptr; }

}  // namespace velra::game::soft_body
