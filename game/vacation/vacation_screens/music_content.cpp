// The music selection window's content and help line. The content draws the
// page being edited: the two options with their switches, or the slot's
// title with its seven track rows and scroll marks, the waiting text while a
// library request runs, or the library rows with the slot's current choice
// marked. The help line keeps the description of the selected row in the
// dialogue line (issued again only when what it describes changed) and the
// two-part caption bar up to date; it remembers the last selection it saw.
#include <algorithm>

#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_screens/music_selection_record.h"
#include "velra_pch.h"

namespace velra::game::vacation {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kPlayOption = 6496;  // controller word
constexpr uint32_t kUnit = 0x82063DE0, kZero = 0x823E9434;
constexpr uint32_t kDimmed = 0x82194838;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kRowFormat = 0x823BCF00;
constexpr uint32_t kCaptionUnits = 64;
constexpr uint32_t kRowUnits = 64;

// Remembered selection of the help line and its records.
constexpr uint32_t kSeen = 0x83DC8CA0;  // state, page, row, scroll, then the on flag
constexpr uint32_t kHelpChanged = 0x82E71FE0;
constexpr uint32_t kLineEntry = 0x83DC939C;
constexpr uint32_t kPerLanguage = 0x82E5C4C8;
constexpr uint32_t kCaptionFormat = 0x823E7A64, kPairFormat = 0x823E7A80;
constexpr uint32_t kButtonFormat = 0x8220097C, kButtonText = 0x833DE328;

constexpr uint8_t kTitleStyle = 144, kRowStyle = 16, kWaitStyle = 80;
constexpr int32_t kGameTracks = 1041, kWaiting = 1079;

uint32_t message(const uint8_t* base, int32_t id) {
  return ui_text::localized_text(base, id,
                                 ui_text::language_column(base, ui_text::kCurrentLanguage));
}

// White scaled by 1.0 and the given alpha factor.
uint32_t colour(PPCContext& ctx, uint8_t* base, float factor) {
  ctx.r3 = 0xFFFFFFFF;
  ctx.f1 = load_f32(base, kUnit);
  ctx.f2 = factor;
  sub_824C48C8(ctx, base);
  return r32(ctx.r3);
}

void draw_element(PPCContext& ctx, uint8_t* base, uint32_t n) {
  ctx.r3 = kMusicLayout << 16 | n;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}

// Places element n on point p of list l and draws it; its position back.
void place(PPCContext& ctx, uint8_t* base, uint32_t n, uint32_t l, uint32_t p, float& x, float& y) {
  music_point(base, l, p, x, y);
  const uint32_t element = music_element(base, n);
  store_f32(base, element + 4, x);
  store_f32(base, element + 8, y);
  draw_element(ctx, base, n);
}

// A text item at (x, y) and its draw; the style byte holds the alignment in
// its high nibble. Its colour carries the window's fade already.
void draw_text(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t text, float x, float y,
               uint32_t colour, uint8_t style) {
  guest::fill_guest(base, item, 0, 36);
  guest::store_u16(base, item, 36);
  guest::store_u16(base, item + 2, 265);
  store_u32(base, item + 4, text);
  store_f32(base, item + 8, x);
  store_f32(base, item + 12, y);
  store_u32(base, item + 16, colour);
  guest::store_u8(base, item + 22, style);
  store_u32(base, item + 24, load_u32(base, kZero));
  store_u32(base, item + 28, load_u32(base, kUnit));
  store_u32(base, item + 32, load_u32(base, kUnit));
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

// Scroll mark 331 (up) or 332 (down) at the window's alpha.
void draw_mark(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t sprite, float fade) {
  guest::fill_guest(base, item, 0, 52);
  guest::store_u16(base, item, 40);
  guest::store_u16(base, item + 2, 257);
  store_u32(base, item + 4, sprite);
  store_u32(base, item + 12, load_u32(base, 0x82289464));
  store_u32(base, item + 16, load_u32(base, sprite == 331 ? 0x823EC9A4 : 0x821CE340));
  store_u32(base, item + 24, load_u32(base, 0x82064468));
  store_u32(base, item + 28, load_u32(base, 0x82064468));
  store_u32(base, item + 32, 0xFFFFFFFF);
  const uint32_t alpha =
      static_cast<uint32_t>(guest::to_s32(fade * load_f32(base, kAlphaScale))) & 0xFF;
  store_u32(base, item + 36, alpha << 24 | 0xFFFFFF);
  ctx.r3 = item;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

struct Locals {
  uint32_t item, sprite, descriptor, text;
};

// A list row's text beside its marker.
void draw_row_text(PPCContext& ctx, uint8_t* base, const Locals& l, uint32_t text, float x, float y,
                   uint32_t colour) {
  draw_text(ctx, base, l.item, text, x + load_f32(base, 0x821CE538), y + load_f32(base, 0x821E2EC4),
            colour, kRowStyle);
}

void draw_options(PPCContext& ctx, uint8_t* base, const Locals& l, uint32_t c) {
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t value = i == 0 ? load_u32(base, music_controller_address(base) + kPlayOption)
                                  : load_u32(base, kMusicDisplayOption);
    float x = 0, y = 0;
    place(ctx, base, value != 0 ? 42 : 41, 3, 2 + i, x, y);
    draw_text(ctx, base, l.item, message(base, 1043 + static_cast<int32_t>(i)),
              x + load_f32(base, 0x82194E70), y + load_f32(base, 0x8228BD50), c, 0);
  }
}

void draw_tracks(PPCContext& ctx, uint8_t* base, const Locals& l, uint32_t page, float fade,
                 uint32_t c, uint32_t dimmed) {
  const int32_t scroll = music_edit(base).scroll;
  const MusicTrackList& list = music_list(base, page);
  for (uint32_t r = 0; r < kMusicVisibleRows; ++r) {
    const int32_t e = scroll + static_cast<int32_t>(r);
    if (e < 0 || e >= static_cast<int32_t>(kMusicTrackEntries)) continue;
    const bool on = list.entries[e].on.get() != 0;
    float x = 0, y = 0;
    place(ctx, base, on ? 35 : 36, 2, 3 + r, x, y);
    guest::fill_guest(base, l.descriptor, 0, 36);
    ctx.r3 = l.descriptor;
    ctx.r4 = list.entries[e].track.get();
    sub_8265F240(ctx, base);
    ctx.r3 = l.text;
    ctx.r4 = kRowUnits;
    ctx.r5 = kRowFormat;
    ctx.r6 = load_u32(base, l.descriptor + 4);
    ctx.r7 = load_u32(base, l.descriptor + 8);
    sub_829EE9B8(ctx, base);
    draw_row_text(ctx, base, l, l.text, x, y, on ? c : dimmed);
  }
  const int32_t tracks = static_cast<int32_t>(music_track_count(base));
  if (scroll > 0) draw_mark(ctx, base, l.sprite, 331, fade);
  if (scroll < tracks - 7) draw_mark(ctx, base, l.sprite, 332, fade);
}

void draw_library(PPCContext& ctx, uint8_t* base, const Locals& l, uint32_t page, float fade,
                  uint32_t c, uint32_t dimmed) {
  const MusicSlotRecord& slot = music_slot(base, page);
  const int32_t library_page = music_edit(base).scroll;
  const uint32_t count = load_u32(base, kMusicLibraryCount);
  uint32_t row = 0;
  if (library_page == 0) {
    const bool current = slot.source.get() != 0;
    float x = 0, y = 0;
    place(ctx, base, current ? 29 : 30, 2, 3, x, y);
    draw_row_text(ctx, base, l, message(base, kGameTracks), x, y, current ? c : dimmed);
    row = 1;
  }
  // The item one past a full page only tells that a further page exists.
  const uint32_t full = library_page == 0 ? 7 : 8;
  const uint32_t items = std::min(count == full ? full - 1 : count, kMusicVisibleRows - row);
  for (uint32_t k = 0; k < items; ++k, ++row) {
    const uint32_t name = music_library_item(k) + kMusicItemNameOffset;
    bool current = false;
    if (slot.source.get() == 0) {
      ctx.r3 = name;
      ctx.r4 = music_slot_address(page) + kMusicSlotNameOffset;
      sub_829EE5F0(ctx, base);
      current = r32(ctx.r3) == 0;
    }
    float x = 0, y = 0;
    place(ctx, base, current ? 29 : 30, 2, 3 + row, x, y);
    draw_row_text(ctx, base, l, name, x, y, current ? c : dimmed);
  }
  if (library_page > 0) draw_mark(ctx, base, l.sprite, 331, fade);
  if (count == full) draw_mark(ctx, base, l.sprite, 332, fade);
}

// The text of the tab row's caption: the button text made with the button
// format, used in turn as the caption's format.
void tab_caption(PPCContext& ctx, uint8_t* base, uint32_t caption) {
  ctx.r3 = kButtonText;
  ctx.r4 = kButtonFormat;
  ctx.r5 = 65;
  ctx.r6 = message(base, 751);
  ctx.r7 = 66;
  ctx.r8 = kMusicEmptyText;
  sub_82781950(ctx, base);
  ctx.r3 = caption;
  ctx.r4 = kCaptionUnits;
  ctx.r5 = kButtonText;
  sub_829EE9B8(ctx, base);
}

void format_caption(PPCContext& ctx, uint8_t* base, uint32_t caption, uint32_t format,
                    uint32_t first, uint32_t second) {
  ctx.r3 = caption;
  ctx.r4 = kCaptionUnits;
  ctx.r5 = format;
  ctx.r6 = first;
  ctx.r7 = second;
  sub_829EE9B8(ctx, base);
}

}  // namespace
}  // namespace velra::game::vacation

