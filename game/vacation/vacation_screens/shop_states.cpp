// The shop screen's per-frame update and its sixteen-state machine: greeting,
// browsing, buy confirmation, payment, customisation, variant choice, free
// hand-over and leaving. Every state is one row of a table holding its entry
// action and its per-frame step; the state change runs the entry action of
// the row it enters. A message shown on message sequence 0 carries the state
// to enter once it ends. All state lives in the VacationVisitState at
// 0x82E54008; main thread only.
#include <array>

#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/shop_screen.h"
#include "vacation/vacation_screens/variant_selector.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr int32_t kNoState = 17;
constexpr int32_t kStates = 16;
constexpr uint32_t kInput = screens::kMenuInputUsers;
constexpr uint32_t kShopWindowSlot = 19;
constexpr uint32_t kPopupWindow = 8;
constexpr uint32_t kListActive = 0x20;          // byte of the UiList
constexpr uint32_t kMessageLine = 0x83DC8FD0;   // DialogueLineRecord of a shop message
constexpr uint32_t kComposedText = 0x83973CD8;  // buffer of composed lines
constexpr uint32_t kNamesFirstLanguage = 0x82C0ABA8, kNamesOtherLanguages = 0x82C0ABD0;
constexpr uint32_t kDialogueMode = 0x833BC478, kDialoguePending = 0x833BC47B;
constexpr uint32_t kDialogueDepth = 0x833BC3A9, kDialogueCurrent = 0x833BC3A7;
constexpr uint32_t kDialogueQuestion = 0x833BC3AA;
constexpr uint32_t kAssetSlotsInUse = 0x833B8D98;
constexpr uint32_t kTimeSlotCounter = 0x83989EA7;
constexpr uint32_t kPopupLayoutFlag = 0x82C0AABC, kPopupLayoutX = 0x82C0AB48;
constexpr uint32_t kPopupLayoutY = 0x82C0AB4C;
constexpr uint32_t kPurchaseSound = 0x90;
constexpr uint32_t kNoAsset = 0xFFFF;
constexpr uint64_t kOwnAsset = ~uint64_t{0};  // -1: preview the entry's own item
constexpr uint32_t kItemIds = 794;            // entries of the item definition table
constexpr uint8_t kLineStyle = 0xFE;
constexpr uint16_t kFirstCustomisation = 756, kLastCustomisation = 765;
constexpr uint16_t kFirstMarked = 695, kMarkBase = 696;

enum Message : int32_t {
  kBuyQuestion = 959,
  kBuyTitle = 960,
  kFollowQuestion = 961,
  kFollowTitle = 962,
  kGreeting = 963,
  kFollowUp = 965,
  kThanks = 968,
  kCustomised = 972,
  kNamedGreeting = 976,
};

VacationVisitState& shop(uint8_t* base) { return visit_state(base); }
uint32_t list_of(uint8_t* base) { return shop(base).shop_list_record.get(); }
void set_list_active(uint8_t* base, uint32_t list, uint8_t active) {
  store_u8(base, list + kListActive, active);
}

void reset_dialogue(PPCContext& ctx, uint8_t* base) { sub_824D98F0(ctx, base); }

void close_popup(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPopupWindow;
  sub_824C54F0(ctx, base);
}

void leave_shop(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_825A1428(ctx, base);
}

void say(PPCContext& ctx, uint8_t* base, int32_t message) {
  say_shop_text(ctx, base, shop_message_text(base, message));
}

void record_sale(PPCContext& ctx, uint8_t* base, int32_t position) {
  ctx.r4 = static_cast<uint32_t>(shop(base).shop_list);
  ctx.r5 = static_cast<uint32_t>(position);
  ctx.r6 = shop(base).shop_page;
  sub_826CAB08(ctx, base);
}

// The asset slot the chosen variant loads into: the last one in use.
uint32_t variant_slot(const uint8_t* base) { return (load_u32(base, kAssetSlotsInUse) - 1) & 0xFF; }

// The price word of an item id's definition; an id outside the table has none.
int32_t price_of(const uint8_t* base, uint32_t id) {
  if (id >= kItemIds) return 0;
  const uint32_t definition = load_u32(base, items::kDefinitionTable + 4 * id);
  return static_cast<int32_t>(load_u32(base, definition + 8));
}

