// Entering and leaving the scene playlist screens: the set-up that prepares
// the SceneScreenBlock (working copies of the saved playlists, the girls'
// item tables and item categories, each girl's current item, default
// selections, availability and the girl choice screen's panels), the step
// through a girl's categories, and the commit that writes the working copies
// back into the PlaylistSaveBlock. The screens in between edit the working
// copies only.
#include <algorithm>

#include "ui/front_end/routine_calls.h"
#include "vacation/vacation_screens/scene_screen_block.h"
#include "velra_pch.h"

using namespace velra::game::vacation;
using velra::game::front_end::call_routine;

namespace {

constexpr uint32_t kItemDefinitions = 0x82BEB0F0;  // definition address per item id
constexpr uint32_t kScreenItems = 312;             // item ids 0-311 may be listed
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kScreensFade = 0x83420484;
constexpr uint32_t kLoadBufferWord = 0x82BFC8D0;

SceneScreenBlock& block_at(uint8_t* base, const PPCContext& ctx) {
  return scene_block(base, guest::r32(ctx.r3));
}

int32_t listed(const SceneCatalogue& c) {
  return std::clamp(static_cast<int32_t>(c.count), 0, static_cast<int32_t>(kCatalogueEntries));
}

// Index of the first listed entry of group g (available ones only when
// asked); -1 when there is none.
int32_t first_own_entry(const SceneCatalogue& c, uint32_t g, bool available_only) {
  for (int32_t i = 0; i < listed(c); ++i) {
    const SceneEntry& e = c.entries[i];
    if (e.group == g && (!available_only || e.available != 0)) return i;
  }
  return -1;
}

bool slots_hold(const GirlItemSlot (&slots)[kGirlItemSlots], uint32_t item) {
  return std::any_of(std::begin(slots), std::end(slots),
                     [&](const GirlItemSlot& s) { return s.item != 0 && s.item == item; });
}

}  // namespace

// Item tables of block r3: for each girl the item ids 0-311 her mask allows,
// in id order, then put into the game's item order with their categories.
PPC_FUNC_IMPL(__imp__sub_826EEFB0) {
  const uint32_t address = guest::r32(ctx.r3);
  SceneScreenBlock& b = scene_block(base, address);
  for (uint32_t g = 0; g < kSceneGirls; ++g) {
    GirlItemSlot* slots = b.item_slots[g];
    for (uint32_t k = 0; k < kGirlItemSlots; ++k) {
      slots[k].item = 0;
      slots[k].category = kNoCategory;
      slots[k].index = static_cast<int32_t>(k);
    }
    uint32_t next = 0;
    for (uint32_t i = 0; i < kScreenItems; ++i) {
      const uint32_t definition = guest::load_u32(base, kItemDefinitions + 4 * i);
      if (definition == 0) continue;
      const uint16_t mask = guest::load_u16(base, definition + 16);
      if (mask == 0xFFFF || ((mask >> g) & 1) != 0) slots[next++].item = i;
    }
    call_routine(ctx, base, sub_826F3B30,
                 {address, address + offsetof(SceneScreenBlock, item_slots) + 4992 * g});
  }
}

// Category table of girl r4 in block r3: the girl values of the position
// table, in position order, that some slot of her item table has as its
// category; the rest of the nine words 9.
PPC_FUNC_IMPL(__imp__sub_826EF3B0) {
  SceneScreenBlock& b = block_at(base, ctx);
  const uint32_t g = guest::r32(ctx.r4);
  if (g >= kSceneGirls) return;
  for (auto& word : b.categories[g]) word = kNoCategory;
  uint32_t n = 0;
  for (uint32_t p = 0; p < kGirlPositions; ++p) {
    const uint32_t v = position_girl(base, p);
    const auto& slots = b.item_slots[g];
    if (std::any_of(std::begin(slots), std::end(slots),
                    [&](const GirlItemSlot& s) { return s.category == v; })) {
      b.categories[g][n++] = v;
    }
  }
}