using namespace velra::game::vacation;
namespace ui_text = velra::game::ui_text;

// Content of the music selection window: f1 = the window's fade level. The
// options page, or a slot page's title with, by state, the track rows and
// scroll marks (game tracks only), the waiting text or the library rows.
PPC_FUNC_IMPL(__imp__sub_826EBE28) {
  const float fade = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 0x180);
  const Locals l{frame.local(0x50), frame.local(0x80), frame.local(0xB8), frame.local(0xE0)};
  const MusicEditState& e = music_edit(base);
  const uint32_t c = colour(ctx, base, fade);
  const uint32_t page = e.page;
  if (page == kMusicOptionsPage) {
    draw_options(ctx, base, l, c);
    return;
  }
  if (page >= kMusicSlotCount) return;
  const uint32_t dimmed = colour(ctx, base, fade * load_f32(base, kDimmed));
  const MusicSlotRecord& slot = music_slot(base, page);
  float x = 0, y = 0;
  place(ctx, base, 29, 2, 2, x, y);
  const uint32_t title = slot.source.get() != 0 ? message(base, kGameTracks)
                                                : music_slot_address(page) + kMusicSlotNameOffset;
  draw_text(ctx, base, l.item, title, x + load_f32(base, 0x823BC9A8),
            y + load_f32(base, 0x823BD028), c, kTitleStyle);

  switch (e.state.get()) {
    case kMusicEditing:
      if (slot.source.get() != 0) draw_tracks(ctx, base, l, page, fade, c, dimmed);
      break;
    case kMusicWaitingForLibrary:
      ctx.r3 = l.item;
      ctx.r4 = message(base, kWaiting);
      ctx.r5 = 0;
      ctx.r6 = 640;
      ctx.r7 = 360;
      ctx.r8 = 0;
      ctx.r10 = 0;
      sub_82432818(ctx, base);
      store_u32(base, l.item + 16, c);
      guest::store_u8(base, l.item + 22, kWaitStyle);
      ctx.r3 = l.item;
      ctx.r4 = 0;
      sub_824DF368(ctx, base);
      break;
    case kMusicLibraryList: draw_library(ctx, base, l, page, fade, c, dimmed); break;
    default: break;
  }
}