// ---- Entry actions ----

void open_shop(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kShopWindowSlot;
  ctx.r4 = 15;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  ctx.r3 = 2;
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = guest::sign_extend(-2);
  sub_826CF340(ctx, base);
  ctx.r3 = 15;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);
}

void start_browsing(PPCContext& ctx, uint8_t* base, int32_t left) {
  ctx.r3 = guest::sign_extend(shop(base).place);
  sub_826B7028(ctx, base);
  if (load_u8(base, kDialogueMode) != kLineStyle) {
    if (load_u8(base, kDialoguePending) != 0) {
      ctx.r3 = ui_text::kDialogueStack;
      ctx.r4 = kLineStyle;
      sub_824D9D48(ctx, base);
    }
    reset_dialogue(ctx, base);
  }
  set_list_active(base, list_of(base), 1);
  if (left != 3 && left != 4 && left != 1) reset_dialogue(ctx, base);
}

// The yes/no window of the buy confirmation (2) and the follow-up question (3).
void open_question(PPCContext& ctx, uint8_t* base, int32_t state) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t r = frame.local(80);
  store_u16(base, r, 836);
  store_u16(base, r + 2, 500);
  const uint8_t bytes[5] = {1, 0, 1, 0, 255};
  for (uint32_t k = 0; k < 5; ++k) store_u8(base, r + 4 + k, bytes[k]);
  store_u32(base, r + 12, shop_message_text(base, state == 2 ? kBuyTitle : kFollowTitle));
  store_u32(base, r + 16, shop_message_text(base, state == 2 ? kBuyQuestion : kFollowQuestion));
  store_u16(base, kPopupLayoutFlag, 1);
  store_u16(base, kPopupLayoutX, 80);
  store_u16(base, kPopupLayoutY, 219);
  ctx.r3 = r;
  sub_824C5140(ctx, base);
}

void request_variant(PPCContext& ctx, uint8_t* base) {
  const uint32_t asset = shop(base).variant_asset.get(), slot = variant_slot(base);
  ctx.r3 = asset;
  ctx.r4 = slot;
  sub_826B8670(ctx, base);
  if (r32(ctx.r3) != 0) return;
  ctx.r3 = asset;
  ctx.r4 = slot;
  ctx.r5 = 0;
  sub_8259E390(ctx, base);
}

void next_page(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = list_of(base);
  ctx.r4 = kVisitState;
  sub_826D7860(ctx, base);
  shop(base).pending_state = 8;
}

void open_selector(PPCContext& ctx, uint8_t* base) {
  VariantSelector& v = variant_selector(base);
  v.openness = guest::load_f32(base, screens::kFadeLow);
  v.state = 0;
  v.open_counter = 0;
  v.slide_counter = 0;
  v.previous = v.selected.get();
  v.buffered = v.selected.get();
  v.direction = 0;
  for (SelectorFadeRecord& r : v.options) r = {};
  close_popup(ctx, base);
}

// ---- Per-frame steps ----

// The states whose step is a routine of its own: browsing, the follow-up
// question and the variant choice.
void run_state_routine(PPCContext& ctx, uint8_t* base, PPCFunc* routine) {
  ctx.r3 = screens::kScreenManager;
  ctx.r4 = kVisitState;
  ctx.r5 = kInput;
  routine(ctx, base);
}

