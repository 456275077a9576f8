// Records of the deformation front-end's set-up, frame step and render hooks,
// and of the short render commands of the deformed-mesh draw: the guest
// globals they read and write, the scene view record's fields, and the part,
// fade and matrix entries queued for a drawn part.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::deformation {

using guest::be;

// ---- Set-up and frame step ----

// Floats of the game image: the zero and the unit weight.
constexpr uint32_t kZeroWeight = 0x823E9434;
constexpr uint32_t kUnitWeight = 0x82063DE0;

// Four words the render root sets and clears around its wait for the workers.
constexpr uint32_t kRenderWaitWords = 0x833A16E0;
constexpr uint32_t kWorkerJobIndex = 0x833A234C;
constexpr uint32_t kWorkerSync = 0x83C43A48;
constexpr uint32_t kWorkerLoop = 0x824B3D90;
// 64-byte parameter record of deformation worker k.
constexpr uint32_t kWorkerParams = 0x82E229F8;
constexpr uint32_t kWorkerParamsSize = 64;
constexpr uint32_t kResourceSlotCount = 25;
constexpr uint32_t kRootMatrices = 0x833B7340;      // 64 bytes per character slot
constexpr uint32_t kRootResetMarkers = 0x833B8790;  // f32 per character slot
constexpr uint32_t kRootMatrixTemplate = 0x82B77110;
constexpr uint32_t kCharacterSlots = 4;

constexpr uint32_t kFrameParity = 0x83C0A828;
constexpr uint32_t kFourthModelWord = 0x8398497C;
constexpr uint32_t kFourthModelOption = 0x100;
constexpr uint32_t kFrameClearedWords[] = {0x834561F0, 0x83456248};
constexpr uint32_t kViewModeByte = 0x833B4C68;
constexpr uint32_t kSceneEventActive = 0x834204BC;
constexpr uint32_t kSceneEventId = 0x833B7454;
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterPresence = 10;  // byte of a CharacterState
// The pixel-shader boolean that says whether the scene shows deformed bodies.
constexpr uint32_t kDeformationConstant = 70;
constexpr uint32_t kGpuDeviceWord = 0x83DC4F30;

// ---- Asset extra pass ----

constexpr uint32_t kSceneOverride = 0x833B7458;
constexpr uint32_t kAssetSlotCount = 0x833B8D98;  // s32
constexpr uint32_t kAssetSlots = 0x83947740;
constexpr uint32_t kAssetSlotSize = 20;
constexpr uint32_t kAssetSlotState = 0;  // u8, 255 = loaded
constexpr uint32_t kAssetSlotId = 4;     // u16, 0xFFFF = none
constexpr uint8_t kAssetLoaded = 255;
constexpr uint16_t kNoAsset = 0xFFFF;
constexpr uint32_t kAssetBuffers = 0x834262E8;  // u32 per asset slot
constexpr uint32_t kLastAssetSlot = 16;
constexpr uint32_t kExtraPassAsset = 0x82D63A08;
constexpr uint32_t kExtraPassNode = 0x82D63A0C;
constexpr uint32_t kExtraPassEnable = 0x83DC53EC;  // u8
constexpr uint32_t kExtraPassTable = 0x823BD4BC;
constexpr uint32_t kRenderContext = 0x83DC4EE8;

// ---- Scene view record (0x83C21AF0) ----

constexpr uint32_t kSceneView = 0x83C21AF0;
struct SceneView {
  be<uint32_t> mode;  // +0: 2 = location preset camera, 3 = preset or fixed
  uint8_t pad4[20];
  be<uint32_t> sub_mode;  // +24: 2 = location preset camera (mode 3)
  uint8_t pad28[4];
  be<uint32_t> preset_group;  // +32
  uint8_t pad36[4];
  be<uint32_t> preset_variant;  // +40
  be<uint32_t> preset_index;    // +44
  be<uint32_t> fixed_camera;    // +48: 0 = the camera at +1904, else +2336
};
static_assert(sizeof(SceneView) == 52);
constexpr uint32_t kViewPresetCamera = 1120;
constexpr uint32_t kViewFixedCameras[2] = {1904, 2336};
constexpr uint32_t kCameraRecordSize = 352;

// ---- Render commands of the deformed-mesh draw ----

constexpr uint32_t kDrawMatrixWord = 0x833A16D0;   // address of a 64-byte matrix
constexpr uint32_t kMatrixTableWord = 0x833A16D4;  // address of 64-byte entries
constexpr uint32_t kListStateWord = 0x833A16D8;
constexpr uint32_t kDrawObjectCell = 0x833A16DC;  // address of the draw object cell
constexpr uint32_t kPartEntryWord = 0x833A10C8;
constexpr uint32_t kFadeValue = 0x833A10CC;  // f32
constexpr uint32_t kFadeDrawValue = 0x833A0FE4;
constexpr uint32_t kMatrixSize = 64;

// Model data sections (of the draw object's first word D): D + (D+36) and
// D + (D+52), each with a part count at +32 and a part address array at +44.
constexpr uint32_t kFirstSectionOffset = 36;
constexpr uint32_t kSecondSectionOffset = 52;
constexpr uint32_t kSectionPartCount = 32;
constexpr uint32_t kSectionParts = 44;

// Commands allocated from the frame's scratch memory and linked into a draw
// list: an interface table word and the next entry.
struct PartEntry {  // 20 bytes
  be<uint32_t> table;
  be<uint32_t> next;
  be<uint32_t> part;
  be<uint32_t> element;
  be<uint32_t> word;
};
static_assert(sizeof(PartEntry) == 20);
constexpr uint32_t kPartEntryTable = 0x822A78C4;

struct FadeEntry {  // 12 bytes
  be<uint32_t> table;
  be<uint32_t> next;
  be<float> fade;
};
static_assert(sizeof(FadeEntry) == 12);
constexpr uint32_t kFadeEntryTable = 0x822A78E8;

// A draw list {head, tail} in a frame, started by a part entry (0 when its
// allocation failed) with the fade entry linked after the head when the
// current model fades.
void start_part_list(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t part,
                     uint32_t element);
// Inserts an entry right after the head of the list (head and tail when the
// list is empty, tail when it held one entry).
void insert_after_head(uint8_t* base, uint32_t list, uint32_t entry);
// Part b of a model data section, 0 when b is not below its part count.
uint32_t section_part(const uint8_t* base, uint32_t model_data, uint32_t section_offset,
                      uint32_t part);

}  // namespace velra::game::deformation
