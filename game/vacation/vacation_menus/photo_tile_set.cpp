// The slideshow's tile set: 27 tiles, the photos that became textures
// topped up with built-in filler pictures, in random order; its unload
// pass; the photo and resource tiles' own operations; and the frame
// strip table of the frame resource's sprites.
#include <algorithm>

#include "vacation/vacation_menus/photo_slideshow.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::slideshow;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kStripStart = 0x822895C4;
constexpr uint32_t kStripSpacing = 0x83986CB4;
constexpr uint32_t kFrameGroup = 0x53;
constexpr uint32_t kStripSprites = 18;

Tile& tile_at(uint8_t* base, uint32_t address) { return guest::at<Tile>(base, address); }

}  // namespace

namespace velra::game::slideshow {

uint32_t random_below(PPCContext& ctx, uint8_t* base, uint32_t n) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t bound = frame.local(0x50);
  store_u32(base, bound, n);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

void shuffle_words(PPCContext& ctx, uint8_t* base, uint32_t array, uint32_t n) {
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint32_t j = i + random_below(ctx, base, n - i);
    const uint32_t a = load_u32(base, array + 4 * i), b = load_u32(base, array + 4 * j);
    store_u32(base, array + 4 * i, b);
    store_u32(base, array + 4 * j, a);
  }
}

uint32_t step_pass(PPCContext& ctx, uint8_t* base, uint32_t set, TileSlot begin, TileSlot done) {
  auto& ts = guest::at<PhotoTileSet>(base, set);
  const uint32_t end = std::min(ts.pass_end.get(), kPassObjects);
  while (ts.progress < end) {
    const uint32_t index = ts.progress;
    const uint32_t object =
        index == 0 ? set + offsetof(PhotoTileSet, first) : ts.pointers[index - 1].get();
    if (object != 0) {
      if (ts.start_flag != 0) {
        guest::call_virtual(ctx, base, object, begin);
        ts.start_flag = 0;
      }
      guest::call_virtual(ctx, base, object, kStep);
      guest::call_virtual(ctx, base, object, done);
      if (r32(ctx.r3) == 0) break;
    }
    ts.start_flag = 1;
    ts.progress = index + 1;
  }
  return ts.progress;
}

}  // namespace velra::game::slideshow

// Builds the 27 tiles once: c photo tiles (c = the photo textures made, at
// most 27) and 27 - c fillers, whose texture slots follow the photos'.
PPC_FUNC_IMPL(__imp__sub_826C1460) {
  const uint32_t set = r32(ctx.r3);
  auto& ts = guest::at<PhotoTileSet>(base, set);
  const uint32_t flags = ts.flags;
  ts.flags = flags | kSetBuildWanted;
  if ((flags & kSetBuilt) != 0) return;
  const uint32_t c = std::min(load_u32(base, kSlotCursor), kMaxPhotos);
  ts.photo_tiles = c;

  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t list = frame.local(0x60);
  for (uint32_t p = 0; p < kMaxPhotos; ++p) store_u32(base, list + 4 * p, p);
  shuffle_words(ctx, base, list, kMaxPhotos);
  for (uint32_t p = 0; p < c; ++p) store_u32(base, list + 4 * p, kMaxPhotos + p);
  shuffle_words(ctx, base, list, kMaxPhotos);

  uint32_t m = c;
  for (uint32_t p = 0; p < kMaxPhotos; ++p) {
    const uint32_t v = load_u32(base, list + 4 * p);
    Tile& tile = ts.tiles[p];
    if (v >= kMaxPhotos) {
      const uint32_t header = load_u32(base, kTexturePointers + 4 * (v - kMaxPhotos));
      tile.table = kPhotoTileTable;
      tile.resource = header;
      tile.destination = header;
    } else {
      ctx.r3 = m;
      ctx.r4 = 0;
      ctx.r5 = kTextureSlot;
      sub_826C0320(ctx, base);
      tile.table = kResourceTileTable;
      tile.resource = load_u32(base, kFillerWords + 4 * v);
      tile.destination = r32(ctx.r3);
      tile.size = m < kMaxPhotos ? kTextureSlotSize : 0;
      tile.sub_image = 0;
      tile.flags = 0;
      ++m;
    }
    ts.pointers[p] = set + 24 * p;
  }
  ts.flags = ts.flags | kSetBuilt;
  if ((ts.flags & kSetLoadSetUp) != 0) ts.pass_end = kPassObjects;
}

// One step of the unload pass over the first object and the 27 tiles: any
// number of objects that finish at once, and the first that does not is
// asked again next time.
PPC_FUNC_IMPL(__imp__sub_826C17A0) {
  const uint32_t set = r32(ctx.r3);
  if (step_pass(ctx, base, set, kBeginUnloading, kIsUnloaded) > 27) {
    auto& ts = guest::at<PhotoTileSet>(base, set);
    ts.flags = ts.flags | kSetAllUnloaded;
  }
}

