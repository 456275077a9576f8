// Set-up of the 16 model preview records (680 bytes at 0x834237A8) that the
// vacation screens use to show items as turning models: all of them when a
// screen opens (a random start yaw and the default values each), and one at a
// time when a model is shown, record 0 with its animation towards or away
// from the close-up.
#include "core/main_loop/main_loop.h"

namespace velra::game {
namespace {

constexpr uint32_t kPreviewRecords = 0x834237A8;
constexpr uint32_t kPreviewSize = 680;
constexpr uint32_t kPreviewCount = 16;

// Default float constants of the image.
constexpr uint32_t kGroupDefaults[6] = {0x820BD90C, 0x82063DE0, 0x8228BBA8,
                                        0x82064494, 0x823E9434, 0x82200B94};
constexpr uint32_t kTailDefaults[6] = {0x82064494, 0x821CE4D0, 0x821CE4BC,
                                       0x821CB0B8, 0x821CB190, 0x821CD6D4};
constexpr uint32_t kRestValue = 0x823E9434;
constexpr uint32_t kCloseValue = 0x821CE4B8;
constexpr uint32_t kRateScale = 0x821CE8EC;
constexpr uint32_t kCloseAngle = 0x821E2790;

uint32_t record(uint32_t n) { return kPreviewRecords + kPreviewSize * n; }

// The value a record animates: +28 for the models 706 to 755, else +20.
uint32_t value_field(uint32_t id) { return (id >= 706 && id <= 755) ? 28 : 20; }

float scaled(double difference, double scale) { return static_cast<float>(difference * scale); }

}  // namespace
}  // namespace velra::game

using namespace velra::game;

PPC_FUNC_IMPL(__imp__sub_825069C0) {
  ctx.r3 = kPreviewRecords;
  ctx.r4 = 0;
  ctx.r5 = kPreviewSize * kPreviewCount;
  sub_829F0480(ctx, base);
  for (uint32_t n = 0; n < kPreviewCount; ++n) {
    sub_829ECBE8(ctx, base);
    const int32_t r = static_cast<int32_t>(ctx.r3);
    const uint32_t rec = record(n);
    guest::store_u32(base, rec + 4, static_cast<uint32_t>(r % 360));
    for (uint32_t group = 0; group < 3; ++group) {
      for (uint32_t i = 0; i < 6; ++i) {
        guest::store_u32(base, rec + 584 + 24 * group + 4 * i,
                         guest::load_u32(base, kGroupDefaults[i]));
      }
    }
    for (uint32_t i = 0; i < 6; ++i)
      guest::store_u32(base, rec + 656 + 4 * i, guest::load_u32(base, kTailDefaults[i]));
  }
}

// Shows model r3 in record r6 with animation kind r4 and parameter r5; for
// record 0 the kind sets up its animation (r7: the linked record).
PPC_FUNC_IMPL(__imp__sub_82506AD8) {
  const uint32_t id = r32(ctx.r3);
  const uint32_t kind = r32(ctx.r4);
  const int32_t n = static_cast<int32_t>(ctx.r6);
  const uint32_t link = r32(ctx.r7);
  // A number outside 0 to 15 changes nothing (a negative one would write in
  // front of the records).
  if (n < 0 || n >= static_cast<int32_t>(kPreviewCount)) return;
  const uint32_t rec = record(static_cast<uint32_t>(n));
  guest::store_u32(base, rec + 0, id);
  guest::store_u32(base, rec + 12, kind);
  guest::store_u32(base, rec + 16, r32(ctx.r5));
  guest::store_u32(base, rec + 52, 0xFFFFFFFFu);
  guest::store_u32(base, rec + 8, 0);
  if (n != 0) return;
  const double scale = guest::load_f32(base, kRateScale);
  switch (kind) {
    case 0: {
      for (uint32_t t = 1; t < kPreviewCount; ++t) {
        const bool taken = link != 0 ? t == link : guest::load_u32(base, record(t)) == id;
        if (!taken) continue;
        guest::store_u32(base, rec + 52, link);
        guest::store_u32(base, rec + 4, guest::load_u32(base, record(t) + 4));
        break;
      }
      const uint32_t rest = guest::load_u32(base, kRestValue);
      for (uint32_t offset : {20u, 24u, 28u, 40u, 44u}) guest::store_u32(base, rec + offset, rest);
      break;
    }
    case 1:
    case 2: {
      const float v = guest::load_f32(base, rec + value_field(id));
      const float angle = guest::load_f32(base, rec + 40);
      const double value_target = kind == 1 ? guest::load_f32(base, kCloseValue) : 0.0;
      const double angle_target = kind == 1 ? guest::load_f32(base, kCloseAngle) : 0.0;
      guest::store_f32(base, rec + 24, v);
      guest::store_f32(base, rec + 36,
                       kind == 1 ? scaled(value_target - v, scale) : scaled(-double{v}, scale));
      guest::store_f32(base, rec + 44, angle);
      guest::store_f32(
          base, rec + 48,
          kind == 1 ? scaled(angle_target - angle, scale) : scaled(-double{angle}, scale));
      if (kind == 1) guest::store_u32(base, rec + 52, link);
      break;
    }
    default: break;
  }
}
