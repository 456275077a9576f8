// Byte offsets of the craft record fields that the physics substep and the
// post-step pass work on: the force, torque and drift terms the per-update
// preparation and the pose step leave, the contact result block of a
// substep, the per-update contact accumulators and the reaction events.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft::step_fields {

// ---- CraftPhysics ----
constexpr uint32_t kRacerIndex = 0;
constexpr uint32_t kStateCopy = 8;
constexpr uint32_t kTotalForce = 48;
// The substep stores this vector twice, first the full force and at the end the length-limited
// one, so only a read after the substep gets the value under the limit.
constexpr uint32_t kThrustForce = 64;
constexpr uint32_t kRotationTerm = 80;
constexpr uint32_t kTorqueTerm96 = 96;
constexpr uint32_t kWaveForce = 112;
// Four 16-byte vectors back to back: index 3 is at 176 and ends at 192, where kDrift192 begins.
constexpr uint32_t kForceTerms128[4] = {128, 144, 160, 176};
constexpr uint32_t kDrift192 = 192;
constexpr uint32_t kAxisTerm224 = 224;
constexpr uint32_t kDrift240 = 240;
constexpr uint32_t kAxisTerm256 = 256;
constexpr uint32_t kDriftSum = 272;
constexpr uint32_t kGravity = 288;
constexpr uint32_t kTorqueTerm336 = 336;
constexpr uint32_t kDriveTorque = 352;
constexpr uint32_t kTorqueTerm368 = 368;
constexpr uint32_t kContactSum = 384;
// Contact result block of a substep (272 bytes).
constexpr uint32_t kContactBlock = 592;
// The block spans 592 to 863, so the offsets down to kContactCount (856) lie inside it, yet they
// count from the craft record: kContactTorque is 592 + 16.
constexpr uint32_t kContactBlockSize = 272;
constexpr uint32_t kContactForceY = 596;
constexpr uint32_t kContactTorque = 608;
constexpr uint32_t kCorrection = 688;
constexpr uint32_t kContactVector = 704;
constexpr uint32_t kContactDirection = 752;
constexpr uint32_t kBits804 = 804;
constexpr uint32_t kBits808 = 808;
constexpr uint32_t kBits812 = 812;
constexpr uint32_t kContactValue = 828;
constexpr uint32_t kBits840 = 840;
constexpr uint32_t kBits844 = 844;
constexpr uint32_t kBits848 = 848;
constexpr uint32_t kBits852 = 852;
constexpr uint32_t kContactCount = 856;
// Positions and per-update results.
constexpr uint32_t kUpdateStart = 1040;
constexpr uint32_t kOverrideOrientation = 1104;
constexpr uint32_t kUnitContact = 1120;
constexpr uint32_t kContactMinimum = 1136;
constexpr uint32_t kEventNoseIn = 1140;
constexpr uint32_t kEventSlowImpact = 1144;
constexpr uint32_t kEventImpact = 1148;
constexpr uint32_t kEventHighLanding = 1152;
constexpr uint32_t kEventContactMode1 = 1156;
constexpr uint32_t kEventLowLanding = 1160;
// Only 12 bytes belong to this vector: a four-lane store would run over kContactSubsteps at 1180.
constexpr uint32_t kEventDirection = 1168;
constexpr uint32_t kContactSubsteps = 1180;
constexpr uint32_t kImpactDirection = 1184;
constexpr uint32_t kSurfaceContact = 1192;
// pose_frames sets bit 0 here after it has written kOverrideOrientation.
constexpr uint32_t kOverrideFlag = 1196;
constexpr uint32_t kDriveFactor = 1236;
constexpr uint32_t kCountdown = 1276;
constexpr uint32_t kVelocityDirection = 1456;
// This is row 3 of the body matrix at 1472, the translation that the transform update rebuilds
// from the rigid body.
constexpr uint32_t kReferencePosition = 1520;  // x, y (+1524), z (+1528)
// Lane y of the wrapped base angles at 1600. The surface probe hands it back to the transform
// update as the heading reference. The kHeading of craft_transform.cpp is a different field, at
// 1732.
constexpr uint32_t kHeading = 1604;
constexpr uint32_t kPreviousHull = 1652;
// This and the next two vectors lie in the 96-byte command copy at 1696, which the craft step
// overwrites whole from the racer's command block.
constexpr uint32_t kExternalForce = 1744;
constexpr uint32_t kExternalDrift = 1760;
constexpr uint32_t kAngularVelocity = 1776;
// Start of the state block. The craft step publishes the 736 bytes from here to the record's end
// (1792 + 736 = 2528), so a field's offset in the published copy is its offset here less 1792.
constexpr uint32_t kActive = 1792;
constexpr uint32_t kAccum1804 = 1804;
constexpr uint32_t kAccum1808 = 1808;
constexpr uint32_t kAccum1812 = 1812;
constexpr uint32_t kAccum1816 = 1816;
constexpr uint32_t kAccum1820 = 1820;
constexpr uint32_t kAccum1824 = 1824;
constexpr uint32_t kAccum1828 = 1828;
constexpr uint32_t kAccum1832 = 1832;
constexpr uint32_t kImpactAngle = 1844;
constexpr uint32_t kHorizontalSpeed = 1852;
constexpr uint32_t kPreviousSpeed = 1860;
constexpr uint32_t kScaledSpeed = 1864;
constexpr uint32_t kDistance = 1868;
constexpr uint32_t kTotalDistance = 1872;
// Lane y of the estimate at 1888, which the surface probe forms from the body's travel since the
// substep began.
constexpr uint32_t kVelocityEstimateY = 1892;
constexpr uint32_t kAngles = 1936;
// Row 2 of the world matrix at 1952 (1952 + 2 * 16).
constexpr uint32_t kForward = 1984;
constexpr uint32_t kBody = 2144;
constexpr uint32_t kHullBlock = 2400;
constexpr uint32_t kHullForce = 2400;
constexpr uint32_t kHullRotation = 2416;
constexpr uint32_t kHullDrive = 2432;
constexpr uint32_t kHullValue = 2508;
constexpr uint32_t kHullWord = 2512;
constexpr uint32_t kCraftSize = 2528;

