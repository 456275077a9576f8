// Start-up of the location scenes' shared effect code, once from the game's
// initialisation before the frame loop: its vertex and pixel shader and its
// block of effect constants (six four-float vectors and six scalars), all
// built from floats of the game image.
#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::store_f32;

constexpr uint32_t kZero = 0x823E9434;  // c0
constexpr uint32_t kOne = 0x82063DE0;   // c1

constexpr uint32_t kVertexShaderSlot = 0x839862FC;
constexpr uint32_t kPixelShaderSlot = 0x83986300;
constexpr uint32_t kVertexMicrocode = 0x821D23D8;
constexpr uint32_t kPixelMicrocode = 0x821D2860;

// The constant block.
constexpr uint32_t kBlock = 0x834C0000;

float image_float(const uint8_t* base, uint32_t low) { return load_f32(base, 0x823EC000 + low); }

// s x (a, b, c, d) in single-precision lanes.
void store_scaled(uint8_t* base, uint32_t address, float s, float a, float b, float c, float d) {
  const float lanes[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i)
    store_f32(base, address + 4 * i, guest::flush_denormal(s * guest::flush_denormal(lanes[i])));
}
void store_lanes(uint8_t* base, uint32_t address, float a, float b, float c, float d) {
  const float lanes[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) store_f32(base, address + 4 * i, lanes[i]);
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82626148) {
  ctx.r3 = kVertexMicrocode;
  guest::call_indirect(ctx, base, 0x826FAF48);
  guest::store_u32(base, kVertexShaderSlot, guest::r32(ctx.r3));
  ctx.r3 = kPixelMicrocode;
  guest::call_indirect(ctx, base, 0x826FAB90);
  guest::store_u32(base, kPixelShaderSlot, guest::r32(ctx.r3));

  const float c0 = load_f32(base, kZero), c1 = load_f32(base, kOne);
  auto k = [&](uint32_t low) { return image_float(base, low); };
  store_f32(base, kBlock + 0x0A20, c1);
  store_f32(base, kBlock + 0x09B4, c1);
  store_f32(base, kBlock + 0x09BC, c1);
  store_f32(base, kBlock + 0x095C, k(0x310));
  store_f32(base, kBlock + 0x09B0, load_f32(base, 0x821CB16C));
  store_lanes(base, kBlock + 0x0A00, c0, c1, c0, c0);
  store_f32(base, kBlock + 0x09B8, load_f32(base, 0x821CD7A4));
  store_scaled(base, kBlock + 0x0A10, k(0x2F4), k(0x2F8), k(0x2FC), k(0x300), c0);
  store_scaled(base, kBlock + 0x09D0, k(0x2F0), k(0x2F8), k(0x2FC), k(0x300), c0);
  store_scaled(base, kBlock + 0x09E0, k(0x2EC), k(0x304), k(0x308), k(0x30C), c0);
  store_lanes(base, kBlock + 0x09F0, k(0x2E0), k(0x2E4), k(0x2E8), c0);
  store_scaled(base, kBlock + 0x09C0, k(0x2DC), k(0x2E0), k(0x2E4), k(0x2E8), c0);
}
