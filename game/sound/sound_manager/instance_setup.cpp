// Initial state of a new sound event's record (a SoundVoice), its per-sound
// parameters, and the emptying of its three lists when it is torn down.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kParamNodeSize = 16;
constexpr uint32_t kParamKey = 8, kParamValue = 12;

void fill_words(uint8_t* base, uint32_t at, uint32_t count, uint32_t value) {
  for (uint32_t i = 0; i < count; ++i) guest::store_u32(base, at + 4 * i, value);
}

}  // namespace

// Initial fields of the record r3 (its definition word +12 already set).
PPC_FUNC_IMPL(__imp__sub_82662168) {
  const uint32_t v = r32(ctx.r3);
  const uint32_t value_preset = guest::load_u32(base, kVoiceValuePreset);
  guest::store_u32(base, v + 8, guest::load_u32(base, v + 12));
  guest::store_u32(base, v + 20, kNoSound);
  fill_words(base, v + 24, 2, 0);
  guest::store_u32(base, v + 32, value_preset);
  guest::store_u32(base, v + 36, guest::load_u32(base, kVoiceWaitPreset));
  fill_words(base, v + 40, 2, 0);
  guest::store_u32(base, v + 48, guest::load_u32(base, kDefaultVolume));
  guest::store_u32(base, v + 52, kNoSound);
  fill_words(base, v + 64, 8, 0);
  fill_words(base, v + 96, 3, kNoSound);
  fill_words(base, v + 108, 9, 0);  // +108, six words from +112, +136, +140
  fill_words(base, v + 144, 4, kNoSound);
  fill_words(base, v + 160, 4, value_preset);
  fill_words(base, v + 176, 8, 0);
}

// Sets parameter r4 of record r3 to f1: the entry with that key takes the
// value, else a new entry is added at the tail. r3 = 0, or 0x80004005 when
// the heap has no room (nothing changes).
PPC_FUNC_IMPL(__imp__sub_82662FB0) {
  const uint32_t v = r32(ctx.r3), key = r32(ctx.r4);
  const auto value = static_cast<float>(ctx.f1);
  const uint32_t list = v + offsetof(SoundVoice, params);
  uint32_t found = 0;
  for_each_node(base, list, [&](uint32_t node) {
    if (guest::load_u32(base, node + kParamKey) != key) return true;
    found = node;
    return false;
  });
  if (found != 0) {
    guest::at<be<float>>(base, found + kParamValue) = value;
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::load_u32(base, kSoundManagerWord) + kSoundHeapOffset;
  ctx.r4 = kParamNodeSize;
  ctx.r5 = 2;
  sub_82751120(ctx, base);
  const uint32_t node = r32(ctx.r3);
  if (node == 0) {
    ctx.r3 = kNoVoice;
    return;
  }
  guest::at<be<float>>(base, node + kParamValue) = value;
  guest::store_u32(base, node + kParamKey, key);
  link_tail(base, list, node);
  ctx.r3 = 0;
}

// Empties the three lists of record r3 (voices, parameters, scheduled
// starts), then the same in the other order (the second pass finds them
// empty).
PPC_FUNC_IMPL(__imp__sub_82662110) {
  const uint32_t v = r32(ctx.r3);
  const uint32_t voices = v + offsetof(SoundVoice, instances);
  const uint32_t params = v + offsetof(SoundVoice, params);
  const uint32_t starts = v + offsetof(SoundVoice, timed_starts);
  ctx.r3 = voices;
  sub_82663108(ctx, base);
  ctx.r3 = params;
  sub_82663188(ctx, base);
  ctx.r3 = starts;
  sub_82663188(ctx, base);
  ctx.r3 = starts;
  sub_82663188(ctx, base);
  ctx.r3 = params;
  sub_82663188(ctx, base);
  ctx.r3 = voices;
  sub_82663108(ctx, base);
}

// Releases every engine voice node of the list r3 and leaves it empty.
PPC_FUNC_IMPL(__imp__sub_82663108) {
  const uint32_t list = r32(ctx.r3);
  for_each_node(base, list, [&](uint32_t node) {
    ctx.r3 = list + 4;
    ctx.r4 = node;
    sub_82663218(ctx, base);
    return true;
  });
  make_list_empty(guest::at<SoundList>(base, list), list);
}

// Returns every node of the list r3 to the heap (when the list has one) and
// leaves it empty.
PPC_FUNC_IMPL(__imp__sub_82663188) {
  const uint32_t list = r32(ctx.r3);
  auto& l = guest::at<SoundList>(base, list);
  for_each_node(base, list, [&](uint32_t node) {
    if (l.heap.get() != 0) free_heap_block(base, node);
    return true;
  });
  make_list_empty(l, list);
}
