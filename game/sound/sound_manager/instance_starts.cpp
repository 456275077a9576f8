// Voices of a playing sound event: the creation of one voice for a sound
// record, the scheduled voice starts run once per frame, and the stop of
// the voices of one record. The event's record is a SoundVoice (480 bytes),
// each of its voices a SoundInstance (192 bytes) in its list +208.
#include <cstring>

#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace velra::game::sound_manager {

// Address of the sound record with id `id`: the first of the table's first
// kSoundRecordEntries entries to carry it, else 0. The voice creation runs
// this walk for every voice, so when the entries lie in one region of the
// image they are read through one host pointer, and each record's id is
// compared in guest byte order against the id swapped once.
uint32_t find_sound_record(const uint8_t* base, uint32_t id) {
  const uint32_t table = guest::load_u32(base, kSoundRecordTableWord);
  constexpr uint64_t kSpan = 8ull * kSoundRecordEntries;
  const uint64_t last = uint64_t{table} + kSpan - 1;
  const bool one_region = last <= 0xFFFFFFFFull &&
                          (table >= guest::kHighRegionStart) == (last >= guest::kHighRegionStart);
  if (!one_region) {
    for (uint32_t i = 0; i < kSoundRecordEntries; ++i) {
      const uint32_t record = table + guest::load_u32(base, table + 8 * i);
      if (guest::load_u32(base, record) == id) return record;
    }
    return 0;
  }
  const uint8_t* entries = guest::host_ptr(base, table);
  const uint32_t wanted = guest::byteswap(id);
  for (uint32_t i = 0; i < kSoundRecordEntries; ++i) {
    uint32_t offset;
    std::memcpy(&offset, entries + 8 * i, 4);
    const uint32_t record = table + guest::byteswap(offset);
    uint32_t raw;
    std::memcpy(&raw, guest::host_ptr(base, record), 4);
    if (raw == wanted) return record;
  }
  return 0;
}

}  // namespace velra::game::sound_manager

namespace {

constexpr uint32_t kAnyRecord = 0xFFFFFFFE;
constexpr uint32_t kInstanceBlockSize = sizeof(SoundInstance);

// {voice offset, event record offset, words} copied into every new voice.
struct FieldCopy {
  uint32_t to, from, words;
};
constexpr FieldCopy kVoiceFields[] = {
    {56, 48, 1},  // volume
    {60, 52, 1},  // engine word
    {64, 64, 8},  // position and second vector
    {96, 96, 1},  // key
    {100, 108, 1}, {104, 112, 6}, {128, 136, 2},
};

}  // namespace

// Creates a voice of event record r3 for sound record id r4 and starts it
// with start argument r5. r3 = 0, or 0x80004005 when the id is not in the
// table, the event is being stopped (+100 not negative) or the heap is full.
PPC_FUNC_IMPL(__imp__sub_826627C8) {
  const uint32_t event = r32(ctx.r3), id = r32(ctx.r4), argument = r32(ctx.r5);
  const uint32_t record = find_sound_record(base, id);
  if (record == 0 || guest::at<SoundVoice>(base, event).removal_countdown.get() >= 0) {
    ctx.r3 = kNoVoice;
    return;
  }
  ctx.r3 = guest::load_u32(base, kSoundManagerWord) + kSoundHeapOffset;
  ctx.r4 = kInstanceBlockSize;
  ctx.r5 = 2;
  sub_82751120(ctx, base);
  const uint32_t voice = r32(ctx.r3);
  if (voice == 0) {
    ctx.r3 = kNoVoice;
    return;
  }
  ctx.r3 = voice;
  sub_82668290(ctx, base);
  guest::store_u32(base, voice + 176, record);
  for (const FieldCopy& f : kVoiceFields)
    guest::copy_guest(base, voice + f.to, event + f.from, 4 * f.words);
  link_tail(base, event + offsetof(SoundVoice, instances), voice);
  ctx.r3 = event;
  ctx.r4 = id;
  sub_82662F48(ctx, base);
  ctx.r3 = voice;
  ctx.r4 = id;
  ctx.r5 = argument;
  sub_82668CC8(ctx, base);
  ctx.r3 = 0;
}

// Scheduled voice starts of event record r3, once per frame: each entry's
// frame counter grows by one a frame; when it has reached the entry's next
// start time the voice starts and the next time is taken. An entry whose
// next time is negative (the end) is removed.
PPC_FUNC_IMPL(__imp__sub_826625E0) {
  const uint32_t event = r32(ctx.r3);
  auto& e = guest::at<SoundVoice>(base, event);
  const uint32_t list = event + offsetof(SoundVoice, timed_starts);
  if (e.timed_starts.count.get() == 0) return;
  if (guest::load_u8(base, kScheduleHoldByte) == 1 && e.run_while_paused.get() == 0) return;
  for_each_node(base, list, [&](uint32_t node) {
    auto& entry = guest::at<TimedStartNode>(base, node);
    const auto time = static_cast<int32_t>(guest::load_u32(base, entry.timing));
    const auto counter = static_cast<int32_t>(entry.frames.get());
    if (counter < time) {
      entry.frames = static_cast<uint32_t>(counter + 1);
      return true;
    }
    const uint32_t saved = guest::load_u32(base, event + 52);
    guest::store_u32(base, event + 52, entry.engine.get());
    ctx.r3 = event;
    ctx.r4 = entry.sound.get();
    ctx.r5 = 0;
    sub_826627C8(ctx, base);
    guest::store_u32(base, event + 52, saved);
    if (time >= 0) {
      entry.timing = entry.timing + 4;
      entry.word24 = entry.word24 + 1;
    }
    entry.frames = static_cast<uint32_t>(counter + 1);
    if (static_cast<int32_t>(guest::load_u32(base, entry.timing)) < 0) {
      const uint32_t next = entry.next, prev = entry.prev;
      guest::store_u32(base, prev, next);
      guest::store_u32(base, next + 4, prev);
      if (e.timed_starts.heap.get() != 0) free_heap_block(base, node);
      e.timed_starts.count = e.timed_starts.count - 1;
    }
    return true;
  });
}

// Stops the voices of event record r3 that play sound record r4 (-2: every
// voice) with stop argument r5.
PPC_FUNC_IMPL(__imp__sub_82662970) {
  const uint32_t event = r32(ctx.r3), id = r32(ctx.r4), argument = r32(ctx.r5);
  for_each_node(base, event + offsetof(SoundVoice, instances), [&](uint32_t voice) {
    const uint32_t record = guest::at<SoundInstance>(base, voice).entry;
    if (id == kAnyRecord || guest::load_u32(base, record) == id) {
      ctx.r3 = voice;
      ctx.r4 = argument;
      sub_82668EB0(ctx, base);
    }
    return true;
  });
}
