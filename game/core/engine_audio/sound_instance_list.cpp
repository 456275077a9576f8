// The sound instance list (see sound_instance.h): creation, the start of a
// cue instance from a cue request with its two voices, its handle and its
// routing, and the removal of instances.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "core/engine_heap/engine_heap.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

using guest::r32;
using guest::SectionLock;

using guest::call_virtual;

// True when the wave bank reports itself prepared (state bit value 2).
bool bank_prepared(PPCContext& ctx, uint8_t* base, uint32_t bank, uint32_t state_word) {
  guest::store_u32(base, state_word, 0);
  ctx.r4 = state_word;
  call_virtual(ctx, base, bank, 1);
  return (guest::load_u32(base, state_word) & 2) != 0;
}

// Copies the request's fields that the start takes as they are.
void copy_request(uint8_t* base, uint32_t instance, uint32_t request) {
  const uint32_t params = request + kCueRequestParams;
  auto& i = guest::at<SoundInstance>(base, instance);
  const auto& p = guest::at<SoundParamBlock>(base, params);
  i.request_word = guest::load_u32(base, request);
  i.group_key = static_cast<uint32_t>(p.group_key.get());
  i.level = p.start_level.get();
  i.target_level = p.target_level.get();
  i.fade_frames = p.fade_frames.get();
  i.frame_counter = 0u;
  const struct {
    uint32_t follows, source, vector, to_source, to_vector;
  } vectors[2] = {{16, 20, 32, 416, 432}, {48, 52, 64, 448, 464}};
  for (const auto& v : vectors) {
    if (guest::load_u32(base, params + v.follows) != 0) {
      const uint32_t source = guest::load_u32(base, params + v.source);
      guest::store_u32(base, instance + v.to_source, source);
      copy_quad(base, instance + v.to_vector, source);
    } else {
      guest::store_u32(base, instance + v.to_source, 0);
      copy_quad(base, instance + v.to_vector, params + v.vector);
    }
  }
  if (p.scalar_follows != 0u) {
    i.scalar_source = p.scalar_source.get();
    i.scalar = guest::load_f32(base, p.scalar_source);
  } else {
    i.scalar_source = 0u;
    i.scalar = p.scalar.get();
  }
  i.word504 = p.word100.get();
  i.level_record = p.level_record.get();
  i.velocity_scale = p.velocity_scale.get();
  i.word568 = p.word564.get();
  i.word572 = p.word568.get();
  i.wave_bank = guest::load_u32(base, request + 4);
  i.sound_bank = guest::load_u32(base, request + 8);
  i.cue_index = guest::load_u32(base, request + 12);
  i.source_kind = p.source_kind.get();
  // The request's eight cone words: the two angles, the two gains and four more.
  for (int k = 0; k < 2; ++k) i.params.angles[k] = p.positional[k].get();
  for (int k = 0; k < 2; ++k) i.params.gains[k] = p.positional[2 + k].get();
  for (int k = 0; k < 4; ++k) i.params.floats16[k] = p.positional[4 + k].get();
  for (int k = 0; k < 80; ++k)
    i.params.curve_points[k / 16][k % 16] = p.curve_points[k / 16][k % 16].get();
  i.params.distance_scale = p.distance_scale.get();
}

// Writes a channel map of entries {source, destination, level}.
void write_map(uint8_t* base, uint32_t map, uint32_t entry, uint8_t source, uint8_t destination,
               float level) {
  guest::store_u8(base, map + 8 * entry, source);
  guest::store_u8(base, map + 8 * entry + 1, destination);
  guest::store_f32(base, map + 8 * entry + 4, level);
}

// Stack layout of the start's frame.
constexpr uint32_t kStateWord = 80;
constexpr uint32_t kCueRecord = 84;
constexpr uint32_t kCreation = 112;  // 28-byte voice creation block
constexpr uint32_t kSendList = 144;
constexpr uint32_t kSendEntries = 152;  // two entries
constexpr uint32_t kDescriptors = 168;  // two map descriptors
constexpr uint32_t kMaps = 184;         // two maps of up to 12 entries
constexpr uint32_t kOutputList = 376;
constexpr uint32_t kOutputEntries = 384;
constexpr uint32_t kOutputDescriptors = 400;
constexpr uint32_t kOutputMaps = 416;
constexpr uint32_t kStartFrame = 624;

}  // namespace

uint32_t velra::game::audio::new_instance(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kInstanceHeap;
  ctx.r4 = sizeof(SoundInstance);
  ctx.r5 = 2;
  sub_82751120(ctx, base);
  uint32_t instance = r32(ctx.r3);
  if (instance != 0) {
    ctx.r3 = instance;
    sub_82756958(ctx, base);
    instance = r32(ctx.r3);
  }
  return instance;
}

