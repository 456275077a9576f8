// The multi-mode scene's table-game draws: the seat sets bound to the models
// of the participants at the seats, the placed objects drawn from the render
// queue, and the position marker.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using engine::Mat4;
using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kSeatSets = 0x82E40878;
constexpr uint32_t kParticipantAtSeat = 0x834BE2C0;
constexpr uint32_t kParticipantModel = 0x821DDE74;  // element index of participant p
constexpr uint32_t kParticipantMax = 8;
constexpr uint32_t kElementSize = 40;
constexpr uint32_t kElementSetMatrix = 8;

constexpr uint32_t kPlaced = 0x83323BB8;
constexpr uint32_t kPlacedSize = 56;
constexpr uint32_t kPlacedCount = 0x83353958;
constexpr uint32_t kPlacedMax = 3500;  // the record area's capacity
constexpr uint32_t kDrawnMax = 4000;   // the walk ends once more than this are drawn
constexpr uint32_t kPlacedParameter = 0x8335395A;
constexpr uint32_t kViewBlock = 0x839BC2F0;

constexpr uint32_t kMarkerFlag = 0x83353991;
constexpr uint32_t kMarkerHeight = 0x83353960;
constexpr uint32_t kMarkerVector = 0x83353970;
constexpr uint32_t kMarkerElement = 242;

constexpr QueueEntryRow kPlacedObjectsEntry{4, 0, 0x825FCE28, 0};

uint32_t element(uint8_t* base, uint32_t object, uint32_t index) {
  return load_u32(base, object + 4) + kElementSize * index;
}

// The element takes m as its transform (slot 8, m by value, third word 0).
void set_element_matrix(PPCContext& ctx, uint8_t* base, uint32_t e, const Mat4& m) {
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
  guest::call_virtual(ctx, base, e, kElementSetMatrix);
}

void draw_with_parameter(PPCContext& ctx, uint8_t* base, uint32_t e, float parameter) {
  ctx.r3 = e;
  ctx.r5 = 0;
  ctx.f1 = parameter;
  guest::call_indirect(ctx, base, 0x825B4458);
}

// One placed object: its world matrix scale . rotation . move, drawn when the
// current camera sees its participant's model there. Returns whether drawn.
bool draw_placed(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t record) {
  const float cxz = load_f32(base, 0x820BD90C), cy = load_f32(base, 0x82063DE0);
  const float unit_angle = load_f32(base, 0x823EB8F8);
  const uint32_t participant = guest::load_u8(base, record + 52);
  if (participant > kParticipantMax) return false;
  guest::Frame frame(ctx, base, 0xA0);
  guest::v128 angles{};
  for (int k = 0; k < 3; ++k) {
    angles.f32[3 - k] =
        static_cast<float>(static_cast<int32_t>(load_u32(base, record + 24 + 4 * k))) * unit_angle;
  }
  angles.f32[0] = load_f32(base, 0x823E9434);
  ctx.r3 = frame.local(0x50);
  ctx.v[1] = angles;
  guest::call_indirect(ctx, base, 0x82440050);
  const Mat4 scale{{{cxz, 0, 0, 0}, {0, cy, 0, 0}, {0, 0, cxz, 0}, {0, 0, 0, 1}}};
  const Mat4 move{
      {{1, 0, 0, 0},
       {0, 1, 0, 0},
       {0, 0, 1, 0},
       {load_f32(base, record), load_f32(base, record + 4), load_f32(base, record + 8), 1}}};
  const Mat4 m =
      engine::multiply(engine::multiply(scale, engine::load_mat4(base, frame.local(0x50))), move);
  engine::store_mat4(base, frame.local(0x50), m);
  const uint32_t e = element(base, object, load_u32(base, kParticipantModel + 4 * participant));
  ctx.r3 = e;
  guest::call_indirect(ctx, base, 0x825B4E80);
  ctx.r4 = kViewBlock;
  ctx.r5 = frame.local(0x50);
  guest::call_indirect(ctx, base, 0x82741A80);
  if (guest::r32(ctx.r3) == 0) return false;
  guest::store_u16(base, e + 8, 2);
  guest::store_u32(base, e + 12, 0);
  set_element_matrix(ctx, base, e, m);
  const auto parameter = static_cast<int16_t>(guest::load_u16(base, kPlacedParameter));
  draw_with_parameter(ctx, base, e, static_cast<float>(parameter) * load_f32(base, 0x821CE8EC));
  return true;
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Binds each seat set to the model of the participant at that seat, then
// queues the placed-object draw.
PPC_FUNC_IMPL(__imp__sub_825FD430) {
  const uint32_t object = guest::r32(ctx.r3);
  for (uint32_t s = 0; s < 4; ++s) {
    const uint32_t participant = load_u32(base, kParticipantAtSeat + 4 * s);
    if (participant > kParticipantMax) continue;
    ctx.r3 = kSeatSets + 24 * s;
    ctx.r4 = element(base, object, load_u32(base, kParticipantModel + 4 * participant));
    guest::call_indirect(ctx, base, 0x825ACEE0);
  }
  ctx.r3 = object;
  queue_entry(ctx, base, kPlacedObjectsEntry);
}

// Placed objects, in record order: delayed ones and ones the camera does not
// see are not counted; the walk ends after the 4001st drawn.
PPC_FUNC_IMPL(__imp__sub_825FCE28) {
  const uint32_t object = guest::r32(ctx.r4);
  const uint32_t count = std::min<uint32_t>(guest::load_u16(base, kPlacedCount), kPlacedMax);
  uint32_t drawn = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = kPlaced + kPlacedSize * i;
    if (static_cast<int16_t>(guest::load_u16(base, record + 54)) > 0) continue;
    if (!draw_placed(ctx, base, object, record)) continue;
    if (++drawn > kDrawnMax) return;
  }
}

