// The sound bank cache at 0x83980390 (reached through 0x8398A418) and the
// table of streaming files at 0x8397D2D0. Wave channels and slots acquire the
// wave-bank and sound-bank pair they play from before preparing a wave and
// release it when the wave has ended; a pair in use by several is loaded
// once and counted. Entries come from the 640-byte engine heap at 0x82E54FD0;
// the banks themselves are the cue engine's objects.
#include <mutex>

#include "core/engine_audio/audio_records.h"
#include "core/engine_heap/engine_heap.h"
#include "orun/host_sync.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::be;

using guest::r32;
constexpr uint32_t kCache = 0x83980390;
constexpr guest::Global<be<uint32_t>> kCachePointer{0x8398A418};
constexpr uint32_t kCacheHeap = 0x82E54FD0;
constexpr uint32_t kCacheHeapBytes = 640;
constexpr uint32_t kEntryClass = 0x823E96E4;
constexpr uint32_t kStreamFiles = 0x8397D2D0;
constexpr uint32_t kStreamFileCount = 48;
constexpr uint32_t kStreamFileSize = 260;
constexpr uint32_t kEmptyName = 0x822A7F9C;
constexpr uint32_t kFail = 0x80004005;
constexpr uint32_t kOutOfMemory = 0x8007000E;

struct SoundBankEntry {
  be<uint32_t> vtable;
  be<uint32_t> key1;
  be<uint32_t> key2;
  be<int32_t> references;
  be<uint32_t> hold;
  be<uint32_t> next;
  be<uint32_t> previous;
  be<uint32_t> file;
  be<uint32_t> wave_bank;
  be<uint32_t> sound_bank;
  be<uint32_t> image;
};
static_assert(sizeof(SoundBankEntry) == 44);

// The wave player's and the slot pool's locks both reach the cache; this lock
// keeps an acquire under one from overlapping a release under the other.
orun::HostRecursiveMutex g_cache_mutex;

using guest::call_virtual;

uint32_t allocate_entry(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kCacheHeap;
  ctx.r4 = sizeof(SoundBankEntry);
  ctx.r5 = 2;
  sub_82751120(ctx, base);
  const uint32_t at = r32(ctx.r3);
  if (at != 0) {
    auto& e = guest::at<SoundBankEntry>(base, at);
    e = SoundBankEntry{};
    e.vtable = kEntryClass;
    e.key1 = 0xFFFFFFFFu;
    e.key2 = 0xFFFFFFFFu;
  }
  return at;
}

void copy_name(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
  ctx.r3 = to;
  ctx.r4 = 256;
  ctx.r5 = from;
  sub_829EEA00(ctx, base);
}

bool same_name(const uint8_t* base, uint32_t a, uint32_t b) {
  return guest::read_cstring(base, a, 256) == guest::read_cstring(base, b, 256);
}

// The streaming-file entry with this name, or 0.
uint32_t find_stream_file(const uint8_t* base, uint32_t name) {
  for (uint32_t i = 0; i < kStreamFileCount; ++i) {
    const uint32_t entry = kStreamFiles + kStreamFileSize * i;
    if (same_name(base, entry + 4, name)) return entry;
  }
  return 0;
}

uint32_t find_entry(uint8_t* base, uint32_t cache, uint32_t key1, uint32_t key2, uint32_t* tail) {
  uint32_t at = guest::load_u32(base, cache + 4);
  if (tail) *tail = at;
  for (at = guest::at<SoundBankEntry>(base, at).next; at != 0;
       at = guest::at<SoundBankEntry>(base, at).next) {
    if (tail) *tail = at;
    const auto& e = guest::at<SoundBankEntry>(base, at);
    if (e.key1 == key1 && e.key2 == key2) return at;
  }
  return 0;
}

}  // namespace

