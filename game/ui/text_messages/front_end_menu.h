// Records and globals of the front-end menu: the four menu list descriptors
// with their phase counters, the page handler table, the page-switch globals
// and the fixed records the menu's pages and overlays draw through.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/text_messages/dialogue.h"
#include "ui/text_messages/display_items.h"
#include "ui/text_messages/text_messages.h"

namespace velra::game::text_messages {

using guest::be;

// The five handlers of one front-end state number; 0 = none.
struct MenuPageHandlers {
  be<uint32_t> enter;     // r4 = 0
  be<uint32_t> leave;     // r4 = 1
  be<uint32_t> entering;  // r4 = 2; non-zero result: entering finished
  be<uint32_t> leaving;   // r4 = 3; non-zero result: leaving finished
  be<uint32_t> settled;   // r4 = 4
};
static_assert(sizeof(MenuPageHandlers) == 20);

// Descriptors: lists 1 to 3 (the settings pages) and menu list 0.
constexpr uint32_t kListDescriptors = 0x82C09E58;
constexpr uint32_t kList1 = 0x82C09E58;
constexpr uint32_t kList2 = 0x82C09E74;
constexpr uint32_t kList3 = 0x82C09E90;
constexpr uint32_t kList0 = 0x82C09EAC;
constexpr uint32_t kPhaseOffset = 24;
inline uint32_t page_list(uint32_t n) { return kListDescriptors + 28 * (n - 1); }
inline MenuListDescriptor& descriptor(uint8_t* base, uint32_t address) {
  return guest::at<MenuListDescriptor>(base, address);
}

// Per-language layout halfwords (first and second of each pair).
constexpr uint32_t kLayoutA = 0x82C09EC8;
constexpr uint32_t kLayoutB = 0x82C09ED0;
constexpr uint32_t kLayoutTables = 0x82C08E18;  // word: four table pointers

constexpr uint32_t kPageHandlers = 0x82C09F08;
inline uint32_t page_handlers(uint32_t state) { return kPageHandlers + 20 * state; }

// Page switch.
constexpr uint32_t kFlowPage = 0x83984F50;     // front-end state number (the requested page)
constexpr uint32_t kShownPage = 0x833BB2B4;    // page whose handlers are current
constexpr uint32_t kSwitchPhase = 0x833BB70C;  // 0 entering, 1 leaving, 2 settled
constexpr uint32_t kSwitching = 0x83984130;
constexpr uint32_t kRefresh = 0x83984134;
constexpr uint32_t kIntro = 0x83984138;
constexpr uint32_t kPulseCounter = 0x8398413C;
constexpr uint32_t kPromptSize = 0x83984140;
constexpr uint32_t kProgressCopy = 0x833BB708;
constexpr uint32_t kPageLanguage = 0x833BB62C;
constexpr uint32_t kPulseValue = 0x833BB720;
constexpr uint32_t kDrawing = 0x839848B8;
enum : uint32_t { kPhaseEntering = 0, kPhaseLeaving = 1, kPhaseSettled = 2 };

// Lists and cursors.
constexpr uint32_t kPageRow = 0x834A3932;     // s16: saved cursor row of the page lists
constexpr uint32_t kRowValues = 0x833BB6B8;   // ten f32 per UI layer
constexpr uint32_t kRowScratch = 0x833BB728;  // MenuRowItem
constexpr uint32_t kRow3Level = 0x83983F1E;   // s8
constexpr uint32_t kRow3Step = 0x83983F1F;    // s8

// Animated overlay and prompt panel.
constexpr uint32_t kOverlayMode = 0x833BB724;  // 0 off, 1 fading in, 2 shown, 3 fading out
constexpr uint32_t kOverlayCounter = 0x83DC89E0;
constexpr uint32_t kOverlayLength = 0x833BB30C;
constexpr uint32_t kOverlayStep = 0x833BB6B4;
constexpr uint32_t kOverlayFrame = 0x833BB71C;
constexpr uint32_t kPromptTitle = 0x82E719AC;
constexpr uint32_t kPromptOffset = 0x82E719B0;  // s16
constexpr uint32_t kPromptChoices = 0x83DC89E4;

// Records of other parts of the UI the menu drives.
using drawing_2d::kUiLayoutAlpha;
using ui_text::kDialogueStack;
constexpr uint32_t kDialogueWindow = kDialogueStack + offsetof(ui_text::DialogueStack, window);
constexpr uint32_t kTextFormatBuffer = 0x833DE328;

// Image constants.
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kHalf = 0x820BD90C;

inline float cf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
inline int32_t s16_at(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

// A text element (kind 0x109) or sprite element (kind 0x101) as the menu's
// drawers build them on their stack.
struct MenuText {
  uint32_t text;
  float x, y;
  uint32_t colour;
  uint8_t anchor, layer, byte22, byte23;
  float extent, scale_x, scale_y;
};
struct MenuSprite {
  uint32_t glyph;
  float x, y, scale_x, scale_y;
  uint32_t colour;
};
void draw_menu_text(PPCContext& ctx, uint8_t* base, uint32_t element, const MenuText& t);
void draw_menu_sprite(PPCContext& ctx, uint8_t* base, uint32_t element, const MenuSprite& s);
// 0xFFFFFFFF scaled by the unit colour factor and the alpha factor.
uint32_t white_faded(PPCContext& ctx, uint8_t* base, float alpha);
// trunc(fade x the alpha scale) in the high byte, 0xFFFFFF below.
uint32_t sprite_colour(const uint8_t* base, float fade);
// The row fade of row `row` in list group `group` at window progress.
float row_fade(PPCContext& ctx, uint8_t* base, uint32_t row, uint32_t group, float progress);

}  // namespace velra::game::text_messages
