// CreatureLocation: the populated location with 72 props, an instance set of
// 39 animated items, a composite model of six parts, 13 ground creatures that
// wander and shy away from the tracked point, texture flipbooks, drifting
// parameters, a deformable model instance and an off-screen effect. Several
// methods change what they do while scripted scenes 111, 124 and 217 play.
//
// The records of the location are static data of the image at fixed guest
// addresses; the methods read them there.
#pragma once

#include <array>
#include <cstdint>

#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::location_scenes::creature_location {

using guest::be;

// ---- The location object's own fields (LocationSceneObject beyond the common ones) ----
constexpr uint32_t kObjectLocationCode = 32;  // compared with kTimingLocationCode
constexpr uint32_t kObjectSlot = 36;
constexpr uint32_t kObjectResources = 40;
constexpr uint32_t kObjectFrameCounter = 44;
constexpr uint32_t kObjectSwapList = 48;
constexpr uint32_t kObjectDrawParameter = 76;  // float
constexpr uint32_t kObjectEffect = 80;         // render resource record of the off-screen effect
constexpr uint32_t kObjectInstance = 176;      // deformable model instance handle, negative: none
constexpr uint32_t kObjectInstanceToggle = 180;

// ---- Static records ----
constexpr uint32_t kProps = 0x82E4890C;  // 72 props of 40 bytes
constexpr uint32_t kPropCount = 72;
constexpr uint32_t kPropSize = 40;
constexpr uint32_t kDrawSettings = 0x82E49450;  // 12 entries of 12 bytes
constexpr uint32_t kDrawSettingCount = 12;
constexpr uint32_t kSpecialDraws = 0x82E494E0;  // 14 entries of 16 bytes
constexpr uint32_t kSpecialDrawCount = 14;
constexpr uint32_t kDrawExclusions = 0x82B79CC8;  // 45 prop indices
constexpr uint32_t kDrawExclusionCount = 45;
constexpr uint32_t kPropPairs = 0x82E49720;  // two {prop index, value}
constexpr uint32_t kElementRecord = 0x82E49730;
constexpr uint32_t kElements = 0x82E4A5C0;          // 2 elements of 176 bytes
constexpr uint32_t kInstanceSet = 0x82E49810;       // 39 animated items
constexpr uint32_t kComposite = 0x82E49890;         // evaluated model of six parts
constexpr uint32_t kCompositePhase = 0x82E498AC;    // float, +28
constexpr uint32_t kCompositePhaseOn = 0x82E498C0;  // +48
constexpr uint32_t kMeshTextures = 0x82E49A00;      // 3 entries of 24 bytes
constexpr uint32_t kScene111Model = 0x82E49A50;     // asset 778
constexpr uint32_t kScene124ModelA = 0x82E49BA0;
constexpr uint32_t kScene124ModelB = 0x82E49CF0;
constexpr uint32_t kScene217Model = 0x82E49F70;      // asset 788
constexpr uint32_t kCharacterTextures = 0x82E4A0C0;  // 10 entries {course choice, element}
constexpr uint32_t kFlipbooks = 0x82B7A330;          // 7 TextureFrameAnimRecords
constexpr uint32_t kFlipbookCount = 7;
constexpr uint32_t kDrifts = 0x82B7A410;  // 6 drifting parameter records of 48 bytes
constexpr uint32_t kDriftCount = 6;
constexpr uint32_t kDriftSize = 48;
constexpr uint32_t kAmbientSounds = 0x82B7A7FC;  // three event numbers
constexpr uint32_t kCreatures = 0x83C7AB60;      // 13 creature records
constexpr uint32_t kCreatureCount = 13;
constexpr uint32_t kCreatureSize = 368;
constexpr uint32_t kInstanceParameters = 0x83C7AB20;  // 64 bytes fed to the instance
constexpr uint32_t kSharedParameters = 0x8398A4E0;    // their source
constexpr uint32_t kAnimationHolder = 0x83C7BE10;
constexpr uint32_t kDrawState = 0x83C4502C;
constexpr uint32_t kTextureCycle = 0x834BE5D8;  // 40 element addresses
constexpr uint32_t kTextureCycleStep = 0x83985EA0;
constexpr uint32_t kScene217WarmedUp = 0x83985F14;
constexpr uint32_t kScene217Companion = 0x83C762F4;

