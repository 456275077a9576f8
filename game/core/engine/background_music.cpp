// Background-music controller set-up: the record's initial state, the music
// voice and its routing, the player's audio-data callback, the playlist of a
// slot, and the system playlists found by name or enumerated into a window.
// (The state machine and the per-frame service are in music_service.cpp.)
#include "core/engine/music_controller.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::game::engine {

void copy_wide(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t source, uint32_t capacity) {
  ctx.r3 = dest;
  ctx.r4 = capacity;
  ctx.r5 = source;
  sub_829EBD18(ctx, base);
}

}  // namespace velra::game::engine

namespace {

using namespace velra::game::engine;

using guest::r32;
void lock(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kAudioLock;
  RtlEnterCriticalSection(ctx, base);
}
void unlock(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kAudioLock;
  RtlLeaveCriticalSection(ctx, base);
}

void close_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_82781478(ctx, base);
}

// Creates a system-playlist enumerator: the handle goes to handle_word, the
// record size to size_word.
void create_enumerator(PPCContext& ctx, uint8_t* base, uint32_t size_word, uint32_t handle_word) {
  ctx.r3 = 0;
  ctx.r4 = 1;
  ctx.r5 = size_word;
  ctx.r6 = handle_word;
  sub_82994F60(ctx, base);
}

uint32_t read_record(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t buffer,
                     uint32_t size, uint32_t items_word, uint32_t block) {
  ctx.r3 = handle;
  ctx.r4 = buffer;
  ctx.r5 = size;
  ctx.r6 = items_word;
  ctx.r7 = block;
  sub_82A04470(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Initialise the controller: r3 = controller.
PPC_FUNC_IMPL(__imp__sub_827445C0) {
  const uint32_t address = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x1A0);
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t slot = address + 912 * i;
    music(base, address).slots[i].created = 0;
    copy_wide(ctx, base, slot + 4 + 572, kDefaultPlaylistName, 40);
    music(base, address).slots[i].starts = 0;
  }
  auto& c = music(base, address);
  c.song_table = 0;
  c.song_count = 0;
  c.current_slot = 0;
  c.unused = 0;
  c.frames_in_state = 0;
  c.state = 1;
  c.frames_since_texts = 0;
  c.deferred_step = -1;
  c.block_a = AsyncBlock{};
  c.block_b = AsyncBlock{};
  c.block_c = AsyncBlock{};
  c.block_d = AsyncBlock{};
  c.a_outstanding = 0;
  c.b_outstanding = 0;
  c.c_outstanding = 0;
  c.enum_handle = 0;
  c.enum_running = 0;
  c.window_start = 0;
  c.window_length = 0;
  c.enum_index = 0;
  c.enum_destination = 0;
  c.enum_count_word = 0;
  const float l0 = guest::load_f32(base, kMusicL0);
  const float l1 = guest::load_f32(base, kMusicL1);
  const float l2 = guest::load_f32(base, kMusicL2);
  c.fade_level = l1;
  c.fade_steps = -1;
  c.base_level = l0;

  // The voice: two inputs, each routed to six outputs.
  const uint32_t block = frame.local(0x60);        // 92 bytes
  const uint32_t channel_map = frame.local(0xC0);  // 8 bytes
  const uint32_t inputs = frame.local(0xC8);       // two 8-byte items
  const uint32_t route_sets = frame.local(0xD8);   // two 8-byte sets
  const uint32_t routes = frame.local(0xE8);       // two times six 8-byte routes
  const uint32_t voice_word = frame.local(0x58);
  for (uint32_t o = 4; o < 92; ++o) guest::store_u8(base, block + o, 0);
  guest::store_u8(base, block + 0, 0);
  guest::store_u8(base, block + 4, 2);
  guest::store_u32(base, block + 8, 48000);
  guest::store_u8(base, block + 56, 1);
  guest::store_u8(base, block + 57, 6);
  guest::store_u8(base, block + 58, 6);
  guest::store_u8(base, block + 59, 8);
  guest::store_u8(base, block + 64, 1);
  guest::store_u32(base, block + 72, channel_map);
  guest::store_u8(base, channel_map, 2);
  guest::store_u32(base, channel_map + 4, inputs);
  const float levels[2][6] = {{l1, l0, l0, l0, l2, l0}, {l0, l1, l0, l0, l0, l2}};
  for (uint32_t in = 0; in < 2; ++in) {
    const uint32_t set = route_sets + 8 * in, list = routes + 48 * in;
    guest::store_u32(base, inputs + 8 * in, 0);
    guest::store_u32(base, inputs + 8 * in + 4, set);
    guest::store_u8(base, set, 6);
    guest::store_u32(base, set + 4, list);
    for (uint32_t out = 0; out < 6; ++out) {
      guest::store_u8(base, list + 8 * out, static_cast<uint8_t>(in));
      guest::store_u8(base, list + 8 * out + 1, static_cast<uint8_t>(out));
      guest::store_f32(base, list + 8 * out + 4, levels[in][out]);
    }
  }
  guest::store_u32(base, voice_word, 0);
  lock(ctx, base);
  ctx.r3 = block;
  ctx.r4 = 0;
  ctx.r5 = voice_word;
  sub_82718688(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) >= 0) {
    music(base, address).voice = guest::load_u32(base, voice_word);
  }
  unlock(ctx, base);

  ctx.r3 = 0x827444B0;
  ctx.r4 = music(base, address).voice;
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_82995088(ctx, base);

  const uint32_t voice = music(base, address).voice;
  lock(ctx, base);
  ctx.r3 = voice;
  ctx.r4 = 0;
  sub_82718BB0(ctx, base);
  unlock(ctx, base);

  // Without a voice there is nothing to set a level on (a failed creation
  // leaves the word 0).
  if (voice != 0) {
    lock(ctx, base);
    const float level = guest::load_f32(base, kMusicLevelFactor) * music(base, address).base_level;
    guest::store_f32(base, voice + 140, level);
    ctx.f1 = level;
    guest::call_virtual(ctx, base, voice, 23);
    unlock(ctx, base);
  }

  ctx.r3 = 0x20;
  sub_82782848(ctx, base);
  auto& done = music(base, address);
  done.listener = r32(ctx.r3);
  done.option = 0;
  done.enabled = 0;
  done.option_waiting = 0;
}

