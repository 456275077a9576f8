// The records the location scene classes share: the scene object every class
// starts with, its props, the render-queue commands and draw command lists
// its draws build, the render hooks, the emitter pool of a slot, the engine
// model of a slot's resources, and the fixed globals of the timing block, the
// event record and the slot selection. Records of one class or one routine
// family sit with them below, each under its own heading.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::game::location_scenes {

using guest::be;

// ---- The scene object ----

// The record every location scene class starts with. The arena belongs to
// the object: its loader reserves it (method 0) and commits what it built at
// the cursor (method 1); method 2 allocates from it.
struct LocationSceneObject {
  be<uint32_t> class_table;    // +0
  be<uint32_t> props;          // +4: ScenePropObject array
  be<uint32_t> prop_count;     // +8
  uint8_t pad12[4];            // +12
  be<uint32_t> arena_cursor;   // +16: where the next committed data is built
  be<uint32_t> arena_fill;     // +20: rounded up to 4,096 before an aligned take
  be<uint32_t> arena_size;     // +24: handed to the reserve method
  be<uint32_t> first_commit;   // +28: size of the first commit
  be<uint32_t> location_code;  // +32
  be<uint32_t> slot;           // +36: location slot, 0 or 1
  be<uint32_t> resources;      // +40: slot resource set, set by the dispatch each frame
  be<uint32_t> frame_counter;  // +44: one per unpaused frame, by the dispatch
  be<uint32_t> class_word48;   // +48: class-specific
  uint8_t pad52[24];           // +52
  be<uint32_t> class_word76;   // +76: class-specific (class B: float draw parameter)
};
static_assert(offsetof(LocationSceneObject, slot) == 36);
static_assert(offsetof(LocationSceneObject, class_word76) == 76);

// Methods of a scene object, by word of its class table.
constexpr uint32_t kArenaReserve = 0;   // r4 = bytes
constexpr uint32_t kArenaCommit = 1;    // r4 = bytes built at the cursor
constexpr uint32_t kArenaAllocate = 2;  // r4 = bytes; r3 = address
constexpr uint32_t kScenePropDraw = 17;
constexpr uint32_t kSceneSetup = 19;  // called by the scene switch

// A 40-byte prop with its own class table.
struct ScenePropObject {
  be<uint32_t> class_table;   // +0
  uint8_t pad4[4];            // +4
  be<uint16_t> draw_variant;  // +8
  uint8_t pad10[2];           // +10
  be<uint32_t> draw_word;     // +12
  be<uint32_t> camera;        // +16: camera record
  be<uint32_t> id;            // +20
  be<uint32_t> word24;        // +24: 255 as loaded
  be<uint32_t> flags;         // +28: bit 0 marks the highlighted prop
  be<uint32_t> word32;        // +32
  be<uint32_t> view_mask;     // +36
};
static_assert(sizeof(ScenePropObject) == 40);

// Methods of a prop, by word of its class table.
constexpr uint32_t kPropResources = 1;  // r3 = the slot resource set
constexpr uint32_t kPropLoad = 3;       // r4 = the slot resource set
constexpr uint32_t kPropSetMatrix = 8;  // 4x4 matrix by value, then an instance number

// ---- Fixed globals ----

// The scene timing block (the scene stage block).
constexpr uint32_t kTimingBlock = scene::kSceneStageBlock;
constexpr uint32_t kTimingMode = kTimingBlock + 20;   // not 0: reset instead of set-up
constexpr uint32_t kTimingRun = kTimingBlock + 32;    // the dispatch runs +56 while set
constexpr uint32_t kTimingPause = kTimingBlock + 44;  // 0 = running
constexpr uint32_t kTimingStep = kTimingBlock + 52;   // float frame time step
constexpr uint32_t kTimingModeFlag = 0x82E2DD24;      // the mode word's own address