// Help line of the music selection window: the description of the selected
// row goes to the dialogue line when the selection it describes changed (in
// the library list whenever the list was not shown the frame before), and
// the caption bar is shown with the row's button texts. Remembers the
// selection for the next frame.
PPC_FUNC_IMPL(__imp__sub_826EB970) {
  guest::Frame frame(ctx, base, 0x160);
  const uint32_t caption1 = frame.local(0x50), caption2 = caption1 + 2 * kCaptionUnits;
  guest::fill_guest(base, caption1, 0, 4 * kCaptionUnits);
  const MusicEditState& e = music_edit(base);
  const uint32_t state = e.state, page = e.page;
  const int32_t row = e.row, scroll = e.scroll;
  const uint32_t seen_state = load_u32(base, kSeen), seen_page = load_u32(base, kSeen + 4);
  const auto seen_row = static_cast<int32_t>(load_u32(base, kSeen + 8));
  const uint32_t language = ui_text::language_column(base, ui_text::kCurrentLanguage);
  const uint32_t per_language = load_u32(base, kPerLanguage + 4 * language);

  int32_t m = -1;
  bool changed = false, at_once = false;
  if (page == kMusicOptionsPage) {
    m = row == 0 ? 1074 : 1075;
    format_caption(ctx, base, caption1, kCaptionFormat, message(base, row == 0 ? 1059 : 1060),
                   per_language);
    changed = page != seen_page || row != seen_row;
  } else if (state == kMusicEditing && row == -1) {
    m = 1071 + static_cast<int32_t>(page);
    tab_caption(ctx, base, caption1);
    changed = page != seen_page || row != seen_row || state != seen_state;
  } else if (state == kMusicEditing && row >= 0) {
    const int32_t i = scroll + row;
    const bool on = page < kMusicSlotCount && i >= 0 &&
                    i < static_cast<int32_t>(kMusicTrackEntries) &&
                    music_list(base, page).entries[i].on.get() != 0;
    m = on ? 1068 : 1067;
    format_caption(ctx, base, caption1, kCaptionFormat, message(base, on ? 1062 : 1061),
                   per_language);
    format_caption(ctx, base, caption2, kPairFormat, message(base, 1065), message(base, 1064));
    const bool seen_on = load_u32(base, kSeen + 16) != 0;
    changed = seen_row == -1 || on != seen_on;
    store_u32(base, kSeen + 16, on ? 1 : 0);
  } else if (state == kMusicWaitingForLibrary) {
    m = kWaiting;
  } else if (state == kMusicLibraryList) {
    m = 1076;
    tab_caption(ctx, base, caption1);
    at_once = state != seen_state;
  }

  if (changed) store_u32(base, kHelpChanged, 1);
  if (m >= 0 && (load_u32(base, kHelpChanged) != 0 || at_once)) {
    store_u32(base, kLineEntry, message(base, m));
    store_u32(base, kLineEntry + 4, 0xFFFFFFFF);
    guest::store_u8(base, kLineEntry + 8, 254);
    ctx.r3 = kLineEntry;
    sub_824D9420(ctx, base);
    store_u32(base, kHelpChanged, 0);
  }

  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = 1;
  ctx.r5 = 0;
  ctx.r6 = caption1;
  ctx.r7 = caption2;
  sub_824D72C8(ctx, base);

  store_u32(base, kSeen, state);
  store_u32(base, kSeen + 4, page);
  store_u32(base, kSeen + 8, static_cast<uint32_t>(row));
  store_u32(base, kSeen + 12, static_cast<uint32_t>(scroll));
}