// Set up over the caller's 640-byte block: the cache, its sentinel entry and
// an empty streaming-file table. 0, or 0x80004005 when already set up or the
// sentinel cannot be allocated.
PPC_FUNC_IMPL(__imp__sub_8274C538) {
  const uint32_t block = r32(ctx.r3);
  if (kCachePointer(base) != 0u) {
    ctx.r3 = kFail;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  kCachePointer(base) = kCache;
  guest::store_u32(base, kCache, kEngineObjectClass);
  guest::store_u32(base, kCache + 4, 0);
  guest::store_u32(base, kCache + 8, 0);
  ctx.r3 = kCacheHeap;
  ctx.r4 = block;
  ctx.r5 = kCacheHeapBytes;
  sub_827510B8(ctx, base);
  const uint32_t sentinel = allocate_entry(ctx, base);
  guest::store_u32(base, kCache + 4, sentinel);
  if (sentinel == 0) {
    ctx.r4 = 1;
    call_virtual(ctx, base, kCache, 0);
    ctx.r3 = kFail;
    return;
  }
  for (uint32_t i = 0; i < kStreamFileCount; ++i) {
    const uint32_t entry = kStreamFiles + kStreamFileSize * i;
    guest::store_u32(base, entry, 0);
    copy_name(ctx, base, entry + 4, kEmptyName);
  }
  ctx.r3 = 0;
}

// Opens a streaming file by name (r3) into the first free table entry. 0, or
// 0x80004005 when the name is already there, the table is full or the file
// cannot be opened.
PPC_FUNC_IMPL(__imp__sub_8274C670) {
  const uint32_t name = r32(ctx.r3);
  if (find_stream_file(base, name) != 0) {
    ctx.r3 = kFail;
    return;
  }
  uint32_t entry = 0;
  for (uint32_t i = 0; i < kStreamFileCount && entry == 0; ++i) {
    if (guest::load_u32(base, kStreamFiles + kStreamFileSize * i) == 0)
      entry = kStreamFiles + kStreamFileSize * i;
  }
  if (entry == 0) {
    ctx.r3 = kFail;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = name;
  ctx.r4 = 0x80000000;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 3;
  ctx.r8 = 0x60000001;
  ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0xFFFFFFFFu) {
    ctx.r3 = kFail;
    return;
  }
  guest::store_u32(base, entry, handle);
  copy_name(ctx, base, entry + 4, name);
  ctx.r3 = 0;
}

// Acquire: r3 = cache, r4 = bank load request {stream name, sound-bank path,
// supplied sound bank or 0, key1, key2}. 0 when the pair is available (a
// further reference, or newly loaded), 0x80004005 on any failure.
PPC_FUNC_IMPL(__imp__sub_8274C780) {
  std::lock_guard guard(g_cache_mutex);
  const uint32_t cache = r32(ctx.r3);
  const uint32_t q = r32(ctx.r4);
  const uint32_t key1 = guest::load_u32(base, q + 516), key2 = guest::load_u32(base, q + 520);
  uint32_t tail = 0;
  if (const uint32_t found = find_entry(base, cache, key1, key2, &tail)) {
    guest::at<SoundBankEntry>(base, found).references += 1;
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 160);
  const uint32_t params = frame.local(80), wave_word = frame.local(96),
                 sound_word = frame.local(100), block_word = frame.local(104),
                 size_word = frame.local(108);
  const uint32_t entry = allocate_entry(ctx, base);
  if (entry == 0) {
    ctx.r3 = kFail;
    return;
  }
  const auto give_back = [&] {
    velra::game::engine_heap_release(base, entry);
    ctx.r3 = kFail;
  };
  for (uint32_t i = 0; i < 16; i += 4) guest::store_u32(base, params + i, 0);
  guest::store_u16(base, params + 12, 64);
  const uint32_t file = find_stream_file(base, q);
  const uint32_t handle = file ? guest::load_u32(base, file) : 0;
  if (handle == 0) {
    give_back();
    return;
  }
  guest::store_u32(base, params, handle);
  guest::at<SoundBankEntry>(base, entry).file = handle;

  const uint32_t engine = kCueEngine(base);
  guest::store_u32(base, wave_word, 0);
  ctx.r4 = params;
  ctx.r5 = wave_word;
  call_virtual(ctx, base, engine, 7);
  const uint32_t wave_bank = guest::load_u32(base, wave_word);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
    if (wave_bank != 0) call_virtual(ctx, base, wave_bank, 0);
    give_back();
    return;
  }
  guest::at<SoundBankEntry>(base, entry).wave_bank = wave_bank;

  if (const uint32_t supplied = guest::load_u32(base, q + 512); supplied != 0) {
    guest::at<SoundBankEntry>(base, entry).sound_bank = supplied;
  } else {
    guest::store_u32(base, block_word, 0);
    guest::store_u32(base, size_word, 0);
    ctx.r3 = cache;
    ctx.r4 = q + 256;
    ctx.r5 = block_word;
    ctx.r6 = size_word;
    sub_8274CBA0(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
      call_virtual(ctx, base, wave_bank, 0);
      give_back();
      return;
    }
    const uint32_t image = guest::load_u32(base, block_word);
    guest::at<SoundBankEntry>(base, entry).image = image;
    guest::store_u32(base, sound_word, 0);
    ctx.r4 = image;
    ctx.r5 = guest::load_u32(base, size_word);
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = sound_word;
    call_virtual(ctx, base, engine, 5);
    const uint32_t sound_bank = guest::load_u32(base, sound_word);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
      if (sound_bank != 0) call_virtual(ctx, base, sound_bank, 4);
      ctx.r3 = image;
      sub_82782560(ctx, base);
      call_virtual(ctx, base, wave_bank, 0);
      give_back();
      return;
    }
    guest::at<SoundBankEntry>(base, entry).sound_bank = sound_bank;
  }

  auto& e = guest::at<SoundBankEntry>(base, entry);
  e.key1 = key1;
  e.key2 = key2;
  e.references = 1;
  guest::at<SoundBankEntry>(base, tail).next = entry;
  e.previous = tail;
  ctx.r3 = 0;
}

