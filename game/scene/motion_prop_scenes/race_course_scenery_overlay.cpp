// RaceCourseScene's racer overlay: one queued command whose callback draws
// one prop at each of the four racers' world matrices, fading while the
// racer's state value stays below a threshold.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_f64;
using guest::store_f32;

constexpr ls::QueueEntryRow kOverlayCommand{5, 0xC0000000, 0x825E3BC0, 0};

constexpr uint32_t kRacers = 4;
constexpr uint32_t kRacerStates = 0x83CA3050;  // 736 bytes each
constexpr uint32_t kRacerStateSize = 736;
constexpr uint32_t kRacerMatrix = 160;
constexpr uint32_t kRacerStateValue = 716;
constexpr uint32_t kRacerParameters = 0x834CD960;  // 836 bytes each
constexpr uint32_t kRacerParameterSize = 836;
constexpr uint32_t kRacerDrawFactor = 772;
constexpr uint32_t kFadeAccumulators = 0x834BDB34;
constexpr uint32_t kFadeIncrement = 0x833B84CC;
constexpr uint32_t kStateThreshold = 0x8228A5C0;
constexpr uint32_t kFadeReset = 0x823E9434;
constexpr uint32_t kFadeRate = 0x821CE8EC;
constexpr uint32_t kImageUnit = 0x82063DE0;
constexpr uint32_t kClampLow = 0x823EB800;   // double
constexpr uint32_t kClampHigh = 0x823EB870;  // double
constexpr uint32_t kOverlayProp = 12;
constexpr uint32_t kOverlayFrame = 0x70;
constexpr uint32_t kDrawProp = 0x825B4458;

}  // namespace

// Queues the overlay's command (list 5, word 0xC0000000) for the scene object.
PPC_FUNC_IMPL(__imp__sub_825E3D28) { ls::queue_entry(ctx, base, kOverlayCommand); }

// Render-queue callback (r4 = the scene object): racer i's fade grows while
// its state value is below the threshold and restarts otherwise; prop 12 is
// drawn at the racer's matrix with its draw factor times the clamped fade.
PPC_FUNC_IMPL(__imp__sub_825E3BC0) {
  const uint32_t object = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, kOverlayFrame);
  const uint32_t prop = ls::scene_prop(base, object, kOverlayProp);
  const float w = load_f32(base, kImageUnit);
  for (uint32_t i = 0; i < kRacers; ++i) {
    const uint32_t state = kRacerStates + kRacerStateSize * i;
    const uint32_t accumulator = kFadeAccumulators + 4 * i;
    float a;
    if (load_f32(base, state + kRacerStateValue) < load_f32(base, kStateThreshold)) {
      a = load_f32(base, accumulator) + load_f32(base, kFadeIncrement);
    } else {  // equal, greater or unordered
      a = load_f32(base, kFadeReset);
    }
    store_f32(base, accumulator, a);
    double f = guest::fma(-a, load_f32(base, kFadeRate), w);
    if (!(f >= 0.0)) f = load_f64(base, kClampLow);
    if (f - w >= 0.0) f = load_f64(base, kClampHigh);
    const float v = static_cast<float>(
        static_cast<double>(
            load_f32(base, kRacerParameters + kRacerParameterSize * i + kRacerDrawFactor)) *
        f);
    engine::pass_matrix(ctx, base, engine::load_mat4(base, state + kRacerMatrix), 1);
    guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
    guest::call_virtual(ctx, base, prop, ls::kPropSetMatrix);
    auto& p = guest::at<ls::ScenePropObject>(base, prop);
    p.draw_variant = 2;
    p.draw_word = 0;
    ctx.r3 = prop;
    ctx.r5 = 0;
    ctx.f1 = v;
    guest::call_indirect(ctx, base, kDrawProp);
  }
}
