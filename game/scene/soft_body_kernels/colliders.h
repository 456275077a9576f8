// The colliders of a deformation set: the DeformAttach record (soft_body.h)
// read by kind, and the 320-byte frame block each collider owns, which the
// frame kernels keep in step with the pose and the contact kernels read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/soft_body/soft_body.h"

namespace velra::game::soft_body {

// Fields of a DeformAttach whose meaning depends on the kind (bone space).
constexpr uint32_t kColliderVectorB = offsetof(DeformAttach, pointB);  // +48
constexpr uint32_t kColliderVectorA = 64;   // 1, 3, 4, 8, 9 (kind 1: w = radius)
constexpr uint32_t kColliderVectorC = 80;   // 1, 8: up; 9: second end point
constexpr uint32_t kColliderScales = 96;    // 8: f32 scales of local x, y, z
constexpr uint32_t kColliderBone2 = 96;     // 9: s32 second bone, negative = none
constexpr uint32_t kColliderRadius9 = 100;  // 9: f32 radius

// Constants of the game image the collider frames read.
constexpr uint32_t kCapsuleFraction = 0x820BD90C;  // origin and y scale of kinds 1, 9
constexpr uint32_t kPlaneAxisSwitch = 0x82194838;  // bound of the plane's reference switch
constexpr uint32_t kCoreBottom = 0x8228B9B0;       // local y of a capsule core's bottom

// The frame block: the current pair (local-to-world, world-to-local), the
// pair of the previous computation and the motion matrix (previous
// world-to-local x current local-to-world).
struct ColliderFrame {
  CylinderFrame current;   // +0
  CylinderFrame previous;  // +128
  be<float> motion[16];    // +256
};
static_assert(sizeof(ColliderFrame) == kAttachWorkBytes);
static_assert(offsetof(ColliderFrame, previous) == 128 &&
              offsetof(ColliderFrame, motion) == kShapeMotionMatrix);
constexpr uint32_t kFrameLocalToWorld = offsetof(CylinderFrame, outerFromLocal);
constexpr uint32_t kFrameWorldToLocal = offsetof(CylinderFrame, localFromOuter);
constexpr uint32_t kFramePrevious = offsetof(ColliderFrame, previous);

}  // namespace velra::game::soft_body