// Release: r3 = cache, r4 = key1, r5 = key2. The last reference destroys the
// pair (r3 = 0); otherwise 0x80004005 (not found, held, or still in use).
PPC_FUNC_IMPL(__imp__sub_8274CA68) {
  std::lock_guard guard(g_cache_mutex);
  const uint32_t cache = r32(ctx.r3);
  const uint32_t at = find_entry(base, cache, r32(ctx.r4), r32(ctx.r5), nullptr);
  if (at == 0 || guest::at<SoundBankEntry>(base, at).hold != 0u) {
    ctx.r3 = kFail;
    return;
  }
  auto& e = guest::at<SoundBankEntry>(base, at);
  if (e.references >= 2) {
    e.references -= 1;
    ctx.r3 = kFail;
    return;
  }
  if (e.references != 1) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t next = e.next, previous = e.previous;
  if (next != 0) guest::at<SoundBankEntry>(base, next).previous = previous;
  if (previous != 0) guest::at<SoundBankEntry>(base, previous).next = next;
  if (const uint32_t image = e.image; image != 0) {
    call_virtual(ctx, base, guest::at<SoundBankEntry>(base, at).sound_bank, 4);
    ctx.r3 = image;
    sub_82782560(ctx, base);
  } else {
    e.sound_bank = 0u;
  }
  call_virtual(ctx, base, guest::at<SoundBankEntry>(base, at).wave_bank, 0);
  velra::game::engine_heap_release(base, at);
  ctx.r3 = 0;
}

// Loads a whole file (r4 = path) into physical memory: r5 = word for the
// block, r6 = word for the byte count or 0. 0, 0x80004005 (cannot open or
// short read) or 0x8007000E (no memory).
PPC_FUNC_IMPL(__imp__sub_8274CBA0) {
  const uint32_t path = r32(ctx.r4), block_word = r32(ctx.r5), size_word = r32(ctx.r6);
  if (size_word != 0) guest::store_u32(base, size_word, 0);
  guest::Frame frame(ctx, base, 128);
  const uint32_t read_word = frame.local(80);
  ctx.r3 = path;
  ctx.r4 = 0x80000000;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 3;
  ctx.r8 = 0;
  ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0xFFFFFFFFu) {
    ctx.r3 = kFail;
    return;
  }
  ctx.r3 = handle;
  ctx.r4 = 0;
  sub_82780EC8(ctx, base);
  const uint32_t size = r32(ctx.r3);
  ctx.r3 = size;
  ctx.r4 = 0xFFFFFFFF;
  ctx.r5 = 2048;
  ctx.r6 = 4;
  sub_827824C8(ctx, base);
  const uint32_t block = r32(ctx.r3);
  if (block == 0) {
    ctx.r3 = handle;
    sub_82781478(ctx, base);
    ctx.r3 = kOutOfMemory;
    return;
  }
  guest::store_u32(base, read_word, 0);
  ctx.r3 = handle;
  ctx.r4 = block;
  ctx.r5 = size;
  ctx.r6 = read_word;
  ctx.r7 = 0;
  sub_82781238(ctx, base);
  ctx.r3 = handle;
  sub_82781478(ctx, base);
  const uint32_t read = guest::load_u32(base, read_word);
  if (read != size) {
    ctx.r3 = block;
    sub_82782560(ctx, base);
    ctx.r3 = kFail;
    return;
  }
  if (size_word != 0) guest::store_u32(base, size_word, read);
  guest::store_u32(base, block_word, block);
  ctx.r3 = 0;
}