void opening(PPCContext& ctx, uint8_t* base) {
  const uint32_t id = ui::slot_window(base, kShopWindowSlot);
  if (id != ui::kNoWindow) {
    const ui::UiWindow& w = ui::window(base, id);
    if (w.state.get() == ui::kWindowOpen && w.state.get() != w.previous.get()) {
      enter_shop_state(ctx, base, 1);
      shop(base).greeted = 1;
      if (shop(base).shop_list == 3) {
        const uint32_t language = ui_text::player_language(base);
        const uint32_t girl = items::current_girl(base);
        const uint32_t names = language == 0 ? kNamesFirstLanguage : kNamesOtherLanguages;
        ctx.r3 = kComposedText;
        ctx.r4 = shop_message_text(base, kNamedGreeting);
        ctx.r5 = load_u32(base, names + 4 * (girl >= 10 ? 0 : girl));
        sub_82781950(ctx, base);
        say_shop_text(ctx, base, kComposedText);
      } else {
        say(ctx, base, kGreeting);
      }
      show_shop_preview(ctx, base, 1, shop_cursor(ctx, base), kOwnAsset);
      return;
    }
  }
  ctx.r3 = guest::sign_extend(static_cast<int8_t>(load_u8(base, kTimeSlotCounter)));
  ctx.r4 = 1;
  sub_826CC098(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) != -1) return;
  ctx.r3 = kInput;
  sub_824C7648(ctx, base);
  if (r32(ctx.r3) != 0) leave_shop(ctx, base);
}

void confirmation(PPCContext& ctx, uint8_t* base) {
  const int32_t p = shop_cursor(ctx, base);
  ctx.r3 = kInput;
  ctx.r4 = 1;
  ctx.r5 = 1;
  sub_8259CA88(ctx, base);
  const auto answer = static_cast<int32_t>(r32(ctx.r3));
  if (answer == 1) {
    const uint16_t item = shop_item_at(ctx, base, p);
    ctx.r3 = item;
    sub_82504E38(ctx, base);
    if (r32(ctx.r3) == 0) {
      if (item >= kFirstCustomisation && item <= kLastCustomisation) {
        ctx.r3 = 5;
        ctx.r4 = 8;
        ctx.r5 = 0;
        sub_826E5330(ctx, base);
        enter_shop_state(ctx, base, 10);
      } else {
        ctx.r3 = item;
        ctx.r4 = 255;
        sub_826CB768(ctx, base);
        enter_shop_state(ctx, base, 4);
      }
    } else {
      ctx.r3 = 0;
      ctx.r4 = shop_message_text(base, kFollowUp);
      ctx.r5 = kLineStyle;
      sub_8259E168(ctx, base);
      shop(base).pending_state = 3;
      set_list_active(base, list_of(base), 0);
      screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
      s.wait_mode = 0;
      s.keep_window = 1;
      store_u8(base, kDialogueQuestion, 0);
    }
  } else if (answer == 0) {
    reset_dialogue(ctx, base);
    ctx.r3 = 2;
    sub_826B72F8(ctx, base);
    enter_shop_state(ctx, base, 1);
  }
}

void payment(PPCContext& ctx, uint8_t* base) {
  const bool customised = shop(base).shop_list == 2 && shop(base).shop_page == 1;
  const int32_t p = shop_cursor(ctx, base);
  int32_t amount;
  if (customised) {
    ctx.r3 = 0;
    sub_826E5AA8(ctx, base);
    amount = price_of(base, r32(ctx.r3) & 0xFFFF) >> 1;
  } else {
    ctx.r3 = static_cast<uint32_t>(p);
    sub_826E3CE8(ctx, base);
    amount = static_cast<int32_t>(r32(ctx.r3));
  }
  sub_826ED880(ctx, base);
  ctx.r3 = load_u32(base, r32(ctx.r3));
  ctx.r4 = guest::sign_extend(-amount);
  ctx.r5 = 1;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_826CDC38(ctx, base);
  ctx.r3 = guest::sign_extend(-amount);
  sub_826CAAA8(ctx, base);
  screens::play_menu_sound(ctx, base, kPurchaseSound);
  close_popup(ctx, base);
  say(ctx, base, customised ? kCustomised : kThanks);
  shop(base).paid = 1;
  record_sale(ctx, base, p);
  shop(base).purchases = static_cast<uint8_t>(shop(base).purchases + 1);
  enter_shop_state(ctx, base, 1);
}

void variant_asset(PPCContext& ctx, uint8_t* base) {
  const uint32_t asset = shop(base).variant_asset.get();
  ctx.r3 = asset;
  ctx.r4 = variant_slot(base);
  sub_826B8670(ctx, base);
  if (r32(ctx.r3) == 0) return;
  const int32_t p = shop_cursor(ctx, base);
  const uint16_t item = shop_item_at(ctx, base, p);
  show_shop_preview(ctx, base, 1, p, asset);
  set_shop_preview_fields(base, item);
  enter_shop_state(ctx, base, 4);
}

