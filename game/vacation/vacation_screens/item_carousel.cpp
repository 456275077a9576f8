// The playlist editor's item carousel: a window of five item keys of the
// selected girl around her current item, stepped one usable item at a time
// or a whole category at a time. Confirming puts the chosen item into every
// scene of her catalogue and inserts a copy of the catalogue entry under the
// cursor into her playlist after the playlist cursor; either way the editor
// returns to row 1. The five keys are drawn as five 256 x 256 textures that
// are (re)built in the texture memory whenever it has moved.
#include <algorithm>

#include "render/render_helpers/render_helpers.h"
#include "ui/front_end/routine_calls.h"
#include "vacation/vacation_screens/playlist_editor.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game::vacation;
using velra::game::front_end::call_routine;

namespace {

constexpr uint32_t kItemRecords = 0x82BEB0F0;  // item record address per key
constexpr uint32_t kItemKeys = 794;            // keys the table holds
constexpr uint32_t kTextureMemory = 0x833B89A4;
constexpr uint32_t kTextureEdge = 256;
constexpr uint32_t kTextureUsage = 4;
constexpr uint32_t kTextureFormat = 0x18280186;
constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kSlideBack = 0x823EC8A0;
constexpr uint32_t kSlideForward = 0x82AB0944;
constexpr uint32_t kNotInSlots = 1;  // answer for a key none of the slots holds

// Window places.
enum : uint32_t { kTwoBack, kOneBack, kCurrent, kOneOn, kTwoOn };

SceneScreenDisplay& display(uint8_t* base) {
  return guest::at<SceneScreenDisplay>(base, kSceneScreenDisplay);
}

bool usable(const uint8_t* base, uint32_t key, uint32_t girl) {
  if (key == 0 || key >= kItemKeys) return false;
  const uint32_t record = guest::load_u32(base, kItemRecords + 4 * key);
  if (record == 0) return false;
  const uint16_t mask = guest::load_u16(base, record + 0x10);
  return mask == 0xFFFF || ((mask >> girl) & 1) != 0;
}

// The next usable key after `key` in girl g's slot order. A full turn that
// finds none (no usable item at all) keeps the key.
uint32_t step_key(const uint8_t* base, const SceneScreenBlock& b, uint32_t key, bool forward) {
  const uint32_t g = b.girl;
  if (g >= kSceneGirls) return kNotInSlots;
  const GirlItemSlot* slots = b.item_slots[g];
  uint32_t i = 0;
  while (i < kGirlItemSlots && slots[i].item != key) ++i;
  if (i == kGirlItemSlots) return kNotInSlots;
  for (uint32_t n = 0; n < kGirlItemSlots; ++n) {
    i = (i + (forward ? 1 : kGirlItemSlots - 1)) % kGirlItemSlots;
    if (usable(base, slots[i].item, g)) return slots[i].item;
  }
  return key;
}

// Category of the first of girl g's slots holding her current item, 9 when
// none does.
uint32_t current_category(const SceneScreenBlock& b, uint32_t g) {
  for (const GirlItemSlot& s : b.item_slots[g])
    if (s.item == b.item_key[g]) return s.category;
  return kNoCategory;
}

uint32_t neighbour_category(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t g, uint32_t c,
                            bool next) {
  return call_routine(ctx, base, sub_826EF490, {block, g, c, next ? 1u : 0u});
}

void build_textures(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x80);
  uint32_t at = guest::load_u32(base, kTextureMemory);
  for (uint32_t i = 0; i < 5; ++i) {
    at = (at + kPage - 1) & ~(kPage - 1);
    const uint32_t header =
        kSceneScreenDisplay + offsetof(SceneScreenDisplay, texture_headers) + 52 * i;
    const uint32_t size = velra::game::render_helpers::describe_texture(
        ctx, base, frame.sp(), kTextureEdge, kTextureEdge, kTextureUsage, kTextureFormat, header);
    call_routine(ctx, base, sub_8286EE80, {header, at});
    call_routine(
        ctx, base, sub_824DC338,
        {kSceneScreenDisplay + offsetof(SceneScreenDisplay, render_textures) + 44 * i, header});
    at += size;
  }
}

void back_to_row1(PPCContext& ctx, uint8_t* base, SceneScreenBlock& b) {
  b.editor_state = editor::kStateRow1;
  call_routine(ctx, base, sub_824D7528, {0});
  display(base).word60 = 0;
}

}  // namespace

