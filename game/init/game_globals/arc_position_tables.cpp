// Static initialisers of the minigame presentation's arc position block: fifty
// 16-byte points on circular arcs from 0x83A96000, as a 5-record and a
// 20-record table for each of the two layouts.
//
// A point is {cos(a) * R + c0, sin(a) * R + c1, h, 0} with a = angle + phase;
// record k of a group takes the angle list entry 4 - k. The products are
// fused with their sums and rounded to double, then to single.
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kPhase = 0x823EC578;

// The angle lists of the image's initialised data (five floats each).
constexpr uint32_t kAnglesLow = 0x82E55950;
constexpr uint32_t kAnglesMid = 0x82E55964;
constexpr uint32_t kAnglesHigh = 0x82E5598C;

// The third-coordinate constants of records 0 to 4 of a group position.
constexpr uint32_t kHeightsA[5] = {0x823ECBB4, 0x823ECBB0, 0x823ECBAC, 0x823ECBA8, 0x823ECBA4};
constexpr uint32_t kHeightsB[5] = {0x823ECBA0, 0x823ECB9C, 0x823ECB98, 0x823ECB94, 0x8228A4F4};
constexpr uint32_t kHeightsC[5] = {0x823ECB90, 0x823ECB8C, 0x823ECB88, 0x823ECB84, 0x823EC65C};
constexpr uint32_t kHeightsD[5] = {0x823ECB80, 0x823ECB7C, 0x823ECB78, 0x823ECB74, 0x821CE4BC};

struct ArcGroup {
  uint32_t angles;
  uint32_t radius;
  uint32_t centre_x;
  uint32_t centre_y;
  const uint32_t* heights;
};

float fused_single(float a, float b, float c) {
  return static_cast<float>(guest::fma(double{a}, double{b}, double{c}));
}

// Writes the five records of one group from `table`.
void build_group(PPCContext& ctx, uint8_t* base, uint32_t table, const ArcGroup& group) {
  const float phase = guest::load_f32(base, kPhase);
  const float radius = guest::load_f32(base, group.radius);
  const float centre_x = guest::load_f32(base, group.centre_x);
  const float centre_y = guest::load_f32(base, group.centre_y);
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t record = table + 16 * k;
    const float angle = guest::load_f32(base, group.angles + 4 * (4 - k)) + phase;
    const float c = velra::crt::math_cos(ctx, base, angle);
    guest::store_f32(base, record + 0, fused_single(c, radius, centre_x));
    guest::store_u32(base, record + 8, guest::load_u32(base, group.heights[k]));
    const float s = velra::crt::math_sin(ctx, base, angle);
    guest::store_f32(base, record + 4, fused_single(s, radius, centre_y));
    guest::store_u32(base, record + 12, 0);
  }
}

void build_table(PPCContext& ctx, uint8_t* base, uint32_t table, const ArcGroup* groups,
                 uint32_t count) {
  guest::Frame frame(ctx, base, 160);
  velra::crt::enter_scalar_mode(ctx);
  for (uint32_t g = 0; g < count; ++g) build_group(ctx, base, table + 80 * g, groups[g]);
}

}  // namespace

// The first layout's 20-record table at 0x83A961E0.
PPC_FUNC_IMPL(__imp__sub_82A0B998) {
  static constexpr ArcGroup kGroups[4] = {
      {kAnglesMid, 0x8228939C, 0x8219441C, 0x82289444, kHeightsA},
      {kAnglesMid, 0x8228939C, 0x82289450, 0x82289444, kHeightsB},
      {kAnglesLow, 0x82AB0944, 0x8219441C, 0x82289464, kHeightsC},
      {kAnglesMid, 0x8228939C, 0x82289470, 0x82289444, kHeightsD},
  };
  build_table(ctx, base, 0x83A961E0, kGroups, 4);
}

// The second layout's 20-record table at 0x83A96050.
PPC_FUNC_IMPL(__imp__sub_82A0C098) {
  static constexpr ArcGroup kGroups[4] = {
      {kAnglesMid, 0x823ECBBC, 0x8219441C, 0x82289484, kHeightsA},
      {kAnglesMid, 0x823ECBBC, 0x82289490, 0x82289484, kHeightsB},
      {kAnglesHigh, 0x823ECBB8, 0x8219441C, 0x822894A4, kHeightsC},
      {kAnglesMid, 0x823ECBBC, 0x82063E88, 0x82289484, kHeightsD},
  };
  build_table(ctx, base, 0x83A96050, kGroups, 4);
}

// The first layout's 5-record ring at 0x83A96000.
PPC_FUNC_IMPL(__imp__sub_82A0C730) {
  static constexpr ArcGroup kGroup = {kAnglesLow, 0x823ECBC0, 0x8219441C, 0x822895C4, kHeightsC};
  build_table(ctx, base, 0x83A96000, &kGroup, 1);
}

// The second layout's 5-record ring at 0x83A96190.
PPC_FUNC_IMPL(__imp__sub_82A0C910) {
  static constexpr ArcGroup kGroup = {kAnglesHigh, 0x823ECBC4, 0x8219441C, 0x822895C4, kHeightsC};
  build_table(ctx, base, 0x83A96190, &kGroup, 1);
}
