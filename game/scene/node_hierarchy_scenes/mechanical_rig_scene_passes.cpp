// Class C's off-screen character pass: the target pattern with its animated
// models and its rig drawn into the pass (view 3).
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr uint32_t kModelDraw = 0x825D66B8;  // r3 = view
constexpr uint32_t kRigDraw = 0x825D5560;    // r3 = view
constexpr uint32_t kPassView = 3;
constexpr uint16_t kModelEvents[] = {129, 206};
constexpr uint32_t kRigEvents[] = {0x82B825CC, 0x82B825D0};  // words: the rig's event ids

bool event_active(const uint8_t* base) { return guest::load_u8(base, ls::kEventRecord) == 1; }
uint16_t event_id(const uint8_t* base) {
  return guest::load_u16(base, ls::kEventRecord + offsetof(ls::EventRecord, id));
}

// The animated models while one of their events runs, then (the event byte
// read again) the rig while one of its events runs.
void class_c_pass_draws(PPCContext& ctx, uint8_t* base) {
  if (event_active(base)) {
    const uint16_t id = event_id(base);
    if (id == kModelEvents[0] || id == kModelEvents[1]) {
      ctx.r3 = kPassView;
      guest::call_indirect(ctx, base, kModelDraw);
    }
  }
  if (event_active(base)) {
    const uint32_t id = event_id(base);
    if (id == guest::load_u32(base, kRigEvents[0]) || id == guest::load_u32(base, kRigEvents[1])) {
      ctx.r3 = kPassView;
      guest::call_indirect(ctx, base, kRigDraw);
    }
  }
}

constexpr ls::TargetPassRow kClassCTargetPass{
    .pass = ls::kTargetPassRecord,
    .view = 0x82E31590,
    .fill_view = ls::fill_default_view,
    .extra_draw = class_c_pass_draws,
};

}  // namespace

// Target-pattern pass of class C: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825D3830) { ls::target_pass(ctx, base, kClassCTargetPass); }
