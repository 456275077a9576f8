// PropSceneF's draw method: the plain elements, then the draw lists, the
// oscillating and swinging elements and one element with an extra draw
// node, and the two queued callbacks.
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kPropSceneFElementCount = 59;
constexpr uint32_t kElementSize = 40;

constexpr uint32_t kItemLists = 0x82E487E0;  // seven of 20 bytes
constexpr uint32_t kItemListSize = 20;
constexpr uint32_t kItemListCount = 7;
constexpr uint32_t kItemListDraw = 0x825C8578;
constexpr uint32_t kOscillators = 0x83C75B60;  // five of 48 bytes, element index at +40
constexpr uint32_t kOscillatorSize = 48;
constexpr uint32_t kOscillatorCount = 5;
constexpr uint32_t kOscillatorMatrix = 0x82604A98;
constexpr uint32_t kSwings = 0x83C75A60;  // four of 64 bytes
constexpr uint32_t kSwingSize = 64;
constexpr uint32_t kSwingCount = 4;
constexpr uint32_t kSwingDraw = 0x82604D88;
constexpr uint32_t kNodeElementWord = 0x82B7A84C;  // index of the element with the extra node
constexpr uint32_t kNodeDescriptor = 0x823C10AC;
constexpr uint16_t kNodeElementVariant = 16;
constexpr uint32_t kPartCommand = 0x825B49E8;
constexpr uint32_t kMatrixCommand = 0x825B4B50;
constexpr uint32_t kModelDraw = 0x825B3F78;

uint32_t element(const uint8_t* base, uint32_t object, uint32_t index) {
  return load_u32(base, object + 4) + kElementSize * index;
}

void set_draw(uint8_t* base, uint32_t e, uint16_t variant) {
  guest::store_u16(base, e + 8, variant);
  store_u32(base, e + 12, 0);
}

void call_with(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3, uint32_t r4) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  guest::call_indirect(ctx, base, target);
}

constexpr QueueEntryRow kDrawListEntry{
    .list = 5, .word = 0, .callback = 0x82605200, .then_draw_step = 0};

// r3 = the scene object: the seven item lists, the five oscillating elements
// at their matrices, the four swings, the element with the extra node (no
// exclusion test: these draw whatever the plain pass leaves out), then the
// queued draw-list callback.
void moving_elements(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t list = frame.local(0x50), matrix = frame.local(0x60);
  for (uint32_t k = 0; k < kItemListCount; ++k) {
    ctx.r5 = 1;
    call_with(ctx, base, kItemListDraw, kItemLists + kItemListSize * k, object);
  }
  for (uint32_t k = 0; k < kOscillatorCount; ++k) {
    const uint32_t record = kOscillators + kOscillatorSize * k;
    const uint32_t e = element(base, object, load_u32(base, record + 40));
    set_draw(base, e, 1);
    store_u32(base, list, 0);
    store_u32(base, list + 4, 0);
    call_with(ctx, base, kOscillatorMatrix, matrix, record);
    ctx.r5 = matrix;
    call_with(ctx, base, kMatrixCommand, e, list);
    call_with(ctx, base, kModelDraw, e, list);
  }
  for (uint32_t k = 0; k < kSwingCount; ++k) {
    ctx.r5 = 1;
    call_with(ctx, base, kSwingDraw, kSwings + kSwingSize * k, object);
  }
  const uint32_t e = element(base, object, load_u32(base, kNodeElementWord));
  set_draw(base, e, kNodeElementVariant);
  store_u32(base, list, 0);
  store_u32(base, list + 4, 0);
  ctx.r5 = 0;
  call_with(ctx, base, kPartCommand, e, list);
  append_closing_command(ctx, base, list, kNodeDescriptor);
  call_with(ctx, base, kModelDraw, e, list);
  ctx.r3 = object;
  queue_entry(ctx, base, kDrawListEntry);
}

// After the plain elements: the moving elements with the queued draw, then
// the queued screen animation.
void prop_scene_f_after_elements(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t target : {0x82605488u, 0x82605B38u}) {
    ctx.r3 = object;
    guest::call_indirect(ctx, base, target);
  }
}
constexpr PropDrawRow kPropSceneFDraw{.prop_count = kPropSceneFElementCount,
                                      .exclusions = 0x82B7A808,
                                      .exclusion_count = 17,
                                      .draw_clears_r5 = true,
                                      .after_props = prop_scene_f_after_elements,
                                      .view_mode_transform = false};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// r3 = the scene object: the moving elements and the draw-list callback.
PPC_FUNC_IMPL(__imp__sub_82605488) { moving_elements(ctx, base); }

// Draw method: r3 = the scene object. Every element but the 17 listed ones
// is drawn plainly.
PPC_FUNC_IMPL(__imp__sub_82604970) { prop_draw(ctx, base, kPropSceneFDraw); }
