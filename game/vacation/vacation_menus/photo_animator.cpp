// The slideshow's photo animator (0x83DA32F8): 35 spawn times and a play
// order of tile indices; whenever the slideshow clock passes the next
// spawn time a picture of the tile set is sent on a fresh path, on one of
// the record's two flight nodes, and flights whose duration is over give
// their node back.
#include "vacation/vacation_menus/photo_slideshow.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::slideshow;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kF0 = 0x823E9434;
constexpr uint32_t kFirstSpawnTime = 0x83DA350C;
constexpr uint32_t kSpawnInterval = 0x82E53F3C;
constexpr uint32_t kTilePointers = kTileSet + offsetof(PhotoTileSet, pointers);
constexpr uint32_t kExtraOrder = 8;  // play-order entries after the 27 tiles
constexpr uint32_t kExtraFrom = 21;  // ... drawn from the first 21 tiles
constexpr uint32_t kNodes = 2;

uint32_t field(uint32_t animator, size_t offset) {
  return animator + static_cast<uint32_t>(offset);
}

}  // namespace

// Initialises the animator: both nodes free, the spawn times one interval
// apart from the first, and the play order: the 27 tiles in the tile
// set's own (random) order, then eight distinct tiles of the first 21.
PPC_FUNC_IMPL(__imp__sub_826C1C18) {
  const uint32_t animator = r32(ctx.r3);
  auto& an = guest::at<PhotoAnimator>(base, animator);
  an.last.kind = an.last.entry_side = an.last.exit_side = 0;
  const float f0 = guest::load_f32(base, kF0);
  for (auto& v : an.last.x) v = f0;
  for (auto& v : an.last.y) v = f0;
  an.last.duration = 1;
  an.clock = 0;
  an.next_spawn = 0;
  an.spawned = 0;

  an.free_list = {};
  an.active = {};
  for (uint32_t n = 0; n < kNodes; ++n) {
    an.nodes[n].prev = 0;
    an.nodes[n].next = 0;
  }
  for (uint32_t n = 0; n < kNodes; ++n)
    append_node(base, field(animator, offsetof(PhotoAnimator, free_list)),
                field(animator, sizeof(FlightNode) * n));

  const int32_t interval = static_cast<int32_t>(load_u32(base, kSpawnInterval));
  an.spawn_times[0] = static_cast<int32_t>(load_u32(base, kFirstSpawnTime));
  for (uint32_t k = 1; k < kSpawnCount; ++k)
    an.spawn_times[k] = static_cast<int32_t>(static_cast<uint32_t>(an.spawn_times[k - 1].get()) +
                                             static_cast<uint32_t>(interval));

  for (uint32_t k = 0; k < kMaxPhotos; ++k) an.play_order[k] = k;
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t list = frame.local(0x60);
  for (uint32_t k = 0; k < kMaxPhotos; ++k) guest::store_u32(base, list + 4 * k, k);
  ctx.r3 = list;
  ctx.r4 = kExtraFrom;
  sub_826C4410(ctx, base);
  for (uint32_t k = 0; k < kExtraOrder; ++k)
    an.play_order[kMaxPhotos + k] = load_u32(base, list + 4 * k);
}

// One frame of the animator, r4 = the slideshow clock: ages the flights,
// retires those whose duration is over, then spawns a picture for every
// spawn time passed while a node is free. A spawn time that cannot show
// its picture is used up all the same.
PPC_FUNC_IMPL(__imp__sub_826C1E50) {
  const uint32_t animator = r32(ctx.r3);
  const int32_t now = static_cast<int32_t>(r32(ctx.r4));
  auto& an = guest::at<PhotoAnimator>(base, animator);
  const uint32_t free_list = field(animator, offsetof(PhotoAnimator, free_list));
  const uint32_t active = field(animator, offsetof(PhotoAnimator, active));
  const int32_t delta =
      static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(an.clock.get()));
  an.clock = now;

  // The lists only ever hold the record's two nodes.
  uint32_t node = an.active.head;
  for (uint32_t n = 0; node != 0 && n < kNodes; ++n) {
    auto& flight = guest::at<FlightNode>(base, node);
    flight.age = static_cast<int32_t>(static_cast<uint32_t>(flight.age.get()) +
                                      static_cast<uint32_t>(delta));
    node = flight.next;
  }
  node = an.active.head;
  for (uint32_t n = 0; node != 0 && n < kNodes; ++n) {
    auto& flight = guest::at<FlightNode>(base, node);
    const uint32_t next = flight.next;
    if (flight.age >= flight.path.duration) {
      unlink_node(base, active, node);
      append_node(base, free_list, node);
    }
    node = next;
  }

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t path = frame.local(0x50);
  for (;;) {
    const uint32_t h = an.next_spawn;
    if (h >= kSpawnCount || an.clock < an.spawn_times[h]) break;
    const uint32_t spawned = an.spawned;
    const uint32_t o = spawned < kSpawnCount ? an.play_order[spawned].get() : kMaxPhotos;
    const uint32_t tile = o < kMaxPhotos ? load_u32(base, kTilePointers + 4 * o) : 0;
    bool usable = false;
    if (tile != 0) {
      guest::call_virtual(ctx, base, tile, kIsUsable);
      usable = r32(ctx.r3) != 0;
    }
    if (usable && an.free_list.head != 0) {
      const uint32_t taken = an.free_list.head;
      unlink_node(base, free_list, taken);
      ctx.r3 = path;
      ctx.r4 = animator;
      ctx.r5 = h;
      ctx.r6 = field(animator, offsetof(PhotoAnimator, last));
      sub_826C2068(ctx, base);
      auto& flight = guest::at<FlightNode>(base, taken);
      flight.tile = tile;
      guest::copy_guest(base, taken + offsetof(FlightNode, path), path, sizeof(PathRecord));
      flight.age = 0;
      append_node(base, active, taken);
      guest::copy_guest(base, field(animator, offsetof(PhotoAnimator, last)), path,
                        sizeof(PathRecord));
      an.spawned = spawned + 1;
    }
    an.next_spawn = h + 1;
  }
}

// Empties the {head, tail} list r3, unlinking every node from the head on.
PPC_FUNC_IMPL(__imp__sub_826C4320) {
  const uint32_t list = r32(ctx.r3);
  auto& l = guest::at<NodeList>(base, list);
  // A list that runs on (a damaged link) is cut off after more nodes than
  // any list of the game holds.
  uint32_t node = l.head;
  for (uint32_t n = 0; node != 0 && n < 0x10000; ++n) {
    const uint32_t next = guest::at<FlightNode>(base, node).next;
    unlink_node(base, list, node);
    node = next;
  }
  l.head = 0;
  l.tail = 0;
}