// Creates the list over the caller's block (at least 0x2F000 bytes, 16-byte
// aligned): its heap and its sentinel. r3 = the list, or 0 when the sentinel
// cannot be made.
PPC_FUNC_IMPL(__imp__sub_82751760) {
  const uint32_t area = r32(ctx.r3);
  const uint32_t list_address = kSoundInstanceList;
  guest::Frame frame(ctx, base, 112);
  auto& list = guest::at<SoundInstanceList>(base, list_address);
  list.vtable = kSoundInstanceListClass;
  list.next_handle = 0u;
  list.count = 0;
  list.sentinel = 0u;
  ctx.r3 = list_address + offsetof(SoundInstanceList, lock);
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = kInstanceHeap;
  ctx.r4 = area;
  ctx.r5 = kInstanceHeapBytes;
  sub_827510B8(ctx, base);
  const uint32_t sentinel = new_instance(ctx, base);
  guest::at<SoundInstanceList>(base, list_address).sentinel = sentinel;
  if (sentinel == 0) {
    ctx.r4 = 1;
    call_virtual(ctx, base, list_address, 0);
    ctx.r3 = 0;
    return;
  }
  auto& s = guest::at<SoundInstance>(base, sentinel);
  s.next = 0u;
  s.previous = 0u;
  ctx.r3 = list_address;
}

// Starts an instance: r3 = list, r4 = cue request, r5 = a constructed,
// unlinked instance (r6 is not read). r3 = the new handle, or -1 when a bank
// is not prepared, the cue cannot be prepared or no end event is left; the
// instance is then already removed.
PPC_FUNC_IMPL(__imp__sub_82751828) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  const uint32_t instance = r32(ctx.r5);
  const uint32_t params = request + kCueRequestParams;
  guest::Frame frame(ctx, base, kStartFrame);
  const uint32_t sp = frame.sp();
  const uint64_t result = [&]() -> uint64_t {
    SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
    guest::at<SoundInstanceList>(base, list).count += 1;
    copy_request(base, instance, request);
    const uint32_t device = kAudioDevicePointer(base);

    // A failed start removes the instance while the list is still held.
    const auto fail = [&]() -> uint64_t {
      ctx.r4 = instance;
      call_virtual(ctx, base, list, 1);
      return 0xFFFFFFFFFFFFFFFFull;
    };

    if (!bank_prepared(ctx, base, guest::at<SoundInstance>(base, instance).wave_bank,
                       sp + kStateWord))
      return fail();
    const uint32_t device_list =
        guest::load_u32(base, device + offsetof(AudioDevice, instance_list));
    bool banks_prepared = true;
    {
      SectionLock device_locked(ctx, base, device_list + offsetof(SoundInstanceList, lock));
      for (uint32_t k = 0; k < 32 && banks_prepared; ++k) {
        const uint32_t bank =
            guest::load_u32(base, device + offsetof(AudioDevice, cleared460) + 4 * k);
        if (bank != 0 && !bank_prepared(ctx, base, bank, sp + kStateWord)) banks_prepared = false;
      }
    }
    if (!banks_prepared) return fail();

    const uint32_t sound_bank = guest::load_u32(base, request + 8);
    ctx.r4 = guest::load_u32(base, request + 12);
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = instance + offsetof(SoundInstance, cue);
    call_virtual(ctx, base, sound_bank, 1);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) return fail();

    ctx.r3 = 0;
    ctx.r4 = 0;
    sub_82766570(ctx, base);
    const uint32_t end_event = r32(ctx.r3);
    guest::at<SoundInstance>(base, instance).end_event = end_event;
    const uint32_t cue = guest::at<SoundInstance>(base, instance).cue;
    const uint32_t record = sp + kCueRecord;
    guest::fill_guest(base, record, 0, 20);
    guest::store_u8(base, record, 3);
    guest::store_u32(base, record + 10, cue);
    guest::store_u16(base, record + 14, 0xFFFF);
    guest::store_u32(base, record + 16, end_event);
    if (end_event == 0) return fail();
    guest::copy_guest(base, instance + offsetof(SoundInstance, cue_record), record, 20);

    {
      auto& i = guest::at<SoundInstance>(base, instance);
      const auto& p = guest::at<SoundParamBlock>(base, params);
      i.state = kInstanceStarted;
      i.params.word96 = 1u;  // one channel
      i.params.velocity_scale = p.velocity_scale.get();
      for (int k = 0; k < 12; ++k) i.output_matrix[k] = p.output_matrix[k].get();
      i.limit = static_cast<int32_t>(p.mode & 15u);
      i.stereo = p.stereo.get();
      i.word500 = p.word96.get();
    }

    // The two voices: the first sends to the device's cue voice (or the
    // alternative one for source kind 3), the second to its effect voice.
    const float rest = guest::load_f32(base, kLevelRest);
    const float full = guest::load_f32(base, kLevelFull);
    const bool stereo = guest::at<SoundInstance>(base, instance).stereo != 0u;
    const uint32_t kind = guest::load_u32(base, params + offsetof(SoundParamBlock, source_kind));
    const uint32_t v1 = guest::load_u32(base, device + (kind == 3 ? 324 : 316));
    const uint32_t v2 = guest::load_u32(base, device + 320);
    const uint32_t creation = sp + kCreation;
    for (uint32_t b = 1; b < 28; ++b) guest::store_u8(base, creation + b, 0);
    guest::store_u8(base, creation, 0);
    guest::store_u8(base, creation + 1, stereo ? 2 : 1);
    guest::store_u8(base, creation + 8, stereo ? 2 : 0);
    guest::store_u8(base, creation + 9, 6);
    guest::store_u32(base, creation + 12, 0);
    guest::store_u32(base, creation + 16, sp + kSendList);
    const uint32_t sends = stereo ? 2 : 1;
    guest::store_u8(base, sp + kSendList, static_cast<uint8_t>(sends));
    guest::store_u32(base, sp + kSendList + 4, sp + kSendEntries);
    for (uint32_t s = 0; s < sends; ++s) {
      const uint32_t descriptor = sp + kDescriptors + 8 * s;
      const uint32_t map = sp + kMaps + 96 * s;
      guest::store_u32(base, sp + kSendEntries + 8 * s, v1);
      guest::store_u32(base, sp + kSendEntries + 8 * s + 4, descriptor);
      guest::store_u8(base, descriptor, 6);
      guest::store_u32(base, descriptor + 4, map);
      for (uint8_t c = 0; c < 6; ++c) write_map(base, map, c, static_cast<uint8_t>(s), c, rest);
    }
    ctx.r3 = creation;
    ctx.r4 = instance + offsetof(SoundInstance, voices);
    sub_82714350(ctx, base);
    for (uint32_t s = 0; s < sends; ++s) guest::store_u32(base, sp + kSendEntries + 8 * s, v2);
    ctx.r3 = creation;
    ctx.r4 = instance + offsetof(SoundInstance, voices) + 4;
    sub_82714350(ctx, base);

    // Route the cue to both voices.
    guest::store_u8(base, sp + kOutputList, 2);
    guest::store_u32(base, sp + kOutputList + 4, sp + kOutputEntries);
    for (uint32_t e = 0; e < 2; ++e) {
      const uint32_t descriptor = sp + kOutputDescriptors + 8 * e;
      const uint32_t map = sp + kOutputMaps + 96 * e;
      guest::store_u32(base, sp + kOutputEntries + 8 * e,
                       guest::at<SoundInstance>(base, instance).voices[e]);
      guest::store_u32(base, sp + kOutputEntries + 8 * e + 4, descriptor);
      guest::store_u8(base, descriptor, stereo ? 12 : 6);
      guest::store_u32(base, descriptor + 4, map);
      if (stereo) {
        // Each input channel reaches its own side and the shared channels at
        // full level, the other side at the rest level.
        constexpr bool kLeft[6] = {true, false, true, true, true, false};
        constexpr bool kRight[6] = {false, true, true, true, false, true};
        for (uint8_t c = 0; c < 6; ++c) {
          write_map(base, map, c, 0, c, kLeft[c] ? full : rest);
          write_map(base, map, 6u + c, 1, c, kRight[c] ? full : rest);
        }
      } else {
        for (uint8_t c = 0; c < 6; ++c) write_map(base, map, c, 0, c, full);
      }
    }
    ctx.r4 = sp + kOutputList;
    call_virtual(ctx, base, cue, 13);

    auto& l = guest::at<SoundInstanceList>(base, list);
    const uint32_t handle = l.next_handle;
    guest::at<SoundInstance>(base, instance).handle = handle;
    l.next_handle = handle == 0xFFFFFFFEu ? 0u : handle + 1;
    return handle;
  }();
  ctx.r3 = result;
}