void leaving(PPCContext& ctx, uint8_t* base) {
  if (shop(base).state_frames.get() > 25) leave_shop(ctx, base);
}

void fresh_preview(PPCContext& ctx, uint8_t* base) {
  enter_shop_state(ctx, base, 1);
  show_shop_preview(ctx, base, 1, shop_cursor(ctx, base), kOwnAsset);
}

// Back from the inventory screen: the owned item chosen there takes the
// shop's customisation, whose asset then loads before the payment.
void customisation(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_826E5928(ctx, base);
  if (r32(ctx.r3) != 1) return;
  ctx.r3 = guest::sign_extend(shop(base).place);
  sub_826B6EF8(ctx, base);
  wait_for_page_assets(ctx, base);
  const int32_t p = shop_cursor(ctx, base);
  show_shop_preview(ctx, base, 0, p, kOwnAsset);
  guest::Frame frame(ctx, base, 96);
  const uint32_t out = frame.local(80);
  ctx.r3 = out;
  sub_826E5AA8(ctx, base);
  const uint32_t chosen = r32(ctx.r3) & 0xFFFF;
  if (chosen == kNoAsset) {
    shop(base).pending_state = 1;
    return;
  }
  const uint16_t item = shop_item_at(ctx, base, p);
  ctx.r3 = chosen;
  ctx.r4 = static_cast<uint32_t>(item - kFirstCustomisation);
  sub_82504D28(ctx, base);
  const auto asset = static_cast<uint16_t>(ctx.r3);
  shop(base).variant_asset = asset;
  apply_shop_variant(base, load_u32(base, out), asset);
  shop(base).pending_state = 5;
}

// The goods of the special shop are given, not sold; some of them mark the
// current girl's profile. Without a current girl there is no profile to mark.
void hand_over(PPCContext& ctx, uint8_t* base) {
  const int32_t p = shop_cursor(ctx, base);
  const uint16_t item = shop_item_at(ctx, base, p);
  ctx.r3 = item;
  ctx.r4 = 255;
  sub_826CB768(ctx, base);
  const auto given = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t girl = items::current_girl(base);
  if (item >= kFirstMarked && given != -1 && girl < items::kGirlCount) {
    const uint32_t bit = static_cast<uint32_t>(item - kMarkBase) & 63;
    if (bit <= 15) {
      // The top halfword of the profile's bundle bits.
      const uint32_t field = items::kBundleItemBits + items::kProfileStride * girl;
      store_u16(base, field, static_cast<uint16_t>(load_u16(base, field) | 1u << bit));
    }
  }
  record_sale(ctx, base, p);
  enter_shop_state(ctx, base, 1);
  say(ctx, base, kThanks);
}

using Entry = void (*)(PPCContext&, uint8_t*, int32_t state, int32_t left);
using Step = void (*)(PPCContext&, uint8_t*);

struct ShopState {
  Entry entry;  // nullptr: none
  Step step;    // nullptr: nothing
};

constexpr std::array<ShopState, kStates> kShopStates = {{
    {[](PPCContext& c, uint8_t* b, int32_t, int32_t) { open_shop(c, b); }, opening},
    {[](PPCContext& c, uint8_t* b, int32_t, int32_t left) { start_browsing(c, b, left); },
     [](PPCContext& c, uint8_t* b) { run_state_routine(c, b, sub_826D9CD0); }},
    {[](PPCContext& c, uint8_t* b, int32_t s, int32_t) { open_question(c, b, s); }, confirmation},
    {[](PPCContext& c, uint8_t* b, int32_t s, int32_t) { open_question(c, b, s); },
     [](PPCContext& c, uint8_t* b) { run_state_routine(c, b, sub_826DA810); }},
    {nullptr, payment},
    {[](PPCContext& c, uint8_t* b, int32_t, int32_t) { request_variant(c, b); }, variant_asset},
    {nullptr, leaving},
    {[](PPCContext& c, uint8_t* b, int32_t, int32_t) { next_page(c, b); }, nullptr},
    {nullptr, fresh_preview},
    {[](PPCContext& c, uint8_t* b, int32_t, int32_t) { open_selector(c, b); },
     [](PPCContext& c, uint8_t* b) { run_state_routine(c, b, sub_826D9918); }},
    {nullptr, customisation},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, hand_over},
}};

}  // namespace