// Current items of block r3: each girl keeps an item id 1-311 that her item
// table holds; otherwise her default item when the table holds it, else the
// item of her first slot of her own category, else her first item.
PPC_FUNC_IMPL(__imp__sub_826EF170) {
  SceneScreenBlock& b = block_at(base, ctx);
  for (uint32_t g = 0; g < kSceneGirls; ++g) {
    const auto& slots = b.item_slots[g];
    const uint32_t c = b.item_key[g];
    if (c >= 1 && c < kScreenItems && slots_hold(slots, c)) continue;
    const uint32_t d = default_scene_item(ctx, base, g);
    if (slots_hold(slots, d)) {
      b.item_key[g] = d;
      continue;
    }
    const auto own = std::find_if(std::begin(slots), std::end(slots),
                                  [&](const GirlItemSlot& s) { return s.category == g; });
    if (own != std::end(slots) && own->item != 0) {
      b.item_key[g] = own->item;
      continue;
    }
    const auto first = std::find_if(std::begin(slots), std::end(slots),
                                    [](const GirlItemSlot& s) { return s.item != 0; });
    if (first != std::end(slots)) b.item_key[g] = first->item;
  }
}

// Set-up of scene screen block r3 on entering the screens; r4 non-zero takes
// the saved state (working playlists, cursors, selections, items and the
// girl position) and rebuilds the item tables, zero keeps the working copies.
// Either way the screen states restart, the availability and shares are
// refreshed, every girl's playlist gets at least one node and the girl
// choice screen's strip and panels are laid out.
PPC_FUNC_IMPL(__imp__sub_826EE568) {
  const uint32_t address = guest::r32(ctx.r3);
  const uint32_t load = guest::r32(ctx.r4);
  SceneScreenBlock& b = scene_block(base, address);
  if (load != 0) {
    auto& s = guest::at<PlaylistSaveBlock>(base, b.save_block);
    b.choice_cursor = static_cast<int32_t>(s.position);
    for (uint32_t g = 0; g < kSceneGirls; ++g) {
      guest::copy_guest(base, address + offsetof(SceneScreenBlock, playlists) + 1096 * g,
                        b.save_block + 1096 * g, 1096);
      b.playlist_cursor[g] = static_cast<int32_t>(s.playlist_cursor[g]);
      b.catalogue_cursor[g] = static_cast<int32_t>(s.selection[g]);
      b.item_key[g] = static_cast<uint32_t>(s.item[g]);
    }
    call_routine(ctx, base, sub_826EEFB0, {address});
    for (uint32_t g = 0; g < kSceneGirls; ++g) call_routine(ctx, base, sub_826EF3B0, {address, g});
    call_routine(ctx, base, sub_826EF170, {address});
    for (uint32_t g = 0; g < kSceneGirls; ++g) {
      const SceneCatalogue& c = b.catalogues[g];
      if (b.catalogue_cursor[g] >= 0 || listed(c) == 0) continue;
      int32_t i = first_own_entry(c, g, true);
      if (i < 0) i = first_own_entry(c, g, false);
      if (i >= 0) b.catalogue_cursor[g] = i;
    }
  }

  b.girl = position_girl(base, static_cast<uint32_t>(static_cast<int32_t>(b.choice_cursor)));
  b.choice_state = 0;
  b.fade = 0;
  b.playback = 0;

  for (uint32_t g = 0; g < kSceneGirls; ++g) {
    const uint32_t catalogue = address + offsetof(SceneScreenBlock, catalogues) + 8808 * g;
    const uint32_t list = address + offsetof(SceneScreenBlock, playlists) + 1096 * g;
    SceneCatalogue& c = b.catalogues[g];
    call_routine(ctx, base, sub_826EE3B0, {catalogue, g});
    b.position_flags[g] =
        call_routine(ctx, base, sub_82410698, {position_girl(base, g)}) != 0 ? 1 : 0;
    bool any = false;
    for (int32_t i = 0; i < listed(c); ++i) any = any || c.entries[i].available != 0;
    if (!any) {
      const int32_t i = first_own_entry(c, g, false);
      if (i >= 0) c.entries[i].available = 1;
    }
    const GirlPlaylist& p = b.playlists[g];
    if (p.count <= 0 || !playlist_node_index(p.head)) {
      int32_t i = first_own_entry(c, g, true);
      if (i < 0) {
        i = first_own_entry(c, g, false);
        if (i >= 0) c.entries[i].available = 1;
      }
      if (i >= 0) {
        call_routine(ctx, base, sub_826EE100, {list, 0, catalogue + 44 * static_cast<uint32_t>(i)});
      }
    }
  }

  for (uint32_t g = 0; g < kSceneGirls; ++g) {
    const SceneCatalogue& c = b.catalogues[g];
    const int32_t n = c.count;
    // An empty catalogue has no share to show.
    b.share[g] = n != 0
                     ? static_cast<float>(static_cast<int32_t>(c.available)) / static_cast<float>(n)
                     : 0.0f;
  }

  {
    guest::Frame frame(ctx, base, 144);
    const uint32_t girls = frame.local(80);
    for (uint32_t p = 0; p < kGirlPositions; ++p)
      guest::store_u32(base, girls + 4 * p, position_girl(base, p));
    call_routine(ctx, base, sub_824EA2E8,
                 {address + offsetof(SceneScreenBlock, strip), girls,
                  address + offsetof(SceneScreenBlock, position_flags), 1});
  }

  const float zero = guest::load_f32(base, kZero);
  guest::store_f32(base, kScreensFade, zero);
  auto& panel = b.side_panel;
  panel.fade_in = zero;
  panel.fade_out = zero;
  panel.current = 9;
  panel.previous = 9;
  const uint32_t panel_words = address + offsetof(SceneScreenBlock, side_panel) +
                               offsetof(velra::game::menu_screens::MenuPanelRecord, unused96);
  guest::store_u32(base, panel_words, 9);
  guest::store_u32(base, panel_words + 4, 0);
  b.info_panel.opacity = zero;
  call_routine(ctx, base, sub_8266A128, {guest::load_u32(base, kLoadBufferWord)});
}

