// The words of the location scene objects, the scene stage block and the
// scene switches that the location dispatch, begin and end routines and the
// switch evaluation use.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::game::scene {

// Scene stage block words, by offset from the block.
constexpr uint32_t kStageDrawPending = 12;
constexpr uint32_t kStageShown = 16;
constexpr uint32_t kStageTwoSlots = 20;
constexpr uint32_t kStageMinigame = 32;
constexpr uint32_t kStageCleared36 = 36;
constexpr uint32_t kStagePaused = 44;
constexpr uint32_t kStageFrameCounterSeen = 60;
constexpr uint32_t kStageSlotCopy = 64;
constexpr uint32_t kStageLocationCopy = 68;
constexpr uint32_t kStageBeginVectorA = 80;
constexpr uint32_t kStageBeginVectorB = 96;
constexpr uint32_t kStageBeginScalar = 112;
constexpr uint32_t kStageSecondLocation = 192;
constexpr uint32_t kStageItems = 212;

constexpr uint32_t kSlotDataWords = 0x839478A0;  // loaded data of slot s at +4s
constexpr uint32_t kCommonLocationData = 0x839478A8;
constexpr uint32_t kAnimatedObject = 0x839850A4;

// Words of a location scene object kept by the scene stages.
constexpr uint32_t kSceneObjectCleared = 12;  // +12, +16, +20
constexpr uint32_t kSceneObjectCode = 32;
constexpr uint32_t kSceneObjectSlot = 36;
constexpr uint32_t kSceneObjectData = 40;
constexpr uint32_t kSceneObjectFrames = 44;

// Methods of a location scene class, by word of the class table.
constexpr uint32_t kSceneBegun = 3;      // +12
constexpr uint32_t kSceneFrame = 4;      // +16
constexpr uint32_t kSceneLate = 5;       // +20
constexpr uint32_t kSceneEnd = 12;       // +48
constexpr uint32_t kSceneMinigame = 14;  // +56
constexpr uint32_t kSceneShow = 16;      // +64
constexpr uint32_t kScenePrepare = 24;   // +96

// The scene switches: switch n (1 to 32) is bit n - 1 of the mask.
constexpr uint32_t kSceneSwitchDefault = 1;  // switch 1 on
constexpr uint32_t kSceneControlObject = 0x82E2DB50;
constexpr uint32_t kSceneSwitchList = 0x82E2DBD0;
constexpr uint32_t kSwitchListCount = 4;  // s32
constexpr uint32_t kSwitchListVertices = 8;
constexpr uint32_t kSwitchListEntries = 12;
constexpr uint32_t kSwitchEntryBytes = 12;
constexpr uint32_t kSwitchEntryPrimaryValue = 6;
constexpr uint32_t kSwitchEntryAlternateValue = 7;
constexpr uint32_t kSwitchEntryPrimarySwitch = 9;
constexpr uint32_t kSwitchEntryAlternateSwitch = 10;
constexpr uint32_t kSwitchEntrySelected = 11;

}  // namespace velra::game::scene

namespace velra::game::scene {

// The ambient sound events by location code (-1 = none), the stream records
// whose entries of asset group 5 carry the ambient sounds, and the sound
// manager they play on.
constexpr uint32_t kAmbientSounds = 0x82B82E58;
constexpr uint32_t kStreamRecords = 0x839472D8 + 388;  // 24 bytes each
constexpr uint32_t kStreamRecordBytes = 24;
constexpr uint32_t kStreamState = 3;       // u8, 5 = data present
constexpr uint32_t kStreamIdentifier = 8;  // u16
constexpr uint8_t kStreamPresent = 5;
constexpr uint32_t kAmbientAssetGroup = 5;
constexpr uint32_t kSoundManagerPointer = 0x83986698;

// The late scene stage: r3 = scene stage block.
void late_scene_stage(PPCContext& ctx, uint8_t* base);

// Material slot `slot` of part `part` of mesh `mesh` of the model loaded for a
// location scene object (through its word +40), 0 when nothing is loaded, an
// index is out of range or the part has no slots.
uint32_t model_material_slot(const uint8_t* base, uint32_t object, uint32_t mesh, uint32_t part,
                             uint32_t slot);

}  // namespace velra::game::scene