// Audio-data callback of the player: r3 = data, r4 = voice, r5 = byte count.
// Hands a 2048-byte buffer to the voice when the voice reports room (bit 0x20
// of its state byte).
PPC_FUNC_IMPL(__imp__sub_827444B0) {
  const uint32_t data = r32(ctx.r3), voice = r32(ctx.r4), count = r32(ctx.r5);
  if (count == 0 || data == 0) return;
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t state = frame.local(0x50);
  const uint32_t record = frame.local(0x70);
  lock(ctx, base);
  ctx.r4 = state;
  guest::call_virtual(ctx, base, voice, 12);
  unlock(ctx, base);
  if ((guest::load_u8(base, state) & 0x20) == 0) return;
  for (uint32_t o = 0; o < 88; o += 4) guest::store_u32(base, record + o, 0);
  guest::store_u32(base, record + 0, data);
  guest::store_u32(base, record + 4, 0x800);
  lock(ctx, base);
  const uint32_t target = guest::load_u32(base, voice + 76);
  ctx.r4 = record;
  ctx.r5 = 0;
  guest::call_virtual(ctx, base, target, 7);
  unlock(ctx, base);
}

// Set up a slot's playlist: r3 = controller, r4 = slot, r5 = song indices
// ending with 0xFFFFFFFF, r6 = slot name. 0, or 0x80004005.
PPC_FUNC_IMPL(__imp__sub_827448F0) {
  const uint32_t address = r32(ctx.r3), index = r32(ctx.r4);
  const uint32_t list = r32(ctx.r5), name = r32(ctx.r6);
  if (index > 5) {
    ctx.r3 = kMusicNotDone;
    return;
  }
  constexpr uint32_t kCapacity = 40;
  guest::Frame frame(ctx, base, 0x60 + 36 * kCapacity + 0x20);
  const uint32_t entries = frame.local(0x60);
  const uint32_t slot = address + 912 * index;
  if (music(base, address).slots[index].handle != 0) {
    ctx.r3 = music(base, address).slots[index].handle;
    sub_829956C8(ctx, base);
  }
  // The request array holds 40 entries; longer lists are cut there, and an
  // index past the song table is not taken.
  const uint32_t table = music(base, address).song_table;
  const uint32_t songs = music(base, address).song_count;
  uint32_t count = 0;
  for (uint32_t k = list; count < kCapacity; k += 4) {
    const uint32_t song = guest::load_u32(base, k);
    if (song == 0xFFFFFFFFu) break;
    if (song >= songs) continue;
    for (uint32_t o = 0; o < 36; o += 4) {
      guest::store_u32(base, entries + 36 * count + o,
                       guest::load_u32(base, table + 36 * song + o));
    }
    ++count;
  }
  ctx.r3 = entries;
  ctx.r4 = count;
  ctx.r5 = 0;
  ctx.r6 = name;
  ctx.r7 = 0;
  ctx.r8 = slot + 824;
  sub_829956A8(ctx, base);
  const uint32_t created = r32(ctx.r3);
  copy_wide(ctx, base, slot + 828, name, 40);
  ctx.r3 = created == 0 ? 0 : kMusicNotDone;
}

