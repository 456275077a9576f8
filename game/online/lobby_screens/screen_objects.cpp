// Operations shared by the online screen and widget objects: the common
// enter, per-frame and leave steps, the button prompts collected along the
// focus chain for the caption bar, the focus and flag accessors of widgets,
// the per-child routines and a few one-line actions.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kStatisticsScreen = 0x82E28BBC;
constexpr uint32_t kStatisticsView = 0x83C24AA0;
constexpr uint32_t kMenuScreens = 0x82E2923C;  // the menu screen family's first screen
constexpr uint32_t kFocusSound = 448;          // offset in the sound-event table
// Owner chains and focus chains of the game's objects are a few links long;
// a walk stops after this many objects so that a cycle cannot hang it.
constexpr uint32_t kMaxChain = 32;

// Calls interface slot `slot` of `object` with r4 = `r4`; the answer in r3.
uint32_t call_slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot,
                   uint64_t r4 = 0) {
  ctx.r4 = r4;
  guest::call_virtual(ctx, base, object, slot);
  return guest::r32(ctx.r3);
}

void mark_caption(PPCContext& ctx, uint8_t* base, uint32_t bit) {
  ctx.r3 = kCaptionBar + offsetof(CaptionBar, changed);
  ctx.r4 = bit;
  ctx.r5 = 1;
  sub_82563128(ctx, base);
  ctx.r3 = kCaptionBar;
  sub_8255BAC8(ctx, base);
}

// Focus gained with the help text at `help`: the focused flag, and the
// caption's help text when it differs.
void focus_with_help(PPCContext& ctx, uint8_t* base, uint32_t help) {
  const uint32_t widget = guest::r32(ctx.r3);
  OnlineScreen& w = screen(base, widget);
  w.focused = 1;
  const uint32_t text = guest::load_u32(base, widget + help);
  if (caption_bar(base).text_id == text) return;
  caption_bar(base).text_id = text;
  mark_caption(ctx, base, kCaptionTextBit);
}

// The prompts object `o` offers, placed into the still empty slots of their
// buttons.
void collect_prompts(PPCContext& ctx, uint8_t* base, uint32_t screen_address, uint32_t o) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t count_word = frame.local(0x50);
  guest::store_u32(base, count_word, 0);
  const uint32_t entries = call_slot(ctx, base, o, kSlotPromptTable, count_word);
  const uint32_t count = guest::load_u32(base, count_word);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry_address = guest::load_u32(base, entries + 4 * i);
    const auto& entry = guest::at<PromptEntry>(base, entry_address);
    const uint32_t condition = entry.condition;
    if (condition != 0) {
      guest::call_indirect(ctx, base, condition);
      if (guest::r32(ctx.r3) == 0) continue;
    }
    OnlineScreen& s = screen(base, screen_address);
    for (uint32_t k = 0; k < 4; ++k) {
      if (guest::load_u32(base, kPromptButtons + 4 * k) != entry.button.get()) continue;
      if (s.slots[k].object == 0) {
        s.slots[k].object = o;
        s.slots[k].entry = entry_address;
      }
      break;
    }
  }
}

// The list a pair of prompt slots makes: the addresses of the text sources
// of the filled slots, whose text ids become the entries' texts.
struct NewList {
  uint32_t sources[2] = {0, 0};
  uint32_t count = 0;
};
NewList build_list(uint8_t* base, uint32_t screen_address, uint32_t first) {
  OnlineScreen& s = screen(base, screen_address);
  NewList list;
  for (uint32_t k = first; k < first + 2; ++k) {
    if (s.slots[k].object == 0) continue;
    s.sources[k].text_id = guest::at<PromptEntry>(base, s.slots[k].entry).text;
    list.sources[list.count++] =
        screen_address + static_cast<uint32_t>(offsetof(OnlineScreen, sources) + 8 * k);
  }
  return list;
}
bool same_list(const PromptList& old, const NewList& now) {
  if (old.count != now.count) return false;
  for (uint32_t i = 0; i < now.count; ++i)
    if (old.sources[i] != now.sources[i]) return false;
  return true;
}
void store_list(PromptList& list, const NewList& now) {
  list.sources[0] = now.sources[0];
  list.sources[1] = now.sources[1];
  list.count = now.count;
}

}  // namespace

void prompt_table(PPCContext& ctx, uint8_t* base, const PromptTableRow& row) {
  guest::store_u32(base, guest::r32(ctx.r4), row.count);
  ctx.r3 = row.table;
}

void common_enter_inline(PPCContext& ctx, uint8_t* base, uint32_t screen_address) {
  OnlineScreen& s = screen(base, screen_address);
  s.input_lock = -1;
  const uint32_t children = s.children, count = s.child_count;
  for (uint32_t i = 0; i < count; ++i) {
    ctx.r3 = guest::load_u32(base, children + 4 * i);
    guest::call_indirect(ctx, base, kPerChildReset);
  }
  const uint32_t old_focus = screen(base, screen_address).focus;
  if (old_focus != 0) call_slot(ctx, base, old_focus, kSlotFocusLost);
  const uint32_t focus = old_focus != 0 ? old_focus : screen_address;
  screen(base, screen_address).focus = focus;
  call_slot(ctx, base, focus, kSlotFocusGained);
  call_slot(ctx, base, screen_address, kSlotSetActive, 1);
  screen(base, screen_address).list_a.count = 0;
  screen(base, screen_address).list_b.count = 0;
}

}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Widget flag: r3 = object; r3 = its byte +33.
PPC_FUNC_IMPL(__imp__sub_8255AE70) { ctx.r3 = screen(base, guest::r32(ctx.r3)).widget_flag; }

