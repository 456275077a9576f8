// The wave slot pool at 0x83980640 (audio device +120): eight slots for the
// game's positional sound effects from the cue engine's sound banks. A start
// checks the bank group's capacity (the two-entry table in the image), takes
// a free slot, acquires the bank pair, copies the request in and hands back a
// handle that never is -1; the per-frame work prepares, plays, fades and
// releases the slot. The selection requests stop, fade out or count the
// slots a selection picks. The pool's re-entrant lock (+13712) guards all.
#include <algorithm>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/wave_records.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

using guest::r32;
using guest::SectionLock;

using guest::call_virtual;

void copy_string(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
  ctx.r3 = to;
  ctx.r4 = 256;
  ctx.r5 = from;
  sub_829EEA00(ctx, base);
}

// Selects the slots into the eight-entry list (cleared first); returns the list.
uint32_t select_slots(PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t list, uint32_t k1,
                      uint32_t k2, uint32_t mode) {
  for (uint32_t i = 0; i < kWaveSlotCount; ++i) guest::store_u32(base, list + 4 * i, 0);
  ctx.r3 = pool;
  ctx.r4 = k1;
  ctx.r5 = k2;
  ctx.r6 = list;
  ctx.r7 = mode;
  sub_82750EC8(ctx, base);
  return list;
}

template <typename F>
void for_selected(uint8_t* base, uint32_t list, F&& f) {
  for (uint32_t i = 0; i < kWaveSlotCount; ++i) {
    const uint32_t at = guest::load_u32(base, list + 4 * i);
    if (at == 0) break;
    f(guest::at<WaveSlot>(base, at));
  }
}

uint32_t pool_of(uint8_t* base, uint32_t device) {
  return guest::load_u32(base, device + offsetof(AudioDevice, slot_pool));
}

// Copies a slot request into the slot as the start takes it.
void copy_request(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t request) {
  auto& s = guest::at<WaveSlot>(base, slot);
  const auto& r = guest::at<SlotRequest>(base, request);
  s.word24 = r.word532;
  s.request_word = r.request_word;
  s.group_key = r.group_key;
  s.level = r.level;
  s.target = r.target;
  s.fade_frames = r.fade_frames;
  s.source_layout = r.source_layout;
  s.word516 = r.word640;
  s.listener = r.listener;
  s.instance_limit = r.mode & 0xFu;
  for (int k = 0; k < 12; ++k) s.weights[k] = r.weights[k];
  s.category_a = r.category_a;
  s.category_b = r.category_b;
  s.sound_bank = r.sound_bank;
  for (int k = 0; k < 80; ++k) s.params.curve_points[k / 16][k % 16] = r.curve_points[k];
  s.params.distance_scale = r.distance_scale;
  s.bank_group = r.bank_group;
  s.bank_key = r.bank_key;
  s.word1680 = r.word524;
  s.request_word2 = r.request_word2;
  copy_string(ctx, base, slot + offsetof(WaveSlot, wave_bank_name), request);
  copy_string(ctx, base, slot + offsetof(WaveSlot, sound_bank_path), request + 256);

  const struct {
    uint32_t follows, source, inline_vector, to_source, to_vector;
  } vectors[2] = {
      {offsetof(SlotRequest, position_follows), offsetof(SlotRequest, position_source),
       offsetof(SlotRequest, position), offsetof(WaveSlot, position_source),
       offsetof(WaveSlot, position)},
      {offsetof(SlotRequest, orientation_follows), offsetof(SlotRequest, orientation_source),
       offsetof(SlotRequest, front), offsetof(WaveSlot, orientation_source),
       offsetof(WaveSlot, front)},
  };
  for (const auto& v : vectors) {
    if (guest::load_u32(base, request + v.follows) != 0) {
      const uint32_t source = guest::load_u32(base, request + v.source);
      guest::store_u32(base, slot + v.to_source, source);
      copy_quad(base, slot + v.to_vector, source);
    } else {
      guest::store_u32(base, slot + v.to_source, 0);
      copy_quad(base, slot + v.to_vector, request + v.inline_vector);
    }
  }
  auto& t = guest::at<WaveSlot>(base, slot);
  if (r.send_share_follows != 0u) {
    t.send_share_source = r.send_share_source.get();
    guest::store_u32(base, slot + offsetof(WaveSlot, send_share),
                     guest::load_u32(base, r.send_share_source));
  } else {
    t.send_share_source = 0u;
    t.send_share = r.send_share;
  }
}

}  // namespace