// Photo tile: unloaded once its current texture is released.
PPC_FUNC_IMPL(__imp__sub_826C0480) { ctx.r3 = tile_at(base, r32(ctx.r3)).resource == 0 ? 1 : 0; }

// Resource tile: asks for the unload.
PPC_FUNC_IMPL(__imp__sub_826C0CA0) {
  Tile& tile = tile_at(base, r32(ctx.r3));
  tile.flags = tile.flags | kTileUnloadWanted;
}

// Resource tile step: notes the load's end and carries out a wanted unload
// once no load is outstanding.
PPC_FUNC_IMPL(__imp__sub_826C0CD8) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t slot = tile_at(base, address).resource >> 16;
  if ((tile_at(base, address).flags & (kTileRequested | kTileLoaded)) == kTileRequested) {
    ctx.r3 = slot;
    ctx.r4 = tile_at(base, address).destination;
    sub_824DB928(ctx, base);
    if (r32(ctx.r3) != 0) tile_at(base, address).flags = tile_at(base, address).flags | kTileLoaded;
  }
  const uint32_t flags = tile_at(base, address).flags;
  if ((flags & (kTileUnloadWanted | kTileUnloaded)) != kTileUnloadWanted) return;
  if ((flags & kTileLoaded) != 0) {
    ctx.r3 = slot;
    sub_824DBF68(ctx, base);
    tile_at(base, address).flags = tile_at(base, address).flags | kTileUnloaded | kTileReleased;
  } else if ((flags & kTileRequested) == 0) {
    tile_at(base, address).flags =
        flags | kTileRequested | kTileLoaded | kTileUnloaded | kTileReleased;
  }
}

// The frame strip table: a start offset and the running positions of the
// frame resource's 18 sprites laid side by side, the spacing between them.
PPC_FUNC_IMPL(__imp__sub_826C2940) {
  const uint32_t table = r32(ctx.r3);
  store_u32(base, table + 76, 0);
  float position = guest::load_f32(base, kStripStart);
  guest::store_f32(base, table, position);
  const float spacing = guest::load_f32(base, kStripSpacing);
  for (uint32_t j = 1; j <= kStripSprites; ++j) {
    const uint32_t record = sprite_record(base, kFrameGroup, j - 1);
    const int32_t extent = static_cast<int16_t>(guest::load_u16(base, record + 6)) -
                           static_cast<int16_t>(guest::load_u16(base, record + 2));
    position = (position + static_cast<float>(extent)) + spacing;
    guest::store_f32(base, table + 4 * j, position);
  }
  guest::store_f32(base, table + 76, position);
}

// Resource tile draw: r4 = sprite code, r5 and r8 bytes, r9 anchor code,
// f1..f4 = x, y, width, height, stack slot 9 = the colour word. A tile
// that is not usable draws nothing.
PPC_FUNC_IMPL(__imp__sub_826C0DA0) {
  const uint32_t tile = r32(ctx.r3), code = r32(ctx.r4);
  const uint8_t byte17 = static_cast<uint8_t>(ctx.r5), byte16 = static_cast<uint8_t>(ctx.r8);
  const AnchorRow anchor = anchor_row(static_cast<uint8_t>(ctx.r9));
  const float x = static_cast<float>(ctx.f1), y = static_cast<float>(ctx.f2);
  const float width = static_cast<float>(ctx.f3), height = static_cast<float>(ctx.f4);
  const uint32_t colour = guest::stack_arg<uint32_t>(ctx, base, 9);
  guest::Frame frame(ctx, base, kTileDrawFrame);
  guest::call_virtual(ctx, base, tile, kIsUsable);
  if (r32(ctx.r3) == 0) return;

  const uint32_t own = tile_at(base, tile).resource;
  const uint32_t a = sprite_record(base, code >> 16, code & 0xFFFF);
  const uint32_t b = sprite_record(base, own >> 16, own & 0xFFFF);
  const uint32_t record = frame.local(kTileDrawRecord);
  guest::store_f32(base, record + 0, x + anchor_offset(base, anchor.horizontal, width));
  guest::store_f32(base, record + 4, y + anchor_offset(base, anchor.vertical, height));
  guest::store_f32(base, record + 8, width);
  guest::store_f32(base, record + 12, height);
  guest::store_u8(base, record + 16, byte16);
  guest::store_u8(base, record + 17, byte17);
  store_u32(base, record + 20, sprite_entry(base, b));
  store_u32(base, record + 24, sprite_entry(base, a));
  store_u32(base, record + 28, code);
  store_u32(base, record + 32, load_u32(base, b));
  store_u32(base, record + 36, load_u32(base, b + 4));
  guest::store_u8(base, record + 40, 2);
  guest::store_u8(base, record + 41, 1);
  store_u32(base, record + 44, colour);
  store_u32(base, record + 48, 0);
  ctx.r3 = record;
  ctx.r4 = 0;
  sub_824E0E60(ctx, base);
}
