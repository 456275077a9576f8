// Two queries other areas ask of the framework: the integer projection scale
// of the scene camera's field of view (kept with the field of view in the
// exposure capture record, 0x834A369C and 0x834A3908), and the kind of input
// device a user has.
#include "core/main_loop/main_loop.h"

using namespace velra::game;

// Projection scale: trunc(K1 x (K2 / tan(K1 x fov))), single precision
// throughout; r3 = the scale, also left at 0x834A369C.
PPC_FUNC_IMPL(__imp__sub_8258DCC0) {
  const uint32_t fov_word = guest::load_u32(base, 0x839BC2C0);
  guest::store_u32(base, 0x834A3908, fov_word);
  const float k1 = guest::load_f32(base, 0x820BD90C);
  const float k2 = guest::load_f32(base, 0x821CE4C8);
  const float angle = k1 * std::bit_cast<float>(fov_word);
  ctx.f1 = angle;
  sub_829ECFF8(ctx, base);
  const float tangent = static_cast<float>(ctx.f1);
  float scale = k2 / tangent;
  scale = scale * k1;
  const auto value = static_cast<uint32_t>(guest::to_s64(scale));
  guest::store_u32(base, 0x834A369C, value);
  ctx.r3 = value;
}

// Input kind of user r3 (0..3, or 5 for the active user): 0 without a device,
// 1 for kind code 1, 4 for kind code 3, -1 for any other kind.
PPC_FUNC_IMPL(__imp__sub_8258D618) {
  int32_t user = static_cast<int32_t>(r32(ctx.r3));
  if (user == 5) user = static_cast<int32_t>(guest::load_u32(base, 0x83DC8604));
  const uint32_t record = 0x83DC78F8 + 600 * static_cast<uint32_t>(user);
  if (guest::load_u8(base, record + 88) == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint8_t kind = guest::load_u8(base, record + 69);
  ctx.r3 = kind == 1 ? 1 : kind == 3 ? 4 : sign_extend(-1);
}
