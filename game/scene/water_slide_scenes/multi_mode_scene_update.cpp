// MultiModeScene's frame: the prop animation, the shared particle pools, the
// two colours blended by the level value, the handler of the scene mode, and
// the class's closing method unless a scripted scene plays; beside it the
// event-7 seat hook, the draw passes and the phase-2 method.
#include "core/engine/shader_state.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;
namespace ls = velra::game::location_scenes;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kSceneMode = 0x82E22544;
constexpr uint32_t kLevel = 0x82E22550;
constexpr uint32_t kBlendStep = 0x823EB9E0;
constexpr uint32_t kFullBlend = 0x82063DE0;
constexpr int32_t kTopLevel = 9;
// {start, end, blended} of the two colours.
constexpr uint32_t kColours[2][3] = {{0x821E01C0, 0x821E01E0, 0x834BE2B0},
                                     {0x821E01D0, 0x821E01F0, 0x834BE350}};
constexpr uint32_t kModeOneFrame = 0x82B7C180;
constexpr uint32_t kMatrixList = 0x83A1B330;
constexpr uint32_t kMatrixEntrySize = 80;
constexpr uint32_t kMatrixCount = 0x83A20330;
constexpr int32_t kMatrixCapacity = 256;
constexpr uint32_t kElements = 243;
constexpr uint32_t kElementSize = 40;
constexpr uint32_t kClosingSlot = 24;

void call(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, routine);
}

void blend_colours(uint8_t* base) {
  const int32_t n = static_cast<int32_t>(load_u32(base, kLevel));
  const float t = n > kTopLevel ? load_f32(base, kFullBlend)
                                : static_cast<float>(n) * load_f32(base, kBlendStep);
  for (const auto& c : kColours) {
    for (uint32_t i = 0; i < 4; ++i) {
      const float a = load_f32(base, c[0] + 4 * i);
      const float d = load_f32(base, c[1] + 4 * i) - a;
      const float p = t * d;
      store_f32(base, c[2] + 4 * i, a + p);
    }
  }
}

// Every entry of the matrix list hands its matrix to its element's matrix
// setter. The count is bounded by the list's 256 entries and entries naming
// no element are skipped.
void set_listed_matrices(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const int32_t count =
      std::min(static_cast<int32_t>(load_u32(base, kMatrixCount)), kMatrixCapacity);
  guest::Frame frame(ctx, base, 0x70);
  for (int32_t e = 0; e < count; ++e) {
    const uint32_t entry = kMatrixList + kMatrixEntrySize * static_cast<uint32_t>(e);
    const uint32_t index = load_u32(base, entry + 0x40);
    if (index >= kElements) continue;
    engine::pass_matrix(ctx, base, engine::load_mat4(base, entry), 1);
    guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});
    guest::call_virtual(ctx, base, load_u32(base, object + 4) + kElementSize * index,
                        ls::kPropSetMatrix);
  }
}

void run_scene_mode(PPCContext& ctx, uint8_t* base, uint32_t object) {
  switch (load_u32(base, kSceneMode)) {
    case 1:
      call(ctx, base, 0x82600B48, object);
      store_u32(base, kModeOneFrame, 1);
      return;
    case 2: call(ctx, base, 0x825FB9E8, object); break;
    case 4: call(ctx, base, 0x825FF620, object); break;
    case 3:
    case 5: set_listed_matrices(ctx, base, object); break;
    default: return;
  }
  store_u32(base, kModeOneFrame, 0);
}

// The phase-2 work: its own in scene mode 2, the seat update otherwise.
void phase_two(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, load_u32(base, kSceneMode) == 2 ? 0x825FC490 : 0x825FB790);
}

constexpr ls::PhaseCall kSeatHook[] = {
    {.phase = 0, .target = 0x825FB4E0, .event_id = 7, .any_phase = true}};
constexpr ls::PhaseCall kPhaseTwo[] = {{.phase = 2, .target = 0, .named = phase_two}};
constexpr ls::CallListRow kDrawPasses{
    .calls = {0x82600270, 0x826005B0}, .event_call = 0x82600C68, .event_id = 7};

}  // namespace

PPC_FUNC_IMPL(__imp__sub_825F94D8) {
  const uint32_t object = r32(ctx.r3);
  call(ctx, base, 0x825FA960, object);
  call(ctx, base, 0x82444040, 0x83A404A0);
  call(ctx, base, 0x824470D8, 0x83A20490);
  blend_colours(base);
  run_scene_mode(ctx, base, object);
  if (guest::load_u8(base, ls::kEventRecord) == 1) return;
  ctx.r3 = object;
  guest::call_virtual(ctx, base, object, kClosingSlot);
}

PPC_FUNC_IMPL(__imp__sub_825F94B0) { ls::phase_switch(ctx, base, kSeatHook); }
PPC_FUNC_IMPL(__imp__sub_825F96C8) { ls::call_list_method(ctx, base, kDrawPasses); }
PPC_FUNC_IMPL(__imp__sub_825FA8A0) { ls::phase_switch(ctx, base, kPhaseTwo); }