namespace velra::game::vacation::editor {

void open_carousel(PPCContext& ctx, uint8_t* base, uint32_t block) {
  SceneScreenBlock& b = scene_block(base, block);
  b.editor_state = kStateCarousel;
  call_routine(ctx, base, sub_824D7528, {0});
  SceneScreenDisplay& d = display(base);
  d.word64 = 0;
  for (auto& w : d.words268) w = 0;
  const uint32_t memory = guest::load_u32(base, kTextureMemory);
  if (memory != d.texture_memory) {
    build_textures(ctx, base);
    display(base).texture_memory = memory;
  }
  call_routine(ctx, base, sub_826EFFC0, {block, 1, 1});
  menu_sound(ctx, base, kSceneSoundCarouselOpen);
}

void carousel_frame(PPCContext& ctx, uint8_t* base, uint32_t block) {
  SceneScreenBlock& b = scene_block(base, block);
  const uint32_t g = b.girl;
  auto end_frame = [&] {
    call_routine(ctx, base, sub_826F27A8, {block});
    call_routine(ctx, base, sub_824D7528, {0});
  };
  if (g >= kSceneGirls) return end_frame();
  for (uint32_t user = 0; user < kUserCount; ++user) {
    if (!user_takes_part(base, user)) continue;
    const uint32_t flags = pressed(ctx, base, user);
    if ((flags & (kPadPreviousGroup | kPadNextGroup)) != 0) {
      const bool next = (flags & kPadPreviousGroup) == 0;
      const uint32_t c = neighbour_category(ctx, base, block, g, current_category(b, g), next);
      uint32_t key = 0;
      for (const GirlItemSlot& s : b.item_slots[g]) {
        if (s.category == c) {
          key = s.item;
          break;
        }
      }
      b.item_key[g] = key;
      call_routine(ctx, base, sub_826EFFC0, {block, 1, 1});
      menu_sound(ctx, base, kSceneSoundCarouselStep);
    } else {
      int direction = -1;
      if (call_routine(ctx, base, sub_8258EEF0, {user_record(user), 2, 10}) != 0) {
        direction = 0;
      } else if (call_routine(ctx, base, sub_8258EFA0, {user_record(user), 2, 10}) != 0) {
        direction = 1;
      }
      if (direction >= 0 &&
          call_routine(ctx, base, sub_826F0260, {block, static_cast<uint32_t>(direction)}) != 0) {
        display(base).carousel_slide =
            guest::load_f32(base, direction != 0 ? kSlideForward : kSlideBack);
        menu_sound(ctx, base, kSceneSoundCarouselStep);
        b.item_key[g] = static_cast<uint32_t>(b.carousel[kCurrent]);
        return end_frame();
      }
    }
    if ((flags & kPadConfirm) != 0) {
      SceneCatalogue& catalogue = b.catalogues[g];
      const int32_t count = std::clamp(static_cast<int32_t>(catalogue.count), 0,
                                       static_cast<int32_t>(kCatalogueEntries));
      for (int32_t i = 0; i < count; ++i)
        catalogue.entries[i].item_key = static_cast<uint32_t>(b.carousel[kCurrent]);
      const int32_t cursor = b.catalogue_cursor[g];
      const uint32_t entry = cursor >= 0 && cursor < count
                                 ? block + offsetof(SceneScreenBlock, catalogues) + 8808 * g +
                                       44 * static_cast<uint32_t>(cursor)
                                 : 0;
      const uint32_t list = block + offsetof(SceneScreenBlock, playlists) + 1096 * g;
      const int32_t position = b.playlist_cursor[g] + 1;
      if (call_routine(ctx, base, sub_826EE100, {list, guest::sign_extend(position), entry}) != 0) {
        b.playlist_cursor[g] = position;
        back_to_row1(ctx, base, b);
        menu_sound(ctx, base, kSceneSoundInserted);
        return end_frame();
      }
    } else if ((flags & (kPadCancel | kPadBack)) != 0) {
      back_to_row1(ctx, base, b);
      menu_sound(ctx, base, kSceneSoundBack);
      return end_frame();
    }
  }
  end_frame();
}

}  // namespace velra::game::vacation::editor