// ---- State read from outside ----
constexpr uint32_t kPauseWord = 0x82E2DD3C;
constexpr uint32_t kFrameDelta = 0x82E2DD44;
constexpr uint32_t kTimingLocationCode = 0x82E2DDD0;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kSceneByte = 0x833B4C68;    // 1 while a scripted scene plays
constexpr uint32_t kSceneNumber = 0x833B4C6E;  // halfword
constexpr uint32_t kSceneStage = 0x833B4C7C;
constexpr uint32_t kSceneClock = 0x833B4C84;  // float
constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kSlotByte = 0x833B745F;
constexpr uint32_t kLocationCodes = 0x833B851C;  // + slot
constexpr uint32_t kFrameStep = 0x833B84CC;      // float
constexpr uint32_t kMatrixBlock = 0x833B5310;
constexpr uint32_t kTrackedPoint = 0x833B5700;  // translation of matrix 15
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kSharedResourceHandle = 0x839850C4;
constexpr uint32_t kModelInstances = 0x83C0B740;  // 128-byte records
constexpr uint32_t kModelInstanceSize = 128;

// Image constants.
constexpr uint32_t kZero = 0x823E9434;  // 0.0
constexpr uint32_t kUnit = 0x82063DE0;  // 1.0

// ---- Creature record (368 bytes) ----
constexpr uint32_t kCreaturePosition = 0;
constexpr uint32_t kCreatureHeading = 16;
constexpr uint32_t kCreatureMatrix = 32;
constexpr uint32_t kCreatureProps = 96;
constexpr uint32_t kCreatureFrame = 100;
constexpr uint32_t kCreatureRow = 104;
constexpr uint32_t kCreatureRowCount = 108;
constexpr uint32_t kCreatureRows = 112;
constexpr uint32_t kBehaviourRowSize = 32;
constexpr uint32_t kFlightRow = 6;

// A behaviour row.
struct BehaviourRow {
  be<uint32_t> frames;       // +0: 32-bit frame values
  be<uint32_t> frame_count;  // +4
  be<float> timer;           // +8
  be<uint32_t> step;         // +12: guest address of the row's step function
  be<int32_t> min_duration;  // +16
  be<int32_t> max_duration;  // +20
  be<uint32_t> duration;     // +24
  be<float> time_in_row;     // +28
};
static_assert(sizeof(BehaviourRow) == 32);

inline uint32_t creature(uint32_t i) { return kCreatures + kCreatureSize * i; }
inline uint32_t behaviour_row(uint32_t record, uint32_t r) {
  return record + kCreatureRows + kBehaviourRowSize * r;
}

inline bool paused(const uint8_t* base) { return guest::load_u32(base, kPauseWord) != 0; }
inline bool scene_plays(const uint8_t* base) { return guest::load_u8(base, kSceneByte) == 1; }
inline bool scene_number_plays(const uint8_t* base, uint16_t number) {
  return scene_plays(base) && guest::load_u16(base, kSceneNumber) == number;
}

// The four floats of a guest vector.
inline std::array<float, 4> load_vector(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}

// The camera condition of the draws and the camera preset: the byte
// 0x82E54009 is 4, track slot 6 of the timeline player is active and the
// word 0x839BC4BC is 6.
bool camera_condition(const uint8_t* base);

// Binds the scene-217 model's instance: when the model is bound to its
// asset, the instance h of asset 788's sound-manager slot (slot + 12) takes
// the companion record, the model's resource and the matrix block, and then
// the 64 bytes at 0x833B7340 as its placement. Returns h, or false (nothing
// done) when the model is not bound.
bool bind_scene217_instance(PPCContext& ctx, uint8_t* base, int32_t& handle);

// The instance record of handle h (h not negative).
inline uint32_t model_instance(int32_t handle) {
  return kModelInstances + kModelInstanceSize * static_cast<uint32_t>(handle);
}

}  // namespace velra::game::location_scenes::creature_location