// Sets the widget flag of object r3 to the low byte of r4.
PPC_FUNC_IMPL(__imp__sub_8255AE78) {
  screen(base, guest::r32(ctx.r3)).widget_flag = static_cast<uint8_t>(ctx.r4);
}

// Focus gained of a widget r3 whose help text id is at +36.
PPC_FUNC_IMPL(__imp__sub_8255AF58) { focus_with_help(ctx, base, 36); }

// Focus gained of a widget r3 whose help text id is at +40.
PPC_FUNC_IMPL(__imp__sub_8255AFD8) { focus_with_help(ctx, base, 40); }

// Common enter step of a screen r3: its children reset, the focus given
// again (to the screen itself without a focused child), the screen active
// and both prompt lists empty.
PPC_FUNC_IMPL(__imp__sub_8255BC18) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_82563250(ctx, base);
  const uint32_t focus = screen(base, s).focus;
  ctx.r3 = s;
  ctx.r4 = focus != 0 ? focus : s;
  sub_825633A0(ctx, base);
  call_slot(ctx, base, s, kSlotSetActive, 1);
  screen(base, s).list_a.count = 0;
  screen(base, s).list_b.count = 0;
}

// Common per-frame step of a screen r3: collects the button prompts along
// the focus chain (the innermost object offering a button keeps it), hands
// changed prompt lists to the caption bar, runs the after-prompts step and
// counts the input lock down.
PPC_FUNC_IMPL(__imp__sub_8255BC88) {
  const uint32_t s = guest::r32(ctx.r3);
  for (auto& slot : screen(base, s).slots) slot = PromptSlot{};
  if (call_slot(ctx, base, s, kSlotTakesPart) != 0) {
    uint32_t o = screen(base, s).focus;
    for (uint32_t steps = 0; o != 0 && steps < kMaxChain; ++steps) {
      if (call_slot(ctx, base, o, kSlotTakesPart) != 0) collect_prompts(ctx, base, s, o);
      if (call_slot(ctx, base, o, kSlotPassOn) == 0) break;
      o = screen(base, o).owner;
    }
  }
  const NewList a = build_list(base, s, 0);
  const NewList b = build_list(base, s, 2);
  OnlineScreen& scr = screen(base, s);
  if (!same_list(scr.list_a, a) || !same_list(scr.list_b, b)) {
    store_list(scr.list_a, a);
    store_list(scr.list_b, b);
    caption_bar(base).list_a = a.count != 0 ? s + offsetof(OnlineScreen, list_a) : 0;
    caption_bar(base).list_b = b.count != 0 ? s + offsetof(OnlineScreen, list_b) : 0;
    mark_caption(ctx, base, kCaptionPromptsBit);
  }
  screen(base, s).word56 = 4;
  if (call_slot(ctx, base, s, kSlotTakesPart) != 0) call_slot(ctx, base, s, kSlotAfterPrompts);
  OnlineScreen& after = screen(base, s);
  if (after.input_lock > 0) after.input_lock = after.input_lock - 1;
}

// Common leave step of a screen r3: inactive, input locked for 8 frames, the
// message box dismissed; towards the menu screens the caption window closes
// and status message 18 shows.
PPC_FUNC_IMPL(__imp__sub_8255C608) {
  const uint32_t s = guest::r32(ctx.r3);
  call_slot(ctx, base, s, kSlotSetActive, 0);
  screen(base, s).input_lock = 8;
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
  if (screen_stack(base).pending_next != kMenuScreens) return;
  const uint32_t id = ui::slot_window(base, 1);
  if (id != ui::kNoWindow) {
    const uint32_t state = ui::window(base, id).state;
    if (state == ui::kWindowOpening || state == ui::kWindowOpen) {
      ctx.r3 = 1;
      ctx.r4 = 30;
      sub_824C42E0(ctx, base);
    }
  }
  ctx.r3 = 18;
  sub_8255C220(ctx, base);
}

// Focus-change action of an item r3: the focus sound, then the topmost owner
// gives its focus to the object at the item's +36. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255B800) {
  const uint32_t item = guest::r32(ctx.r3);
  flow::play_menu_sound(ctx, base, kFocusSound);
  uint32_t top = item;
  for (uint32_t steps = 0; steps < kMaxChain && screen(base, top).owner != 0; ++steps)
    top = screen(base, top).owner;
  ctx.r3 = top;
  ctx.r4 = screen(base, item).back.get();
  sub_825633A0(ctx, base);
  ctx.r3 = 1;
}

// Back action of a screen r3: the back-target transition; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255C7B0) {
  sub_8255AD40(ctx, base);
  ctx.r3 = 1;
}

// Forward transition of screen r3 to the statistics screen.
PPC_FUNC_IMPL(__imp__sub_8255D260) {
  ctx.r4 = kStatisticsScreen;
  sub_8255AB80(ctx, base);
}

// Leave of a screen r3 that shares the statistics view: its slot 24, then
// the view discarded.
PPC_FUNC_IMPL(__imp__sub_8255D1C0) {
  call_slot(ctx, base, guest::r32(ctx.r3), kSlotStatsLeave);
  ctx.r3 = kStatisticsView;
  sub_82564F48(ctx, base);
}

// Per-child reset of child r3: it enters without the focus mark; the screen's
// enter gives the focus again.
PPC_FUNC_IMPL(__imp__sub_82564EF8) { screen(base, guest::r32(ctx.r3)).focused = 0; }

// Per-child leave of child r3: the focus mark goes with the screen.
PPC_FUNC_IMPL(__imp__sub_82564F18) { screen(base, guest::r32(ctx.r3)).focused = 0; }

// Per-child step of child r3: a child has nothing of its own to do here.
PPC_FUNC_IMPL(__imp__sub_82564F38) {}