// Carousel window of block r3: r4 non-zero fills the five places around the
// selected girl's current item key; zero shifts the window one place, r5
// non-zero forward (the key one on becomes current), zero back.
PPC_FUNC_IMPL(__imp__sub_826EFFC0) {
  SceneScreenBlock& b = scene_block(base, guest::r32(ctx.r3));
  const bool fill = guest::r32(ctx.r4) != 0;
  const bool forward = guest::r32(ctx.r5) != 0;
  auto& w = b.carousel;
  auto key = [&](uint32_t place) { return static_cast<uint32_t>(w[place]); };
  auto set = [&](uint32_t place, uint32_t value) { w[place] = static_cast<int32_t>(value); };
  if (fill) {
    const uint32_t g = b.girl;
    set(kCurrent, g < kSceneGirls ? static_cast<uint32_t>(b.item_key[g]) : kNotInSlots);
    set(kOneBack, step_key(base, b, key(kCurrent), false));
    set(kTwoBack, step_key(base, b, key(kOneBack), false));
    set(kOneOn, step_key(base, b, key(kCurrent), true));
    set(kTwoOn, step_key(base, b, key(kOneOn), true));
  } else if (forward) {
    const uint32_t old_current = key(kCurrent), old_two_on = key(kTwoOn);
    set(kCurrent, key(kOneOn));
    set(kTwoBack, key(kOneBack));
    set(kOneBack, old_current);
    set(kOneOn, old_two_on);
    set(kTwoOn, step_key(base, b, old_two_on, true));
  } else {
    const uint32_t old_current = key(kCurrent), old_two_back = key(kTwoBack);
    set(kCurrent, key(kOneBack));
    set(kTwoOn, key(kOneOn));
    set(kOneOn, old_current);
    set(kOneBack, old_two_back);
    set(kTwoBack, step_key(base, b, old_two_back, false));
  }
}

// Next usable item key after key r4 in the selected girl's slot order of
// block r3, r5 non-zero forward, zero back, wrapping round her 312 slots:
// r3 = that key, 1 when no slot holds r4. A girl with no usable item at all
// gets r4 back after one turn.
PPC_FUNC_IMPL(__imp__sub_826F00F8) {
  const SceneScreenBlock& b = scene_block(base, guest::r32(ctx.r3));
  ctx.r3 = step_key(base, b, guest::r32(ctx.r4), guest::r32(ctx.r5) != 0);
}

// One carousel step of block r3 toward r4 (non-zero forward): r3 = 1 when
// the neighbour on that side exists (is not -1) and the window moved, else 0.
PPC_FUNC_IMPL(__imp__sub_826F0260) {
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t forward = guest::r32(ctx.r4) != 0 ? 1 : 0;
  const SceneScreenBlock& b = scene_block(base, block);
  if (b.carousel[forward != 0 ? kOneOn : kOneBack] == -1) {
    ctx.r3 = 0;
    return;
  }
  call_routine(ctx, base, sub_826EFFC0, {block, 0, forward});
  ctx.r3 = 1;
}

// The carousel's help bar for block r3: the buttons, and the names of the
// categories before and after the current item's.
PPC_FUNC_IMPL(__imp__sub_826F27A8) {
  const uint32_t block = guest::r32(ctx.r3);
  const SceneScreenBlock& b = scene_block(base, block);
  const uint32_t g = b.girl;
  const uint32_t c = g < kSceneGirls ? current_category(b, g) : kNoCategory;
  const uint32_t previous = neighbour_category(ctx, base, block, g, c, false);
  const uint32_t next = neighbour_category(ctx, base, block, g, c, true);
  constexpr uint32_t kFrameSize = 0x500, kFirst = 0x60, kSecond = 0x260, kFormat = 0x460;
  constexpr uint32_t kFormatSource = 0x823E7BB8, kFormatBytes = 38;
  guest::Frame frame(ctx, base, kFrameSize);
  call_routine(ctx, base, sub_824D78C8, {frame.local(kFirst), 65, 751, 66, 752});
  guest::copy_guest(base, frame.local(kFormat), kFormatSource, kFormatBytes);
  call_routine(ctx, base, sub_82781950,
               {frame.local(kSecond), frame.local(kFormat), 87, editor::group_name(base, previous),
                75, editor::group_name(base, next)});
  editor::show_help(ctx, base, frame.local(kFirst), frame.local(kSecond));
}