// Removes an instance (slot 1 of the list's class table): r3 = list, r4 =
// instance. Its resources are released, it is destroyed without freeing, its
// heap block is given back and it is unlinked. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82752138) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t instance = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  {
    SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
    const uint32_t next = guest::at<SoundInstance>(base, instance).next;
    const uint32_t previous = guest::at<SoundInstance>(base, instance).previous;
    call_virtual(ctx, base, instance, 1);
    ctx.r4 = 0;
    call_virtual(ctx, base, instance, 0);
    velra::game::engine_heap_release(base, instance);
    if (next != 0) guest::at<SoundInstance>(base, next).previous = previous;
    if (previous != 0) guest::at<SoundInstance>(base, previous).next = next;
    guest::at<SoundInstanceList>(base, list).count -= 1;
  }
  ctx.r3 = 0;
}

// Removes every instance with the handle in the word at r4. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_827521F0) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, r32(ctx.r4));
  guest::Frame frame(ctx, base, 96 + 4 * kSelectionCapacity);
  const uint32_t selection = frame.local(96);
  {
    SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
    for (uint32_t k = 0; k < kSelectionCapacity; ++k) guest::store_u32(base, selection + 4 * k, 0);
    ctx.r3 = list;
    ctx.r4 = handle;
    ctx.r5 = 0;
    ctx.r6 = selection;
    ctx.r7 = 3;
    sub_82752290(ctx, base);
    for (uint32_t k = 0; k < kSelectionCapacity; ++k) {
      const uint32_t instance = guest::load_u32(base, selection + 4 * k);
      if (instance == 0) continue;
      ctx.r4 = instance;
      call_virtual(ctx, base, list, 1);
    }
  }
  ctx.r3 = 0;
}
