// Card rows: where card i of a row of n cards lies on the screen, the placing
// of one card entry as a model in the 3D item list, and the draw of a whole
// row of settled cards. Positions are screen positions; a card is mapped into
// the world through the camera only when it is placed, so rows keep their
// place on the screen and every card faces the camera the same way.
#include "minigames/casino_games/card_facing.h"
#include "minigames/casino_games/model_item_list.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino;

// Row layout record (image data).
constexpr uint32_t kBaseStep = 0;    // vector V0
constexpr uint32_t kRatio = 32;      // float
constexpr uint32_t kExtraStep = 48;  // vector V1
constexpr uint32_t kEvenCount = 64;  // cards that fit at the base spacing

// Card entry (20 bytes).
constexpr uint32_t kCardEntryBytes = 20;
constexpr uint32_t kEntryHandle = 16;

constexpr uint32_t kTilt = 0x8228B9A4;  // radians about X
constexpr uint32_t kUnit = 0x82063DE0;  // w of the position row, base of the fade
constexpr uint32_t kFadeStep = 0x82064494;
constexpr uint32_t kFadeCount = 0x839F1E14;  // table presentation block +4

using Row = float[4];

float fl(float v) { return guest::flush_denormal(v); }

void load_row(const uint8_t* base, uint32_t address, Row& r) {
  for (uint32_t j = 0; j < 4; ++j) r[j] = guest::load_f32(base, address + 4 * j);
}

// Row i of a x b, accumulated as the vector unit does: a[i][0]·b0 first,
// then fused adds of a[i][k]·bk.
void product_row(const Row* a, const Row* b, int i, Row& out) {
  for (int j = 0; j < 4; ++j) {
    float acc = fl(a[i][0] * b[0][j]);
    for (int k = 1; k < 4; ++k) acc = fl(guest::fma(a[i][k], b[k][j], acc));
    out[j] = acc;
  }
}

}  // namespace

// Card position: r3 = card index i, r4 = card count, r5 = row layout record,
// v1 = the row's base position; v1 = the screen position of card i. Up to
// the record's count the cards lie V0 + V1 apart; beyond it the base step is
// scaled by the ratio to the power of the cards over that count.
PPC_FUNC_IMPL(__imp__sub_8243F550) {
  const int32_t index = static_cast<int32_t>(r32(ctx.r3));
  const int32_t cards = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t layout = r32(ctx.r5);
  const guest::v128 origin = ctx.v[1];
  guest::Frame frame(ctx, base, 176);
  Row v0, v1;
  load_row(base, layout + kBaseStep, v0);
  load_row(base, layout + kExtraStep, v1);
  const int32_t even = static_cast<int32_t>(guest::load_u32(base, layout + kEvenCount));
  const float i = static_cast<float>(index);
  guest::v128 out{};
  if (cards <= even) {
    for (int j = 0; j < 4; ++j) {
      const float step = fl(v0[j] + v1[j]);
      guest::v128_set_element(out, j, guest::fma(i, step, guest::v128_element(origin, j)));
    }
  } else {
    const float k = static_cast<float>(cards - even);
    ctx.f1 = guest::load_f32(base, layout + kRatio);
    ctx.f2 = k;
    sub_829ED880(ctx, base);
    const float p = static_cast<float>(ctx.f1);
    for (int j = 0; j < 4; ++j) {
      const float step = fl(guest::fma(p, v0[j], fl(k * v1[j])));
      const float at = fl(guest::fma(i, step, guest::v128_element(origin, j)));
      guest::v128_set_element(out, j, guest::fma(i, v1[j], at));
    }
  }
  ctx.v[1] = out;
}

// Card placement: r3 = card entry, v1 = screen position, v2 = scale (x, y,
// z). The card's model is scaled, tilted about X, turned to the card facing
// and placed at the world point under its screen position, with a fade that
// falls as the table's fade count rises; it goes into the card item list.
PPC_FUNC_IMPL(__imp__sub_8243F680) {
  const uint32_t entry = r32(ctx.r3);
  const guest::v128 position = ctx.v[1];
  const float scale[3] = {guest::v128_element(ctx.v[2], 0), guest::v128_element(ctx.v[2], 1),
                          guest::v128_element(ctx.v[2], 2)};
  guest::Frame frame(ctx, base, 400);
  const uint32_t tilt = frame.local(128), facing = frame.local(192), placed = frame.local(256);

  ctx.r3 = tilt;
  ctx.f1 = guest::load_f32(base, kTilt);
  sub_82417988(ctx, base);
  guest::copy_guest(base, facing, tilt, 64);
  Row m[4];
  for (int i = 0; i < 4; ++i) {
    load_row(base, tilt + 16 * i, m[i]);
    if (i < 3)
      for (int j = 0; j < 4; ++j) m[i][j] = fl(scale[i] * m[i][j]);
  }

  write_card_facing(ctx, base, facing);
  Row f[4];
  for (int i = 0; i < 4; ++i) load_row(base, facing + 16 * i, f[i]);
  for (int i = 0; i < 3; ++i) {
    Row n;
    product_row(m, f, i, n);
    for (int j = 0; j < 4; ++j) guest::store_f32(base, placed + 16 * i + 4 * j, n[j]);
  }

  ctx.v[1] = position;
  sub_82445558(ctx, base);
  for (int j = 0; j < 3; ++j)
    guest::store_f32(base, placed + 48 + 4 * j, guest::v128_element(ctx.v[1], j));
  guest::store_u32(base, placed + 60, guest::load_u32(base, kUnit));

  const float count = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kFadeCount)));
  const float fade =
      guest::fma(-count, guest::load_f32(base, kFadeStep), guest::load_f32(base, kUnit));

  append_card_model(ctx, base, entry, placed, fade);
}

// Card row: r3 = first card entry, r4 = card count, r5 = row layout record,
// v1 = base position, v2 = scale. Draws every settled card (display handle
// 0); cards that an animation owns keep their place in the spacing.
PPC_FUNC_IMPL(__imp__sub_8243F988) {
  const uint32_t first = r32(ctx.r3);
  const int32_t cards = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t layout = r32(ctx.r5);
  const guest::v128 origin = ctx.v[1], scale = ctx.v[2];
  if (cards == 0) return;
  guest::Frame frame(ctx, base, 160);
  for (int32_t i = 0; i < cards; ++i) {
    const uint32_t entry = first + kCardEntryBytes * static_cast<uint32_t>(i);
    if (guest::load_u32(base, entry + kEntryHandle) != 0) continue;
    ctx.r3 = static_cast<uint32_t>(i);
    ctx.r4 = guest::sign_extend(cards);
    ctx.r5 = layout;
    ctx.v[1] = origin;
    sub_8243F550(ctx, base);
    ctx.r3 = entry;
    ctx.v[2] = scale;
    sub_8243F680(ctx, base);
  }
}