PPC_FUNC_IMPL(__imp__sub_825FD560) {
  if (guest::load_u8(base, kMarkerFlag) == 0) return;
  const Mat4 m{{{1, 0, 0, 0},
                {0, 1, 0, 0},
                {0, 0, 1, 0},
                {load_f32(base, kMarkerVector), load_f32(base, kMarkerHeight),
                 load_f32(base, kMarkerVector + 8), 1}}};
  const uint32_t e = element(base, guest::r32(ctx.r3), kMarkerElement);
  set_element_matrix(ctx, base, e, m);
  draw_with_parameter(ctx, base, e, load_f32(base, 0x82063DE0));
}

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kTrails = 0x832D4820;
constexpr uint32_t kTrailSize = 2028;
constexpr uint32_t kTrailCount = 160;
constexpr uint32_t kTrailAnchors = 0x82B7B4A8;  // 160 x {x, y, z, -}
constexpr uint32_t kTrailMarkerElement = 238;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kStateNodeType = 0x83DC0C88;
constexpr uint32_t kParameterNodeType = 0x822A78E8;

void set_render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  guest::call_indirect(ctx, base, 0x8273C920);
}

// A node of the frame's scratch memory appended to the list; a refused block
// leaves the node out. Returns the node or 0.
uint32_t append_scratch_node(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t size,
                             uint32_t type) {
  ctx.r3 = size;
  guest::call_indirect(ctx, base, 0x8275A6E0);
  const uint32_t node = guest::r32(ctx.r3);
  if (node == 0) return 0;
  guest::store_u32(base, node, type);
  guest::store_u32(base, node + 4, 0);
  animation_evaluators::append_command(base, list, node);
  return node;
}

void draw_trail_marker(PPCContext& ctx, uint8_t* base, uint32_t e, uint32_t anchor,
                       uint32_t points) {
  const float cs = load_f32(base, 0x82200B94), cy = load_f32(base, 0x82063DE0);
  const Mat4 scale{{{cs, 0, 0, 0}, {0, cy, 0, 0}, {0, 0, cs, 0}, {0, 0, 0, 1}}};
  const Mat4 move{{{1, 0, 0, 0},
                   {0, 1, 0, 0},
                   {0, 0, 1, 0},
                   {load_f32(base, anchor), load_f32(base, anchor + 4) + load_f32(base, 0x821CB0B4),
                    load_f32(base, anchor + 8), 1}}};
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t list = frame.local(0x50), matrix = frame.local(0x60);
  guest::store_u32(base, list, 0);
  guest::store_u32(base, list + 4, 0);
  engine::store_mat4(base, matrix, engine::multiply(scale, move));
  ctx.r3 = e;
  ctx.r4 = list;
  ctx.r5 = matrix;
  guest::call_indirect(ctx, base, 0x825B4B50);
  append_scratch_node(ctx, base, list, 8, kStateNodeType);
  if (const uint32_t node = append_scratch_node(ctx, base, list, 12, kParameterNodeType)) {
    guest::store_f32(base, node + 8, static_cast<float>(points) * load_f32(base, 0x823EC788));
  }
  ctx.r3 = e;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, 0x825B3F78);
}

}  // namespace
}  // namespace velra::game::location_scenes

// The trail markers: element 238 at each live trail's anchor, its draw
// parameter proportional to the trail's point count.
PPC_FUNC_IMPL(__imp__sub_825FBF90) {
  const uint32_t e = element(base, guest::r32(ctx.r4), kTrailMarkerElement);
  set_render_state(ctx, base, 40, 1);
  set_render_state(ctx, base, 48, 0);
  for (uint32_t k = 0; k < kTrailCount; ++k) {
    const uint32_t trail = kTrails + kTrailSize * k;
    if (guest::load_u8(base, trail + 2008) == 2 &&
        static_cast<int16_t>(guest::load_u16(base, trail + 2024)) < -1) {
      continue;
    }
    const uint32_t points = guest::load_u16(base, trail + 2004);
    guest::store_u16(base, e + 8, 2);
    guest::store_u32(base, e + 12, 0);
    if (points == 0) continue;
    draw_trail_marker(ctx, base, e, kTrailAnchors + 16 * k, points);
  }
}
