// The title menu's box in UI window layer 0: the enter routine that loads the
// screen's 2D layout, decides which entries are present, sizes and lays out
// the list, queues the entry texts and starts the opening transition; the
// leave routine that starts the closing one; the layout load of the current
// screen; and the marker drawn while the selected entry asks for it.
#include "ui/screen_manager/screen_routine.h"
#include "ui/screen_manager/title_menu.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kLayer = 0;
constexpr uint32_t kMaxRows = 8;
constexpr uint32_t kMaxQueuedTexts = 10;
constexpr uint32_t kRowPitch = 0x822A77C4;
constexpr uint32_t kBoxOffsetY = 60;
constexpr uint32_t kTransitionFrames = 8;
constexpr uint32_t kSavedCharacters = 9;
constexpr uint32_t kMenuCleared = 0x82E71D2C;

// Layout table of the front end: two 12-byte rows {byte screen, word layout id}.
constexpr uint32_t kLayoutTable = 0x82B83DC4;
constexpr uint32_t kLayoutRows = 2;
constexpr uint32_t kCurrentLayout = 0x82B83C04;
constexpr uint32_t kLayoutSizes = 0x82C0949C;  // 12-byte rows, word +0 = size in bytes
constexpr uint32_t kLayoutBase = 0x833B87C8;
constexpr uint32_t kLayoutWindow = 0xF00000;  // 15 MiB above the base
constexpr uint32_t kAssetCursor = 0x833BDEA0;
constexpr uint32_t kAssetWords[] = {0x833BDE98, 0x833BDE9C};

constexpr uint32_t kMarker = 0x83DC92CC;
constexpr uint8_t kMarkerReady = 8;
constexpr uint32_t kMarkerX = 0x823EBF94;
constexpr uint32_t kMarkerY = 0x823EBF90;

TitleMenuItem& item(uint8_t* base, uint32_t address) {
  return guest::at<TitleMenuItem>(base, address);
}

// Starts the layer's transition towards `state` and calls its hook (open or
// close), as every layer does.
void start_transition(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t hook) {
  ui::UiLayer& layer = ui::layer(base, kLayer);
  layer.transition.state = state;
  layer.transition.delay = 0;
  const uint32_t routine = load_u32(base, hook);
  if (routine != 0) {
    ctx.r3 = ui::layer_address(kLayer) + offsetof(ui::UiLayer, transition);
    ctx.r4 = load_u32(base, ui::kLayerCallbacks + offsetof(ui::UiWindowCallbacks, argument));
    guest::call_indirect(ctx, base, routine);
  }
  layer.transition.frames = kTransitionFrames;
}

// The text of an entry for the player's language, or its literal text.
uint32_t entry_text(const uint8_t* base, const TitleMenuItem& entry) {
  const int32_t id = entry.text_id;
  if (id == -1) return entry.text;
  return load_u32(base, ui_text::kTextTable + 36 * static_cast<uint32_t>(id) +
                            4 * ui_text::player_language(base));
}

// Appends a text to the layer's queue unless it is full or the layer busy.
void queue_text(uint8_t* base, uint32_t text) {
  ui::UiLayer& layer = ui::layer(base, kLayer);
  const uint32_t queued = layer.queued;
  if (queued >= kMaxQueuedTexts || layer.item_text != 0) return;
  layer.items[queued] = text;
  layer.queued = queued + 1;
}

void set_kind_state(uint8_t* base, int32_t kind, int32_t state) {
  for (int32_t i = 0; i < kTitleEntryCount; ++i) {
    TitleMenuItem& entry = item(base, kTitleEntries + 28 * static_cast<uint32_t>(i));
    if (entry.kind == kind) entry.state = state;
  }
}