// Per-frame update: r3 = ScreenManager, r4 = the VacationVisitState. Draws the
// list, steps message sequence 0 and, once its messages have ended, enters the
// pending state (17: browsing); with no message on screen runs the shop step.
PPC_FUNC_IMPL(__imp__sub_826D7F18) {
  const uint32_t manager = r32(ctx.r3), block = r32(ctx.r4);
  auto& b = guest::at<VacationVisitState>(base, block);
  guest::Frame frame(ctx, base, 112);
  const uint32_t out = frame.local(80);
  ctx.r3 = b.shop_list_record.get();
  sub_8259CD50(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = out;
  ctx.r5 = kInput;
  sub_8259DED0(ctx, base);
  const bool stepped = r32(ctx.r3) == 1;
  const bool idle = load_u32(base, out) == 2;
  if (stepped && idle) {
    if (b.pending_state.get() == kNoState) b.pending_state = 1;
    enter_shop_state(ctx, base, b.pending_state.get());
  } else if (stepped) {
    set_list_active(base, b.shop_list_record.get(), 0);
  } else if (idle) {
    ctx.r3 = manager;
    ctx.r4 = block;
    sub_826D8148(ctx, base);
  }
  ctx.r3 = 1;
}

// Shop step: one frame of the current state. Frames are counted even while
// the screen manager changes screens, when nothing else runs.
PPC_FUNC_IMPL(__imp__sub_826D8148) {
  const uint32_t manager = r32(ctx.r3);
  auto& b = guest::at<VacationVisitState>(base, r32(ctx.r4));
  b.state_frames = b.state_frames.get() + 1;
  const int32_t state = static_cast<int32_t>(b.shop_mode.get());
  const uint32_t phase = load_u32(base, manager + offsetof(screens::ScreenManager, state));
  if (phase == 2 || phase == 3) {
    ctx.r3 = 1;
    return;
  }
  if (state >= 0 && state < kStates && kShopStates[state].step != nullptr)
    kShopStates[state].step(ctx, base);
  ctx.r3 = 1;
}

// State change: r4 = the state to enter. Clears the pending state and the
// frame counter and runs the entry action of the new state.
PPC_FUNC_IMPL(__imp__sub_826D8B08) {
  const auto state = static_cast<int32_t>(r32(ctx.r4));
  VacationVisitState& b = shop(base);
  const int32_t left = static_cast<int32_t>(b.shop_mode.get());
  b.previous_state = left;
  b.shop_mode = static_cast<uint32_t>(state);
  b.pending_state = kNoState;
  b.state_frames = 0;
  if (left == 1) set_list_active(base, list_of(base), 0);
  if (state >= 0 && state < kStates && kShopStates[state].entry != nullptr)
    kShopStates[state].entry(ctx, base, state, left);
}

// Shop message: r3 = the VacationVisitState, r4 = the state to enter after
// it, r5 = its text. Starts the text alone on message sequence 0.
PPC_FUNC_IMPL(__imp__sub_826D8DE0) {
  auto& b = guest::at<VacationVisitState>(base, r32(ctx.r3));
  const uint32_t t = r32(ctx.r5);
  b.pending_state = static_cast<int32_t>(r32(ctx.r4));
  set_list_active(base, b.shop_list_record.get(), 0);
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  screens::clear_screen_state_counters(s);
  ctx.r3 = 0;
  ctx.r4 = 1;
  sub_8259E330(ctx, base);
  store_u32(base, kMessageLine, t);
  store_u32(base, kMessageLine + 4, 0xFFFFFFFFu);
  store_u8(base, kMessageLine + 8, kLineStyle);
  store_u8(base, kDialogueDepth, 0);
  store_u8(base, kDialogueCurrent, 0);
  ctx.r3 = kMessageLine;
  sub_824D9588(ctx, base);
  s.wait_mode = 0;
  s.keep_window = 1;
  s.line_frames = 2;
}
