// The vacation menu's command list and its draw step. The list offers what
// the current character may do in this time slot: in the last slot of a day
// the evening commands by money, day, partner, vacation counter and sign-in
// state, in the other slots going out; the fixed five-command menu replaces
// both. The draw step queues the preview while received items are handed
// over and fades the partner's status in beside the menu window. Main thread
// only, inside the vacation screen's script fiber.
#include "vacation/vacation_screens/vacation_menu_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;
using namespace velra::game::vacation::menu;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr uint8_t kNoPartner = 254;
constexpr uint32_t kVacationCounter = 0x83989EAC;  // u16
constexpr uint32_t kUserIndices = 0x83426228;      // word per pad slot
constexpr uint32_t kSignedInOnline = 2;
constexpr uint32_t kSessionRecord = 0x82E27BD8;  // word: the online session record
constexpr uint32_t kSessionText = 7092;
constexpr uint32_t kKnownTexts[2] = {0x82BDDB5C, 0x82BDDB60};  // words: text addresses
constexpr uint32_t kOnlineOverride = 0x83C144F4;
constexpr uint32_t kPreviewSlot = 25;
constexpr uint32_t kPreviewDraw = 0x826B8970, kPreviewRecord = 0x83971378;
constexpr uint32_t kPreviewLayer = 3;
constexpr uint32_t kAlphaScale = ui_text::kAlphaScale, kStatusScale = 0x82003290;

uint32_t call0(PPCContext& ctx, uint8_t* base, void (*fn)(PPCContext&, uint8_t*)) {
  fn(ctx, base);
  return r32(ctx.r3);
}

bool has_partner(PPCContext& ctx, uint8_t* base) {
  return (call0(ctx, base, sub_826CA900) & 0xFF) != kNoPartner;
}

// Command 14 is offered to a player signed in with an online profile whose
// session text is one of the two known texts, or while the override word is
// set. Without a session record no text matches.
bool online_command(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = load_u32(base, kUserIndices + 4 * load_u8(base, kInput));
  if (call0(ctx, base, sub_82781C00) != kSignedInOnline) return false;
  if (const uint32_t session = load_u32(base, kSessionRecord); session != 0) {
    for (const uint32_t known : kKnownTexts) {
      ctx.r3 = session + kSessionText;
      ctx.r4 = load_u32(base, known);
      if (call0(ctx, base, sub_82782618) == 0) return true;
    }
  }
  return load_u32(base, kOnlineOverride) != 0;
}

// The byte of a float product: truncated toward zero as a 64-bit value,
// then its low 8 bits.
uint8_t low_byte(float value) { return static_cast<uint8_t>(guest::to_s64(value)); }

}  // namespace

// Builds the main menu's command list: r3 = VacationScreenRecord, r4 = 1 to
// put the cursor on the first command, 0 to keep it on the selected command
// (the last line holding its code; line 0 when none does).
PPC_FUNC_IMPL(__imp__sub_826DFA58) {
  const uint32_t record = r32(ctx.r3);
  const bool first = r32(ctx.r4) == 1;
  uint32_t n = 0;
  auto add = [&](uint32_t code) {
    if (n < kMenuCommandSlots) record_at(base, record).commands[n++] = code;
  };
  const bool fixed = record_at(base, record).fixed_menu != 0;
  if (fixed) {
    for (const uint32_t code : {0u, 2u, 5u, 12u, 11u}) add(code);
  } else if (day_slot(base) == 3) {
    const uint32_t day = vacation_day(base);
    if (load_u32(base, call0(ctx, base, sub_826ED880)) >= 100) add(6);
    if (day <= 13 && static_cast<int32_t>(call0(ctx, base, sub_826E59E0)) > 0 &&
        static_cast<int32_t>(call0(ctx, base, sub_8259EFC0)) > 0)
      add(1);
    for (const uint32_t code : {15u, 4u, 8u}) add(code);
    if (day != 14 && has_partner(ctx, base)) add(13);
    if (day >= 2 && day <= 13 && load_u16(base, kVacationCounter) != 0) add(9);
    if (online_command(ctx, base)) add(14);
  } else {
    add(0);
    add(2);
    if (call0(ctx, base, sub_826E40D0) != 0) add(16);
  }
  if (!fixed) add(7);

  VacationScreenRecord& r = record_at(base, record);
  r.command_count = static_cast<uint8_t>(n);
  r.command_index = 0;
  if (first) {
    r.selected_code = r.commands[0];
  } else {
    for (uint32_t i = 0; i < n; ++i)
      if (r.commands[i] == r.selected_code) r.command_index = static_cast<uint8_t>(i);
  }
}

// Draw step of the vacation menu: r3 = ScreenManager, r4 =
// VacationScreenRecord, r5 = MenuInputUser. Queues the item preview in the
// received-item states (not 0x204) once its 2D slot is loaded, and outside
// the last slot of a day draws the partner's status with the menu window's
// fade. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DFEA0) {
  const uint32_t record = r32(ctx.r4);
  const uint32_t state = record_at(base, record).state;
  if ((state & 0x200) != 0 && state != 0x204) {
    ctx.r3 = kPreviewSlot;
    ctx.r4 = 0;
    if (call0(ctx, base, sub_824DBB98) != 0) {
      ctx.r3 = kPreviewDraw;
      ctx.r4 = kPreviewRecord;
      ctx.r5 = kPreviewLayer;
      sub_824DF150(ctx, base);
    }
  }
  if (day_slot(base) != 3 && has_partner(ctx, base)) {
    const ui::UiWindow& t = ui::layer(base, kMenuLayer).transition;
    if (t.state.get() != 0) {
      const float scale = load_f32(base, kAlphaScale);
      const uint8_t a = low_byte(scale * float{t.progress});
      const float fade = record_at(base, record).fade;
      const uint8_t alpha =
          low_byte(load_f32(base, kStatusScale) * static_cast<float>(a) * fade * scale);
      ctx.r3 = record_at(base, record).name_cursor;
      ctx.r4 = alpha;
      sub_826C44D8(ctx, base);
    }
  }
  ctx.r3 = 1;
}