bool any_character_saved(PPCContext& ctx, uint8_t* base) {
  for (uint32_t c = 0; c < kSavedCharacters; ++c) {
    ctx.r3 = c;
    sub_82410698(ctx, base);
    if (guest::r32(ctx.r3) != 0) return true;
  }
  return false;
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;
namespace ui = velra::game::ui;

// Title menu box open, the title screen's enter routine: r3 = manager. Loads
// the layout, shows the entries of kind 5 only when a character passes the
// save-data test, sizes the list (eight rows at most), lays out window 0 in
// the middle of the display, queues the present entries' texts and opens the
// layer and the text-channel element. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A0060) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t argument) {
    ctx.r3 = mgr;
    ctx.r4 = argument;
    sub_825A2A40(ctx, base);

    TitleMenuBlock& block = kTitleMenuBlock(base);
    block.main_items.count = kTitleEntryCount;
    block.main_items.entries = kTitleEntries;
    for (int32_t i = 0; i < kTitleEntryCount; ++i)
      item(base, kTitleEntries + 28 * static_cast<uint32_t>(i)).state = kEntryEnabled;
    set_kind_state(base, kKindShownWithSave, 0);
    if (any_character_saved(ctx, base)) set_kind_state(base, kKindShownWithSave, kEntryEnabled);

    const float low = fade_low(base);
    block.float8 = low;
    block.float12 = low;
    block.phase = 0;

    uint32_t present = 0;
    for (int32_t i = 0; i < kTitleEntryCount; ++i)
      if (item(base, kTitleEntries + 28 * static_cast<uint32_t>(i)).state != 0) ++present;
    guest::store_u16(base, kTitleMainList + 52, static_cast<uint16_t>(present));
    store_u32(base, kTitleMainList, 0);
    guest::store_u8(base, kTitleMainList + 20,
                    static_cast<uint8_t>(present > kMaxRows ? kMaxRows : present));
    ctx.r3 = kTitleMainList;
    ctx.r4 = 0;
    ctx.r5 = guest::sign_extend(block.selection);
    ctx.f1 = guest::load_f32(base, kRowPitch);
    sub_8259C100(ctx, base);

    ui::UiLayer& layer = ui::layer(base, kLayer);
    layer.box_style = 1;
    const int32_t width = static_cast<int32_t>(load_u32(base, velra::game::ui_text::kDisplayWidth));
    const int32_t height =
        static_cast<int32_t>(load_u32(base, velra::game::ui_text::kDisplayHeight));
    ctx.r3 = 0;
    ctx.r4 = present;
    ctx.r5 = present;
    ctx.r6 = guest::sign_extend(width / 2);
    ctx.r7 = guest::sign_extend(height / 2 + static_cast<int32_t>(kBoxOffsetY));
    sub_824C5D70(ctx, base);

    for (int32_t i = 0; i < kTitleEntryCount; ++i) {
      const TitleMenuItem& entry = item(base, kTitleEntries + 28 * static_cast<uint32_t>(i));
      if (entry.state != 0) queue_text(base, entry_text(base, entry));
    }

    const int32_t selection = block.selection;
    ui::UiList& list = ui::layer(base, kLayer).list;
    list.first = 0;
    list.row = selection;
    list.word16 = static_cast<uint32_t>(selection);
    list.position = static_cast<int16_t>(selection);
    guest::store_u8(base, list.element + 20, 4);
    store_u32(base, ui::kCurrentLayer, 0);

    start_transition(ctx, base, ui::kWindowOpening, ui::kLayerCallbacks);
    ui::UiLayer& opened = ui::layer(base, kLayer);
    opened.transition.progress = fade_low(base);
    opened.transition.counter = 1;

    ctx.r3 = mgr;
    ctx.r4 = argument;
    sub_825A2B60(ctx, base);
    store_u32(base, kMenuCleared, 0);
  });
}

// Title menu box close, a leave routine: r3 = manager, r4 = the screen's
// state word, cleared. Starts the layer's closing transition unless it is
// already closing or closed (states 3 to 6), then closes the text-channel
// element, which may hold the screen transition. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A37D8) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t state_word) {
    store_u32(base, state_word, 0);
    store_u32(base, ui::kCurrentLayer, 0);
    const uint32_t state = ui::layer(base, kLayer).transition.state;
    if (state < ui::kWindowCloseDelay || state > ui::kWindowAbsent) {
      start_transition(ctx, base, ui::kWindowClosing,
                       ui::kLayerCallbacks + offsetof(ui::UiWindowCallbacks, close));
      ui::layer(base, kLayer).transition.counter = 1;
    }
    ctx.r3 = mgr;
    ctx.r4 = state_word;
    sub_825A2C80(ctx, base);
  });
}

