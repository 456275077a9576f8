// The photo mode's camera helpers shared by both camera kinds: the values of
// the two camera settings taken from their indexes, the aim point on the
// screen, the slide curve of the heads-up display's elements and the test for
// the two busy states (a shot being processed or captured).
#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_u32;
using guest::store_u32;

// One setting: where its index lives in the record, its acceptance limit,
// the accepted index the renderer reads, its value table and the value's
// place in the record. Every field is per kind (+4 x kind).
struct SettingRow {
  uint32_t index_offset;  // record
  uint32_t limits;        // u32 per kind: an index below it is accepted
  uint32_t accepted;      // u32 per kind
  uint32_t table;         // `per_kind` words per kind
  uint32_t per_kind;
  uint32_t value_offset;  // record
};
constexpr SettingRow kSettingA{36, kFirstSettingLimits, kFirstSettingIndex, kFirstSettingTable, 28,
                               28};
constexpr SettingRow kSettingB{20, kShutterLimits, kShutterSetting, kShutterTable, 33, 12};

// Copies the setting's value for the current kind. A new index is accepted
// only below its limit; the value comes from the last accepted index. A kind
// other than 0 or 1, or an accepted index past its kind's row of the table,
// would read outside the record or the table: nothing is changed then.
void derive(uint8_t* base, uint32_t record, const SettingRow& row) {
  const uint32_t kind = load_u32(base, kCameraKind);
  if (kind > 1) return;
  const uint32_t index = load_u32(base, record + row.index_offset + 4 * kind);
  if (index < load_u32(base, row.limits + 4 * kind))
    store_u32(base, row.accepted + 4 * kind, index);
  const uint32_t accepted = load_u32(base, row.accepted + 4 * kind);
  if (accepted >= row.per_kind) return;
  const uint32_t value = load_u32(base, row.table + 4 * (row.per_kind * kind + accepted));
  store_u32(base, record + row.value_offset + 4 * kind, value);
}

constexpr uint32_t kDisplayWidth = 0x834A3244;
constexpr uint32_t kDisplayHeight = 0x834A324C;
constexpr uint32_t kWideScreen = 0x834A3250;  // bit 0
constexpr uint32_t kSlideScale = 0x823EB940;

}  // namespace

void derive_settings_on_entry(PPCContext& ctx, uint8_t* base, uint32_t record) {
  if (controller(base, record).first_frame == 0) return;
  controller(base, record).first_frame = 0;
  ctx.r3 = record;
  sub_82501DA8(ctx, base);
  ctx.r3 = record;
  sub_82501E08(ctx, base);
}

}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Derives setting A of the current camera kind: r3 = PhotoModeState.
PPC_FUNC_IMPL(__imp__sub_82501DA8) { derive(base, guest::r32(ctx.r3), kSettingA); }

// Derives setting B of the current camera kind: r3 = PhotoModeState.
PPC_FUNC_IMPL(__imp__sub_82501E08) { derive(base, guest::r32(ctx.r3), kSettingB); }

// Aim point of the aim index +84: r3 = PhotoModeState. Index 117 and above
// aim at the display centre; an entry of the aim-position table is moved by
// (8, 11) on a wide screen, and on a narrow one its x is stretched so that
// the band 152 to 1112 covers the 1280 pixels. Stores y at 0x834A36AC and x
// at 0x834A38F0.
PPC_FUNC_IMPL(__imp__sub_82501CC0) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t n = guest::load_u32(base, record + offsetof(PhotoModeController, focus_point));
  int32_t x, y;
  if (n >= static_cast<uint32_t>(kFocusPointCount)) {
    x = static_cast<int32_t>(guest::load_u32(base, kDisplayWidth)) / 2;
    y = static_cast<int32_t>(guest::load_u32(base, kDisplayHeight)) / 2;
  } else {
    const uint32_t entry = kFocusPoints + 12 * n;
    const uint32_t ex = guest::load_u32(base, entry);
    y = static_cast<int32_t>(guest::load_u32(base, entry + 4) + 11u);
    if ((guest::load_u32(base, kWideScreen) & 1) != 0) {
      x = static_cast<int32_t>(ex + 8u);
    } else {
      // 32-bit products as the guest forms them; the division truncates.
      const auto scaled = static_cast<int32_t>((ex - 632u) * 1000u);
      x = static_cast<int32_t>(640u + static_cast<uint32_t>(scaled / 750));
    }
  }
  store_u32(base, kFocusMarkY, static_cast<uint32_t>(y));
  store_u32(base, kFocusMarkX, static_cast<uint32_t>(x));
}

// Slide curve of the HUD elements: r4 = step; f1 = K x clamp(c - 50, 0, 256)
// with c the triangle wave from 356 at step 0 to 0 at step 15.
PPC_FUNC_IMPL(__imp__sub_82501E70) {
  const uint64_t step = ctx.r4;
  ctx.r3 = 356;
  ctx.r4 = 0;
  ctx.r5 = step;
  ctx.r6 = 15;
  sub_824C7508(ctx, base);
  int64_t d = int64_t{static_cast<int32_t>(guest::r32(ctx.r3))} - 50;
  if (d < 0) d = 0;
  if (d > 256) d = 256;
  ctx.f1 = guest::load_f32(base, kSlideScale) * static_cast<float>(d);
}

// Busy test: r3 = 1 while a shot is being processed (state 2) or captured
// (state 7), else 0.
PPC_FUNC_IMPL(__imp__sub_82501EE0) {
  const uint32_t state = controller(base, guest::r32(ctx.r3)).state;
  ctx.r3 = (state == kPhotoShutter || state == kPhotoCapture) ? 1 : 0;
}