// Find a system playlist by name: r4 = name, r5 = 820-byte destination.
// 0 when found and copied, else 0x80004005.
PPC_FUNC_IMPL(__imp__sub_827454B0) {
  const uint32_t name = r32(ctx.r4), dest = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x3A0);
  const uint32_t size_word = frame.local(0x50), handle_word = frame.local(0x54);
  const uint32_t items_word = frame.local(0x58), buffer = frame.local(0x60);
  guest::store_u32(base, size_word, 0);
  guest::store_u32(base, handle_word, 0);
  create_enumerator(ctx, base, size_word, handle_word);
  const uint32_t handle = guest::load_u32(base, handle_word);
  if (handle == 0) {
    ctx.r3 = kMusicNotDone;
    return;
  }
  // The buffer holds one 820-byte record; a larger reported size is not passed on.
  const uint32_t size = std::min<uint32_t>(guest::load_u32(base, size_word), 820);
  if (size == 0) {
    close_handle(ctx, base, handle);
    ctx.r3 = kMusicNotDone;
    return;
  }
  for (;;) {
    guest::store_u32(base, items_word, 0);
    read_record(ctx, base, handle, buffer, size, items_word, 0);
    if (guest::load_u32(base, items_word) == 0) {
      close_handle(ctx, base, handle);
      ctx.r3 = kMusicNotDone;
      return;
    }
    ctx.r3 = buffer + 572;
    ctx.r4 = name;
    sub_829EE5F0(ctx, base);
    if (r32(ctx.r3) == 0) {
      close_handle(ctx, base, handle);
      ctx.r3 = dest;
      ctx.r4 = buffer;
      ctx.r5 = 820;
      sub_829EFE60(ctx, base);
      ctx.r3 = 0;
      return;
    }
  }
}

// End an enumeration: r3 = the controller's enumeration handle field.
PPC_FUNC_IMPL(__imp__sub_82744568) {
  const uint32_t e = r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, e);
  if (handle != 0) close_handle(ctx, base, handle);
  for (uint32_t o : {32u, 856u, 860u, 864u, 0u, 868u, 872u}) guest::store_u32(base, e + o, 0);
}

// Start enumerating the system playlists into the window (r4 start, r5
// length): r3 = controller. 0x80004005 while it runs (or when one already
// runs); 0 when it ended at once.
PPC_FUNC_IMPL(__imp__sub_82745350) {
  const uint32_t address = r32(ctx.r3), start = r32(ctx.r4), length = r32(ctx.r5);
  if (music(base, address).enum_running != 0) {
    ctx.r3 = kMusicNotDone;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t size_word = frame.local(0x50);
  guest::store_u32(base, size_word, 0);
  create_enumerator(ctx, base, size_word, address + 6596);
  const uint32_t handle = music(base, address).enum_handle;
  if (handle == 0) {
    ctx.r3 = kMusicNotDone;
    return;
  }
  const uint32_t size = std::min<uint32_t>(guest::load_u32(base, size_word), 820);
  auto end = [&] {
    ctx.r3 = address + 6596;
    sub_82744568(ctx, base);
  };
  if (size == 0) {
    guest::store_u32(base, kEnumerationCount, 0);
    end();
    ctx.r3 = 0;
    return;
  }
  if (read_record(ctx, base, handle, address + 6632, size, 0, address + 6600) != kPending) {
    end();
    ctx.r3 = 0;
    return;
  }
  auto& c = music(base, address);
  c.window_start = start;
  c.window_length = length;
  c.enum_destination = kEnumerationArray;
  c.enum_count_word = kEnumerationCount;
  c.enum_running = 1;
  c.enum_index = 0;
  ctx.r3 = kMusicNotDone;
}