// Layout load of the current screen: r3 = manager. After the sound channel
// groups are reset, the layout table row of the current screen (none, or id
// -1: nothing more) frees the asset streaming group and slot 0 and places the
// layout at the base of the 2D window when its size, rounded up to 4 KiB,
// fits in 15 MiB (else at address 0); then the blocking resource switch
// loads it under the manager's screen byte. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A2A40) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t) {
    sub_824DC270(ctx, base);
    const int8_t screen = static_cast<int8_t>(guest::load_u8(base, mgr));
    int32_t id = -1;
    for (uint32_t row = 0; row < kLayoutRows; ++row) {
      const uint32_t entry = kLayoutTable + 12 * row;
      if (static_cast<int8_t>(guest::load_u8(base, entry)) != screen) continue;
      id = static_cast<int32_t>(load_u32(base, entry + 4));
      break;
    }
    if (id == -1) return;

    ctx.r3 = 0;
    ctx.r4 = 0;
    sub_8266CA00(ctx, base);
    ctx.r3 = 0;
    sub_8266D330(ctx, base);
    for (uint32_t word : kAssetWords) store_u32(base, word, 0);
    const uint32_t layout_base = load_u32(base, kLayoutBase);
    store_u32(base, kAssetCursor, layout_base);
    const uint32_t size = load_u32(base, kLayoutSizes + 12 * static_cast<uint32_t>(id));
    const uint32_t end = layout_base + ((size + 0xFFF) & ~0xFFFu);
    uint32_t load_address = 0;
    if (end <= layout_base + kLayoutWindow) {
      load_address = layout_base;
      store_u32(base, kAssetCursor, end);
    }
    ctx.r3 = mgr;
    ctx.r4 = load_address;
    ctx.r5 = kCurrentLayout;
    ctx.r6 = kLayoutTable;
    ctx.r7 = kLayoutRows;
    sub_8259BE58(ctx, base);
  });
}

// Marker of the title menu, a draw routine: r3 = manager. With the
// presentation alpha at the manager's fade curve, submits the marker item
// while the selected entry's sound choice is 4; the item is initialised on
// its first use (flag 8 of byte +23). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A0708) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t) {
    presentation_from_fade(ctx, base, guest::at<ScreenManager>(base, mgr));
    const uint32_t chosen = title_entry(base, kTitleMainItems, kTitleMenuBlock(base).selection);
    if (item(base, chosen).sound != kSoundShowsMarker) return;
    const uint8_t flags = guest::load_u8(base, kMarker + 23);
    if ((flags & kMarkerReady) == 0) {
      const float high = fade_high(base);
      store_u32(base, kMarker + 20, 0);
      guest::store_f32(base, kMarker + 12, guest::load_f32(base, kMarkerX));
      guest::store_u16(base, kMarker + 0, 40);
      guest::store_f32(base, kMarker + 16, guest::load_f32(base, kMarkerY));
      guest::store_u16(base, kMarker + 2, 257);
      guest::store_f32(base, kMarker + 24, high);
      guest::store_f32(base, kMarker + 28, high);
      store_u32(base, kMarker + 4, 0x000F0000);
      guest::store_u8(base, kMarker + 20, 0);
      guest::store_u8(base, kMarker + 23, static_cast<uint8_t>(flags | 12));
      store_u32(base, kMarker + 32, 0xFFFFFFFF);
      store_u32(base, kMarker + 36, 0xFFFFFFFF);
      guest::store_u8(base, kMarker + 21, 85);
    }
    ctx.r3 = kMarker;
    sub_824DF1C8(ctx, base);
  });
}
