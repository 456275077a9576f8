// The pulse of the main vacation window: a script fiber (slot 12) that the
// vacation screens start and delete. Each frame it draws one white quad over
// the visit record's rest rectangle whose alpha follows the window's pulse
// value and opacity, runs the window's pre-open step while the window is not
// drawable yet, or only lets the vacation step run. It keeps no state but the
// pass counter word.
#include "vacation/vacation_menus/scene_codes.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kTimingActive = 0x82E2DD24;  // timing block +0x14
constexpr uint32_t kTimingStamp = 0x82E2DDC8;   // +0xB8
constexpr uint32_t kTimingOpen = 0x82E2DDCC;    // +0xBC
constexpr uint32_t kModeStateByte = 0x834BC968;
constexpr uint32_t kPassCounter = 0x839715FC;
constexpr uint32_t kPassByte = 0x839715F8;
constexpr uint32_t kElementRecord = 0x82C040F4;  // its word +0x254 is the element code
constexpr uint32_t kByteFactor = 0x82003290;     // A
constexpr uint32_t kAlphaScale = 0x82289470;     // B
constexpr uint32_t kUnit = 0x82063DE0;           // C
constexpr uint32_t kQuadLayer = 6;
constexpr uint32_t kQuadCode = 0x00190031;

void vacation_step(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_826CC548(ctx, base);
}

uint32_t element_code_descriptor(const uint8_t* base) {
  const uint32_t record = guest::load_u32(base, kElementRecord);
  if (record == 0) return 0;
  return element_descriptor(base, guest::load_u32(base, record + 0x254));
}

// The quad's alpha: pulse x A x opacity truncated to an integer, its low
// byte x A x B truncated again, low byte; single precision throughout.
uint32_t pulse_alpha(const uint8_t* base, uint32_t pulse, uint32_t opacity) {
  const float a = guest::load_f32(base, kByteFactor);
  const float scaled = static_cast<float>(pulse) * a * static_cast<float>(opacity);
  const auto level = static_cast<uint32_t>(guest::to_s64(scaled)) & 0xFF;
  const float alpha = static_cast<float>(level) * a * guest::load_f32(base, kAlphaScale);
  return static_cast<uint32_t>(guest::to_s32(alpha)) & 0xFF;
}

void draw_pulse(PPCContext& ctx, uint8_t* base, uint32_t quad, uint32_t pulse, uint32_t opacity) {
  const VacationVisitState& visit = visit_state(base);
  for (uint32_t k = 0; k < 4; ++k) guest::store_f32(base, quad + 4 * k, visit.rest_rect[k]);
  guest::store_u8(base, quad + 16, kQuadLayer);
  guest::store_u8(base, quad + 17, 0);
  guest::store_u32(base, quad + 20, guest::load_u32(base, kTimingStamp));
  guest::store_u32(base, quad + 24, element_code_descriptor(base));
  guest::store_u32(base, quad + 28, kQuadCode);
  guest::store_u16(base, quad + 32, 0);
  guest::store_u16(base, quad + 34, 0);
  guest::store_u16(base, quad + 36, static_cast<uint16_t>(guest::to_s32(visit.rest_rect[2])));
  guest::store_u16(base, quad + 38, static_cast<uint16_t>(guest::to_s32(visit.rest_rect[3])));
  guest::store_u8(base, quad + 40, 0);
  guest::store_u8(base, quad + 41, 1);
  guest::store_u32(base, quad + 44, 0x00FFFFFFu | pulse_alpha(base, pulse, opacity) << 24);
  guest::store_u32(base, quad + 48, 1);
  ctx.r3 = quad;
  ctx.r4 = 0;
  sub_824E0E60(ctx, base);
}

}  // namespace

// Entry of the pulse fiber; never returns.
PPC_FUNC_IMPL(__imp__sub_826B68A0) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t quad = frame.local(0x50);  // 52 bytes
  for (;;) {
    const VacationMenuWindow& window = menu_window(base);
    const uint32_t pulse = window.pulse_value, opacity = window.opacity1;
    if (pulse * opacity == 0) {
      vacation_step(ctx, base);
      continue;
    }
    const uint32_t open = guest::load_u32(base, kTimingOpen);
    if (open != 0 && guest::load_u32(base, kTimingStamp) == 0) {
      ctx.f1 = guest::load_f32(base, kUnit);
      sub_826B7928(ctx, base);
      // The pre-open pass does not give up the fiber; while the window stays
      // undrawable the fiber would spin without end inside one frame. Give the
      // frame up then, so that the pass runs once a frame until it is drawable.
      if (guest::load_u32(base, kTimingOpen) != 0 && guest::load_u32(base, kTimingStamp) == 0)
        vacation_step(ctx, base);
      continue;
    }
    const auto passes = static_cast<int32_t>(guest::load_u32(base, kPassCounter)) + 1;
    guest::store_u32(base, kPassCounter, passes < 2 ? static_cast<uint32_t>(passes) : 1);
    guest::store_u8(base, kPassByte, 0);
    const bool hidden =
        guest::load_u32(base, kTimingActive) == 0 && guest::load_u8(base, kModeStateByte) == 255;
    if (!hidden && open != 0) draw_pulse(ctx, base, quad, pulse, opacity);
    vacation_step(ctx, base);
  }
}