// The event record.
struct EventRecord {
  uint8_t active;  // +0: 1 while an event runs
  uint8_t pad1[5];
  be<uint16_t> id;  // +6
  uint8_t pad8[12];
  be<uint32_t> stage;  // +20
  uint8_t pad24[4];
  be<float> time;  // +28
};
static_assert(offsetof(EventRecord, time) == 28);
constexpr uint32_t kEventRecord = 0x833B4C68;
// The running event: the word is not 0 while an event runs, the id names it.
constexpr uint32_t kEventActiveWord = 0x834204BC;
constexpr uint32_t kRunningEventId = 0x833B7454;

// Camera slot arguments of the off-screen stages: 8 or more (unsigned)
// selects the current camera slot.
constexpr uint32_t kCurrentCameraSlot = 0x839BC4B8;
constexpr uint32_t kAnyCameraSlot = 0xFFFFFFFFu;

// The shared resource set of the packed lookups.
constexpr uint32_t kSharedResources = 0x839850C4;

// ---- Render-queue commands, draw command lists, render hooks ----

// A 16-byte command of the frame render queue. The flush runs the commands
// whose +12 has bit 0 set, calling +4 with r4 = +8.
struct RenderQueueCommand {
  be<uint32_t> word;      // +0: 0 or 0xFFFFFFFF, as each class writes it
  be<uint32_t> callback;  // +4: guest address
  be<uint32_t> argument;  // +8: handed over in r4
  be<uint16_t> flags;     // +12: 0xFFFF
  be<uint16_t> zero;      // +14
};
static_assert(sizeof(RenderQueueCommand) == 16);
constexpr uint32_t kFrameRenderQueue = 0x83DC8780;
constexpr uint32_t kRenderQueueListA = 48;
constexpr uint32_t kRenderQueueListB = 80;

// A list of draw command nodes, built on the stack by the prop draws.
struct DrawCommandList {
  be<uint32_t> first;
  be<uint32_t> last;
};
struct DrawCommandNode {
  be<uint32_t> descriptor;
  be<uint32_t> next;  // 0 = end
};
static_assert(sizeof(DrawCommandList) == 8 && sizeof(DrawCommandNode) == 8);

// A chained render hook: slot 4 renders and returns the next hook's result
// (1 at the end of the chain), slot 5 updates render states.
struct RenderHook {
  be<uint32_t> class_table;  // +0
  be<uint32_t> next;         // +4: 0 = end
};
constexpr uint32_t kHookRender = 4;
constexpr uint32_t kHookRenderStates = 5;

// ---- The emitter pool of a slot ----

constexpr uint32_t kEmitterRecordSize = 144;
constexpr uint32_t kEmitterRecordClass = 0x823C0220;
constexpr uint32_t kEmitterPoolArrays = 0x839866A4;      // + 4 x slot
constexpr uint32_t kEmitterPoolCapacities = 0x839866AC;  // + 4 x slot
constexpr uint32_t kEmitterPoolPresent = 0x839866C8;     // + 4 x slot
constexpr uint32_t kEmitterKindRecords = 0x83986950;     // + 184 x slot
constexpr uint32_t kEmitterKindRecordSize = 184;         // 23 list-begin, 23 list-middle words

// ---- The engine model of a slot's resources ----

// A dynamic array of the guest library: +0 a byte without content, +4 the
// first element, +8 one past the last, +12 the end of the storage.
struct GuestVector {
  uint8_t pad0[4];
  be<uint32_t> first;
  be<uint32_t> last;
  be<uint32_t> end;
};
static_assert(sizeof(GuestVector) == 16);

// The model a slot resource set's first word points to.
struct EngineModel {
  be<uint32_t> data;  // +0: model data block
  uint8_t pad4[12];
  be<float> placement[16];    // +16
  GuestVector node_slots;     // +80: one vector of 144-byte instance slots per node
  GuestVector rest_matrices;  // +96: one 64-byte rest matrix per node
};
static_assert(offsetof(EngineModel, node_slots) == 80);
static_assert(offsetof(EngineModel, rest_matrices) == 96);
constexpr uint32_t kNodeInstanceSlotSize = 144;

}  // namespace velra::game::location_scenes