// These checks stop the build when a listed field moves in the structure; offsets without a check
// must be compared by hand.
static_assert(kThrustForce == offsetof(CraftPhysics, thrust_force));
static_assert(kContactSum == offsetof(CraftPhysics, sample_sum));
static_assert(kUpdateStart == offsetof(CraftPhysics, frame_start_pos));
static_assert(kOverrideOrientation == offsetof(CraftPhysics, pose_rotation));
static_assert(kUnitContact == offsetof(CraftPhysics, contact_direction));
static_assert(kContactSubsteps == offsetof(CraftPhysics, contact_substeps));
static_assert(kImpactDirection == offsetof(CraftPhysics, impact_direction));
static_assert(kSurfaceContact == offsetof(CraftPhysics, surface_contact));
static_assert(kOverrideFlag == offsetof(CraftPhysics, pose_flags));
static_assert(kCountdown == offsetof(CraftPhysics, frame_countdown));
static_assert(kVelocityDirection == offsetof(CraftPhysics, velocity_dir));
static_assert(kActive == offsetof(CraftPhysics, state_block));
static_assert(kHorizontalSpeed == kActive + offsetof(JetRig, horizontal_speed));

// ---- RigidBody ----
constexpr uint32_t kBodyPosition = 32;
constexpr uint32_t kBodyVelocity = 48;
constexpr uint32_t kBodyVelocityY = 52;
constexpr uint32_t kBodyOrientation = 64;
// Same place as the spin, which both placement routines clear together with the velocity.
constexpr uint32_t kBodyAxis = 80;
static_assert(kBodyPosition == offsetof(RigidBody, position) &&
              kBodyOrientation == offsetof(RigidBody, orientation) &&
              kBodyAxis == offsetof(RigidBody, spin));

// JetRig +60 of the published copy: the speed value the wave test reads.
constexpr uint32_t kRigSpeed = offsetof(JetRig, horizontal_speed);

}  // namespace velra::game::watercraft::step_fields