// Deleting destructor: r3 = pool, r4 bit 0 = free it.
PPC_FUNC_IMPL(__imp__sub_82750308) {
  const uint32_t pool = r32(ctx.r3);
  const uint32_t flags = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  for (int i = kWaveSlotCount - 1; i >= 0; --i) {
    guest::store_u32(base, wave_slot(pool, static_cast<uint32_t>(i)), kSlotBaseClass);
  }
  guest::store_u32(base, pool, kEngineObjectClass);
  if (flags & 1) {
    ctx.r3 = pool;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = pool;
}

// Free capacity of a bank group: r3 = pool, r4 = bank group key. The group's
// limit minus its active slots; a group the capacity table does not list has
// none. The caller holds the pool lock.
PPC_FUNC_IMPL(__imp__sub_82750388) {
  const uint32_t pool = r32(ctx.r3);
  const uint32_t group = r32(ctx.r4);
  int32_t count = 0;
  for (uint32_t i = 0; i < kWaveSlotCount; ++i) {
    const auto& s = guest::at<WaveSlot>(base, wave_slot(pool, i));
    if (s.active == 1u && s.bank_group == group) ++count;
  }
  int32_t capacity = 0;
  for (uint32_t e = 0; e < 2; ++e) {
    if (guest::load_u32(base, kSlotCapacityTable + 8 * e) == group) {
      capacity =
          static_cast<int32_t>(guest::load_u32(base, kSlotCapacityTable + 8 * e + 4)) - count;
      break;
    }
  }
  ctx.r3 = static_cast<uint32_t>(capacity);
}

// Start a slot: r3 = pool, r4 = SlotRequest. The new handle, or -1 when the
// group has no capacity, no slot is free or the bank pair cannot be acquired.
PPC_FUNC_IMPL(__imp__sub_827504C0) {
  const uint32_t pool = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  guest::Frame frame(ctx, base, 640);
  const uint32_t load_request = frame.local(96);
  constexpr uint64_t kRefused = 0xFFFFFFFFFFFFFFFFull;
  const uint64_t result = [&]() -> uint64_t {
    SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
    const auto& r = guest::at<SlotRequest>(base, request);
    ctx.r3 = pool;
    ctx.r4 = r.bank_group.get();
    sub_82750388(ctx, base);
    if (r32(ctx.r3) == 0) return kRefused;

    uint32_t slot = 0;
    for (uint32_t i = 0; i < kWaveSlotCount && slot == 0; ++i) {
      const auto& s = guest::at<WaveSlot>(base, wave_slot(pool, i));
      if (s.active == 0u && s.in_use == 0u) slot = wave_slot(pool, i);
    }
    if (slot == 0) return kRefused;
    call_virtual(ctx, base, slot, 1);

    copy_string(ctx, base, load_request, request);
    copy_string(ctx, base, load_request + 256, request + 256);
    guest::store_u32(base, load_request + 512, r.sound_bank);
    guest::store_u32(base, load_request + 516, r.bank_group);
    guest::store_u32(base, load_request + 520, r.bank_key);
    ctx.r3 = kSoundBankCachePointer(base);
    ctx.r4 = load_request;
    sub_8274C780(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) return kRefused;

    copy_request(ctx, base, slot, request);
    auto& p = guest::at<WaveSlotPool>(base, pool);
    auto& s = guest::at<WaveSlot>(base, slot);
    s.active = 1u;
    s.in_use = 1u;
    const uint32_t handle = p.next_handle;
    s.handle = handle;
    p.next_handle = handle == 0xFFFFFFFEu ? 0u : handle + 1;
    return handle;
  }();
  ctx.r3 = result;
}

// Stop the selected slots at once: r3 = audio device, r4 = value 1, r5 =
// value 2, r6 = mode. Every selected slot goes silent; a playing one is asked
// to stop.
PPC_FUNC_IMPL(__imp__sub_8274EB58) {
  const uint32_t pool = pool_of(base, r32(ctx.r3));
  const uint32_t k1 = r32(ctx.r4), k2 = r32(ctx.r5), mode = r32(ctx.r6);
  guest::Frame frame(ctx, base, 144);
  SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
  const uint32_t list = select_slots(ctx, base, pool, frame.local(96), k1, k2, mode);
  const float rest = guest::load_f32(base, kLevelRest);
  for_selected(base, list, [&](WaveSlot& s) {
    s.level = rest;
    s.target = rest;
    if (s.state == kSlotPlaying) s.state = kSlotStopRequested;
  });
}

// Fade out and stop the selected slots: r3 = audio device, r4 = value 1, r6
// = mode, r7 = fade frames. A slot that is not playing goes silent at once.
PPC_FUNC_IMPL(__imp__sub_8274EC10) {
  const uint32_t pool = pool_of(base, r32(ctx.r3));
  const uint32_t k1 = r32(ctx.r4), mode = r32(ctx.r6), frames = r32(ctx.r7);
  guest::Frame frame(ctx, base, 144);
  SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
  const uint32_t list = select_slots(ctx, base, pool, frame.local(96), k1, 1, mode);
  const float rest = guest::load_f32(base, kLevelRest);
  for_selected(base, list, [&](WaveSlot& s) {
    if (s.state != kSlotPlaying) s.level = rest;
    s.target = rest;
    s.fade_frames = frames;
    s.stop_when_faded = 1u;
  });
}

// Count the selected slots: r3 = audio device, r4 = value 1, r6 = mode.
PPC_FUNC_IMPL(__imp__sub_8274ECC8) {
  const uint32_t pool = pool_of(base, r32(ctx.r3));
  const uint32_t k1 = r32(ctx.r4), mode = r32(ctx.r6);
  guest::Frame frame(ctx, base, 144);
  uint32_t count = 0;
  {
    SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
    const uint32_t list = select_slots(ctx, base, pool, frame.local(96), k1, 1, mode);
    for_selected(base, list, [&](WaveSlot&) { ++count; });
  }
  ctx.r3 = count;
}

// Group figure among the slots: r3 = group key; the largest instance limit
// (signed) that the group's slots carry, 0 when none is above 0.
PPC_FUNC_IMPL(__imp__sub_8274A310) {
  const uint32_t group = r32(ctx.r3);
  const uint32_t pool = pool_of(base, kAudioDevicePointer(base));
  guest::Frame frame(ctx, base, 144);
  int32_t largest = 0;
  {
    SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
    const uint32_t list = select_slots(ctx, base, pool, frame.local(96), group, 1, 7);
    for_selected(base, list, [&](WaveSlot& s) {
      largest = std::max(largest, static_cast<int32_t>(s.instance_limit.get()));
    });
  }
  ctx.r3 = static_cast<uint32_t>(largest);
}
