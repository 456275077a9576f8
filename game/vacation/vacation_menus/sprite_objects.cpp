// The show's sprite objects: the photo tile, which holds a loaded texture
// word and draws it inside a frame sprite, and the resource tile's request,
// state queries and load start. A tile's drawing and readiness are asked
// through its virtual table, so either kind can stand in a node.
#include "vacation/vacation_menus/photo_slideshow.h"
#include "ui/drawing_2d/resource_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::slideshow;
namespace d2 = velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kNoSlot = 0xFFFF;
constexpr uint8_t kLastAnchor = 0xA0;
constexpr uint32_t kAnchorTrap = 0x16;
constexpr uint32_t kPageSize = 0x1000;

Tile& tile_at(uint8_t* base, uint32_t address) { return guest::at<Tile>(base, address); }

void set_flags(uint8_t* base, uint32_t tile, uint32_t bits) {
  tile_at(base, tile).flags = tile_at(base, tile).flags | bits;
}

}  // namespace

// Runs the object's step through the step driver; its result stays in r3.
PPC_FUNC_IMPL(__imp__sub_826C0318) { sub_826F3AB0(ctx, base); }

// Photo tile: loaded while it holds a texture word.
PPC_FUNC_IMPL(__imp__sub_826C0450) { ctx.r3 = tile_at(base, r32(ctx.r3)).resource != 0 ? 1 : 0; }

// Photo tile: lets its texture word go.
PPC_FUNC_IMPL(__imp__sub_826C0468) {
  Tile& tile = tile_at(base, r32(ctx.r3));
  if (tile.resource != 0) tile.resource = 0;
}

// Photo tile draw: r4 = the frame sprite's id, r5 and r8 bytes, r9 anchor
// code, f1..f4 = x, y, width, height, stack slot 9 = the colour word. The
// frame sprite is the main texture and the tile's texture the second, its
// texel rectangle the drawn size. An anchor code above 0xA0 is the guest's
// trap: it is reported and the sprite is drawn unanchored.
PPC_FUNC_IMPL(__imp__sub_826C0490) {
  const uint32_t tile = r32(ctx.r3), id = r32(ctx.r4);
  const uint8_t blend = static_cast<uint8_t>(ctx.r5), layer = static_cast<uint8_t>(ctx.r8);
  const auto code = static_cast<uint8_t>(ctx.r9);
  const float x = static_cast<float>(ctx.f1), y = static_cast<float>(ctx.f2);
  const float width = static_cast<float>(ctx.f3), height = static_cast<float>(ctx.f4);
  const uint32_t colour = guest::stack_arg<uint32_t>(ctx, base, 9);
  guest::Frame frame(ctx, base, kTileDrawFrame);
  guest::call_virtual(ctx, base, tile, kIsUsable);
  if (r32(ctx.r3) == 0) return;

  AnchorRow anchor{code, kNoOffset, kNoOffset};
  if (r32(ctx.r9) > kLastAnchor) {
    guest::trap(ctx, kAnchorTrap);
  } else {
    anchor = anchor_row(kHolderAnchorRows, code);
  }
  const uint32_t definition = sprite_entry(base, sprite_record(base, id >> 16, id & 0xFFFF));
  const uint32_t record = frame.local(kTileDrawRecord);
  guest::fill_guest(base, record, 0, 52);
  guest::store_f32(base, record + 0, x + anchor_offset(base, anchor.horizontal, width));
  guest::store_f32(base, record + 4, y + anchor_offset(base, anchor.vertical, height));
  guest::store_f32(base, record + 8, width);
  guest::store_f32(base, record + 12, height);
  guest::store_u8(base, record + 16, layer);
  guest::store_u8(base, record + 17, blend);
  guest::store_u32(base, record + 20, tile_at(base, tile).resource);
  guest::store_u32(base, record + 24, definition);
  guest::store_u32(base, record + 28, id);
  guest::store_u16(base, record + 36, static_cast<uint16_t>(guest::to_s32(width)));
  guest::store_u16(base, record + 38, static_cast<uint16_t>(guest::to_s32(height)));
  guest::store_u8(base, record + 41, 1);
  guest::store_u32(base, record + 44, colour);
  ctx.r3 = record;
  ctx.r4 = 0;
  sub_824E0E60(ctx, base);
}

// Resource tile: asks for its slot's content and starts the load once the
// tile's memory (+12) holds the slot's size rounded up to whole pages. The
// slot's sub-image is the tile's (+16) within the slot's count; no slot
// (0xFFFF) is ready at once. A slot number past the slot table is not
// read: the request stays pending.
PPC_FUNC_IMPL(__imp__sub_826C0B38) {
  const uint32_t tile = r32(ctx.r3);
  set_flags(base, tile, kTileLoadingBegun);
  const Tile& t = tile_at(base, tile);
  if ((t.flags & kTileRequested) != 0 || t.destination == 0) return;
  const uint32_t slot = t.resource >> 16;
  if (slot != kNoSlot) {
    if (slot >= static_cast<uint32_t>(d2::kResource2DSlotCount)) return;
    auto& info = guest::at<d2::Resource2DSlotInfo>(base, d2::kResource2DSlotInfos + 12 * slot);
    const uint32_t needed = (info.size + (kPageSize - 1)) & ~(kPageSize - 1);
    if (t.size < needed) return;
    const int32_t count = info.variant_count;
    int32_t chosen = t.sub_image;
    if (chosen >= count) chosen = count - 1;
    if (chosen < 0) chosen = 0;
    info.variant = static_cast<uint16_t>(chosen);
    ctx.r3 = slot;
    ctx.r4 = t.destination;
    sub_824DB870(ctx, base);
  }
  set_flags(base, tile, kTileRequested);
  if (slot == kNoSlot) {
    set_flags(base, tile, kTileLoaded);
    return;
  }
  ctx.r3 = slot;
  ctx.r4 = tile_at(base, tile).destination;
  sub_824DB928(ctx, base);
  if (r32(ctx.r3) != 0) set_flags(base, tile, kTileLoaded);
}

// Resource tile: loaded.
PPC_FUNC_IMPL(__imp__sub_826C0C38) { ctx.r3 = tile_at(base, r32(ctx.r3)).flags & kTileLoaded; }

// Resource tile: usable while loaded (its slot 1) and no unload is wanted.
PPC_FUNC_IMPL(__imp__sub_826C0C48) {
  const uint32_t tile = r32(ctx.r3);
  guest::call_virtual(ctx, base, tile, kIsLoaded);
  const bool loaded = r32(ctx.r3) != 0;
  ctx.r3 = loaded && (tile_at(base, tile).flags & kTileUnloadWanted) == 0 ? 1 : 0;
}

// Resource tile: unloaded unless its loading began and it was not released.
PPC_FUNC_IMPL(__imp__sub_826C0CB0) {
  const uint32_t flags = tile_at(base, r32(ctx.r3)).flags;
  ctx.r3 = (flags & kTileLoadingBegun) != 0 && (flags & kTileReleased) == 0 ? 0 : 1;
}
