// The water-slide location's splash spawners over the splash-ring engine: two
// rings of 32 splashes around a point (one starting on the ring, one on a
// wider ring), the pair of side sprays and the fan of eight.
#include "scene/location_scenes/ring_splash.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kRingStep = 0x823EC4AC;
constexpr uint32_t kRingTurn = 0x82E3C250;
constexpr uint32_t kFanStep = 0x823EB9D4;
constexpr uint32_t kFanTurn = 0x82E3C25C;
constexpr uint32_t kSprayTurn = 0x8228B9A4;
constexpr uint32_t kSplashParameter = 0x82194838;

constexpr RingSplashRow kAimedRing{
    .count = 32,
    .effect = 77,
    .angle_step = kRingStep,
    .angle_scale = kRingTurn,
    .start = SplashStart::RingPoint,
    .start_scale = 0,
    .velocity = SplashVelocity::RingAndAim,
    .velocity_scale = 0x820BD90C,
    .aim_scale = 0x821CE114,
    .parameter = kUnit,
    .parameter_sine = true,
};

constexpr RingSplashRow kWideRing{
    .count = 32,
    .effect = 77,
    .angle_step = kRingStep,
    .angle_scale = kRingTurn,
    .start = SplashStart::ScaledRing,
    .start_scale = 0x821CE348,
    .velocity = SplashVelocity::Ring,
    .velocity_scale = 0x821CD6D4,
    .aim_scale = 0,
    .parameter = kSplashParameter,
    .parameter_sine = true,
};

constexpr RingSplashRow kSideSprays{
    .count = 2,
    .effect = 78,
    .angle_step = 0,
    .angle_scale = kSprayTurn,
    .start = SplashStart::RingPoint,
    .start_scale = 0,
    .velocity = SplashVelocity::None,
    .velocity_scale = 0,
    .aim_scale = 0,
    .parameter = kSplashParameter,
    .parameter_sine = false,
};

constexpr RingSplashRow kSplashFan{
    .count = 8,
    .effect = 92,
    .angle_step = kFanStep,
    .angle_scale = kFanTurn,
    .start = SplashStart::BehindScaledRing,
    .start_scale = 0x82064494,
    .velocity = SplashVelocity::FanAndAim,
    .velocity_scale = 0x820BD90C,
    .aim_scale = 0x821E0810,
    .parameter = kUnit,
    .parameter_sine = true,
};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// v1 = the centre, v2 = the aim point; no result.
PPC_FUNC_IMPL(__imp__sub_825F6BA8) { ring_splash(ctx, base, kAimedRing); }
PPC_FUNC_IMPL(__imp__sub_825F7138) { ring_splash(ctx, base, kWideRing); }
PPC_FUNC_IMPL(__imp__sub_825F75A0) { ring_splash(ctx, base, kSideSprays); }
PPC_FUNC_IMPL(__imp__sub_825F7960) { ring_splash(ctx, base, kSplashFan); }
