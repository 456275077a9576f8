// JointedRigScene: the location scene of 154 props with nine animated model
// records, an 18-part jointed model, a deformed model instance, an instance
// set of 39 items and a model that animates only while scripted scene 144
// plays. Its records are static data of the image at fixed guest addresses.
#pragma once

#include <cstdint>

namespace velra::game::location_scenes::jointed_rig_scene {

// ---- Static records ----
constexpr uint32_t kProps = 0x82E4C270;  // 154 props of 40 bytes
constexpr uint32_t kPropCount = 154;
constexpr uint32_t kPropSize = 40;
constexpr uint32_t kEntrySet = 0x82E4DC00;
constexpr uint32_t kEntrySetElements = 0x82E4DA80;  // two 176-byte elements
constexpr uint32_t kPropPairs = 0x82E4DBE0;         // four {prop index, value}
constexpr uint32_t kInstanceSet = 0x82E4E0A0;
constexpr uint32_t kFirstTrack = 0x82E4E0C0;
constexpr uint32_t kFirstTrackTime = 0x82E4E0DC;
constexpr uint32_t kPartTable = 0x82E4E0E0;
constexpr uint32_t kComposite = 0x82E4E140;
constexpr uint32_t kJointBlock = 0x82E4EE80;
constexpr uint32_t kRigParts = 0x82E4F5C0;  // 18 parts of 40 bytes, kJointBlock + 0x740
constexpr uint32_t kRigPartCount = 18;
constexpr uint32_t kSequenceModel = 0x82E4F8A0;  // asset 787, animated in sequence 144
constexpr uint32_t kSequenceModelAsset = 787;
constexpr uint32_t kSequenceCompanion = 0x83C82A94;
constexpr uint32_t kPhaseTable = 0x82B78B40;  // 16 records of 32 bytes: +4 period, +28 phase
constexpr uint32_t kPhaseCount = 16;
constexpr uint32_t kFadeRecords = 0x82B78D40;  // six 48-byte records
constexpr uint32_t kFadeCount = 6;
constexpr uint32_t kAnimationHolder = 0x83C87240;
constexpr uint32_t kDeformationMatrices = 0x83C83510;

// ---- Routines of the class reached by address ----
constexpr uint32_t kFadeTest = 0x8261F4A8;  // r3 = 1: the fades hold their base
constexpr uint32_t kSequence144Test = 0x8261BB20;

// ---- State read from outside ----
constexpr uint32_t kSequenceState = 0x833B4C68;  // +0 state byte, +6 number, +20 step counter
constexpr uint32_t kSequenceFrame = 0x833B4C84;  // float
constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kSlotByte = 0x833B745F;
constexpr uint32_t kLocationCodes = 0x833B851C;
constexpr uint32_t kTimingLocationCode = 0x82E2DDD0;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kSharedResourceHandle = 0x839850C4;
constexpr uint32_t kModelInstances = 0x83C0B740;  // 128-byte records
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;

inline uint32_t model_instance(int32_t handle) {
  return kModelInstances + 128 * static_cast<uint32_t>(handle);
}

}  // namespace velra::game::location_scenes::jointed_rig_scene