// Neighbouring category of c = r5 in girl r4's category table of block r3:
// the next (r6 non-zero) or previous non-empty word, wrapping round; a
// category the table lacks counts from position 0. One turn at most: a table
// without categories answers 9.
PPC_FUNC_IMPL(__imp__sub_826EF490) {
  SceneScreenBlock& b = block_at(base, ctx);
  const uint32_t g = guest::r32(ctx.r4);
  const uint32_t c = guest::r32(ctx.r5);
  const uint32_t step = guest::r32(ctx.r6) != 0 ? 1 : 8;
  if (g >= kSceneGirls) {
    ctx.r3 = kNoCategory;
    return;
  }
  const auto& words = b.categories[g];
  uint32_t i = 0;
  while (i < 9 && words[i] != c) ++i;
  if (i == 9) i = 0;
  for (uint32_t turn = 0; turn < 9; ++turn) {
    i = (i + step) % 9;
    if (words[i] != kNoCategory) break;
  }
  ctx.r3 = words[i];
}

// Commit of scene screen block r3: the girl position, the working playlists,
// cursors, selections and items go back into its PlaylistSaveBlock.
PPC_FUNC_IMPL(__imp__sub_826EF538) {
  const uint32_t address = guest::r32(ctx.r3);
  const SceneScreenBlock& b = scene_block(base, address);
  auto& s = guest::at<PlaylistSaveBlock>(base, b.save_block);
  s.position = static_cast<uint32_t>(b.choice_cursor);
  for (uint32_t g = 0; g < kSceneGirls; ++g) {
    guest::copy_guest(base, b.save_block + 1096 * g,
                      address + offsetof(SceneScreenBlock, playlists) + 1096 * g, 1096);
    s.playlist_cursor[g] = static_cast<int32_t>(b.playlist_cursor[g]);
    s.selection[g] = static_cast<int32_t>(b.catalogue_cursor[g]);
    s.item[g] = static_cast<uint32_t>(b.item_key[g]);
  }
}
