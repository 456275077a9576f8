// Static initialisers of the scene camera's angle globals and its limit
// table: four (first, second) float pairs at 0x839F19C0 that the camera picks
// by mode number.
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kAngleA = 0x839F1B40;
constexpr uint32_t kViewAngle = 0x839F1B44;
constexpr uint32_t kAngleB = 0x839F1B48;
constexpr uint32_t kLimitTable = 0x839F19C0;

// The lens angle of the float at `source`, stored single at `target`.
void lens_angle(PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t target) {
  guest::Frame frame(ctx, base, 96);
  velra::crt::enter_scalar_mode(ctx);
  ctx.f1 = guest::load_f32(base, source);
  ctx.r4 = 0;
  sub_8242A608(ctx, base);
  guest::store_f32(base, target, static_cast<float>(ctx.f1));
}

// (P >= 0) ? Q : R over doubles of the image: a NaN test takes R.
float select_double(const uint8_t* base, uint32_t p, uint32_t q, uint32_t r) {
  return static_cast<float>(guest::load_f64(base, guest::load_f64(base, p) >= 0.0 ? q : r));
}

}  // namespace

// The camera's view angle from the float at 0x822A77C4.
PPC_FUNC_IMPL(__imp__sub_82A0A070) { lens_angle(ctx, base, 0x822A77C4, kViewAngle); }

// The second limit angle from the float at 0x8206434C.
PPC_FUNC_IMPL(__imp__sub_82A0A0A8) { lens_angle(ctx, base, 0x8206434C, kAngleB); }

// The limit table: pairs 0 to 2 chosen between doubles of the image by the
// sign of a test double, pair 3 the two angles in ascending order (a NaN angle
// gives the first angle in both places).
PPC_FUNC_IMPL(__imp__sub_82A0A158) {
  velra::crt::enter_scalar_mode(ctx);
  struct Select {
    uint32_t p, q, r;
  };
  static constexpr Select kPairs[6] = {
      {0x823ECAE0, 0x823ECAE8, 0x823EB800}, {0x823ECAE8, 0x823ECAE8, 0x823EB800},
      {0x823ECAC8, 0x823ECAD0, 0x823ECAD8}, {0x823ECAC0, 0x823ECAD0, 0x823ECAD8},
      {0x823EB7F0, 0x823EB828, 0x823EB830}, {0x823EB7E0, 0x823EB828, 0x823EB830},
  };
  for (uint32_t i = 0; i < 6; ++i) {
    guest::store_f32(base, kLimitTable + 4 * i,
                     select_double(base, kPairs[i].p, kPairs[i].q, kPairs[i].r));
  }
  const float a = guest::load_f32(base, kAngleA);
  const float b = guest::load_f32(base, kAngleB);
  guest::store_f32(base, kLimitTable + 24, a - b >= 0.0f ? b : a);
  guest::store_f32(base, kLimitTable + 28, b - a >= 0.0f ? b : a);
}

// The first limit angle from the float at 0x821CE4C8.
PPC_FUNC_IMPL(__imp__sub_82A0A0E0) { lens_angle(ctx, base, 0x821CE4C8, kAngleA); }
