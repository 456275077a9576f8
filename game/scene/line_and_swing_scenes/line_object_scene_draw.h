// Guest records of the line-object scene (141 elements) that its frame
// clock, its draw and its point-set grabbing share, and the tests of the
// running scene sequence they make.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/location_scene_records.h"

namespace velra::game::location_scenes::line_object {

constexpr uint32_t kSequenceState = kEventRecord;       // u8: 1 while a sequence runs
constexpr uint32_t kSequenceNumber = kEventRecord + 6;  // u16
constexpr uint32_t kSequenceFrame = kEventRecord + 28;  // f32
constexpr uint32_t kModeByte = 0x833B851B;              // s8
constexpr uint32_t kViewModeWord = 0x82E2DDD8;
constexpr uint32_t kPauseWord = 0x82E2DD3C;

constexpr uint32_t kInstanceSet = 0x82E52C18;
constexpr uint32_t kTrackRecord = 0x82E52C3C;  // hidden while the group predicate holds
constexpr uint32_t kTrackRecordB = 0x82E52D88;
constexpr uint32_t kTrackRecordC = 0x82E52DA8;
constexpr uint32_t kManagerRecord = 0x82E52D20;
constexpr uint32_t kManagerRecordB = 0x82E52D54;  // shown while the group predicate holds
constexpr uint32_t kAnimationHolder = 0x83C99D30;
constexpr uint32_t kAnimatedModel = 0x82E52EE0;
constexpr uint32_t kPointSets = 0x82E53030;  // two point sets of 112 bytes
constexpr uint32_t kPointSetSize = 112;
constexpr uint32_t kFrameObject = 0x82E2DA60;

constexpr uint32_t kGroupPredicate = 0x82611FA0;     // r3 = 1 while the group's own view holds
constexpr uint32_t kPointSetPredicate = 0x82624188;  // r3 = 1 while a point-set sequence runs
constexpr uint32_t kModelDraw = 0x825A6F18;          // r3 = model object, r4 = draw mode
constexpr uint32_t kTrackDraw = 0x825AE108;          // r3 = timed track record
constexpr uint32_t kSceneEventId = 6;                // the event that shows the second manager

inline bool sequence_running(const uint8_t* base) {
  return guest::load_u8(base, kSequenceState) == 1;
}
// A sequence runs, or the mode byte plays the scene as one.
inline bool sequence_shown(const uint8_t* base) {
  return sequence_running(base) || static_cast<int8_t>(guest::load_u8(base, kModeByte)) == 2;
}
inline uint32_t sequence_number(const uint8_t* base) {
  return guest::load_u16(base, kSequenceNumber);
}
inline bool event_running(const uint8_t* base, uint32_t id) {
  return guest::load_u32(base, kEventActiveWord) != 0 &&
         guest::load_u32(base, kRunningEventId) == id;
}
// The instance set is shown unless the view mode is 3 or event 0 runs.
inline bool instance_set_shown(const uint8_t* base) {
  return guest::load_u32(base, kViewModeWord) != 3 && !event_running(base, 0);
}
inline bool call_predicate(PPCContext& ctx, uint8_t* base, uint32_t predicate) {
  guest::call_indirect(ctx, base, predicate);
  return guest::r32(ctx.r3) != 0;
}

// A rotation matrix made by one of the scene code's builders (r3 = the
// 64-byte block at `scratch`, f1 = the angle) and read back from the block.
inline engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t builder,
                             float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  guest::call_indirect(ctx, base, builder);
  return engine::load_mat4(base, scratch);
}

// The model draws of the scene's items with a draw-hook list of their own
// (a {first, last} pair on the stack), through the function table.
constexpr uint32_t kMarkParts = 0x825B4D90;           // r4 = mark, r5 = -1
constexpr uint32_t kQueueDrawCommand = 0x825B49E8;    // r4 = the list, r5 = 0
constexpr uint32_t kQueueMatrixCommand = 0x825B4B50;  // r4 = the list, r5 = the matrix
constexpr uint32_t kQueueModelDraw = 0x825B3F78;      // r4 = the list
constexpr uint32_t kScratchTake = 0x8275A6E0;         // r3 = bytes; r3 = the block or 0

// The item's draw command into a list that starts empty.
inline void queue_draw_command(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t list) {
  guest::store_u32(base, list, 0);
  guest::store_u32(base, list + 4, 0);
  ctx.r3 = item;
  ctx.r4 = list;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kQueueDrawCommand);
}
inline void queue_model_draw(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t list) {
  ctx.r3 = item;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, kQueueModelDraw);
}
inline uint32_t scratch_block(PPCContext& ctx, uint8_t* base, uint32_t bytes) {
  ctx.r3 = bytes;
  guest::call_indirect(ctx, base, kScratchTake);
  return guest::r32(ctx.r3);
}
inline void append_node(uint8_t* base, uint32_t list, uint32_t node) {
  animation_evaluators::append_command(base, list, node);
}
// An 8-byte node {node_class, next 0} appended to the list; a node the
// scratch ring cannot give is left out.
inline void append_scratch_node(PPCContext& ctx, uint8_t* base, uint32_t list,
                                uint32_t node_class) {
  const uint32_t node = scratch_block(ctx, base, 8);
  if (node == 0) return;
  guest::store_u32(base, node, node_class);
  guest::store_u32(base, node + 4, 0);
  append_node(base, list, node);
}

}  // namespace velra::game::location_scenes::line_object
