// The scene stage block's words that the scene frame stage reads and writes,
// the globals it follows and the location scene object words it sets when it
// prepares the other slot.
#pragma once

#include <cstdint>

namespace velra::game::scene::frame_stage {

// SceneStageBlock offsets.
constexpr uint32_t kBegunLocation = 0;  // s32, code of the location last begun
constexpr uint32_t kBegunSlot = 4;
constexpr uint32_t kCameraSlotCopy = 8;
constexpr uint32_t kSceneShown = 16;
constexpr uint32_t kSecondLocationFlag = 20;
constexpr uint32_t kReloadRequest = 24;
constexpr uint32_t kPrepareRequest = 28;
constexpr uint32_t kMinigameFlag = 32;
constexpr uint32_t kClearedWord = 36;
constexpr uint32_t kPauseCopy = 44;
constexpr uint32_t kRenderStateFlag = 48;
constexpr uint32_t kTimeStep = 52;  // f32
constexpr uint32_t kRecordedTimeCounter = 60;
constexpr uint32_t kCaptureDone = 188;
constexpr uint32_t kSecondLocationCode = 192;  // s32
constexpr uint32_t kSecondLocationSlot = 196;

// LocationSceneObject words set when a slot is prepared.
constexpr uint32_t kObjectLocation = 32;
constexpr uint32_t kObjectSlot = 36;
constexpr uint32_t kObjectData = 40;
constexpr uint32_t kObjectFrameCounter = 44;

// Globals.
constexpr uint32_t kSceneShownByte = 0x833B8514;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kTimeCounter = 0x833B8DE4;
constexpr uint32_t kTimeStepSource = 0x833B84CC;
constexpr uint32_t kCurrentCameraSlot = 0x839BC4B8;  // timeline player +968
constexpr uint32_t kSlotData = 0x839478A0;           // one word per slot
constexpr uint32_t kAmbientSoundTable = 0x82B82E58;  // 44 s32 events, -1 = none
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kAnimatedObject = 0x839850A4;
constexpr uint32_t kStreamRecords = 0x839472D8 + 388;
constexpr uint32_t kStreamRecordBytes = 24;
constexpr uint8_t kStreamHoldsData = 5;
constexpr uint32_t kLocationStreamGroup = 5;
constexpr uint32_t kAmbientStopLevel = 10;

}  // namespace velra::game::scene::frame_stage
