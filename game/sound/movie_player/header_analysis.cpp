// Stream-header analysis of a movie. The decoder instance hands every
// stream-header block it meets to the handle's header callback, which
// counts it, identifies it through a header probe entry and keeps its facts
// in the handle's ring of eight header-information slots (a picture finds
// its slot again by the header number it carries). The first accepted block
// also builds the table of the movie's 32 audio streams, which decides what
// the two track slots may play; it is built once per handle.
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/frame_records.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/track_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }
uint32_t word(uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

// A per-stream query (entry, id, result) into the local word `value`: true
// when it answered 1.
bool query(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t entry, uint32_t id,
           uint32_t value) {
  ctx.r3 = entry;
  ctx.r4 = id;
  ctx.r5 = value;
  fn(ctx, base);
  return r32(ctx.r3) == 1;
}

bool stream_present(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t id, uint32_t value) {
  guest::store_u32(base, value, 0);
  return query(ctx, base, sub_829C4A18, entry, id, value) && word(base, value) == 1;
}

bool audio_present(uint8_t* base, uint32_t handle, int32_t n) {
  return n >= 0 && n < static_cast<int32_t>(kAudioStreamCount) &&
         word(base, audio_stream_entry(handle, static_cast<uint32_t>(n)) +
                        AudioStreamEntry::kPresent) == 1;
}

// Slot k's remembered stream: its selection when the slot is open with its
// binding enabled, else -1; rebound is set when that stream is in the table
// and the slot was bound to it again.
int32_t refresh_slot(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t kind,
                     bool& rebound) {
  const uint32_t slot = track_slot(handle, kind);
  rebound = false;
  if (word(base, slot + AudioOutputSlot::kOpen) != 1 ||
      word(base, slot + AudioOutputSlot::kBinding) != 1) {
    return -1;
  }
  const int32_t n = s32(word(base, slot + AudioOutputSlot::kStream));
  if (audio_present(base, handle, n)) {
    ctx.r3 = handle;
    ctx.r4 = kind;
    ctx.r5 = guest::sign_extend(n);
    sub_829BD240(ctx, base);
    rebound = true;
  }
  return n;
}

void set_option6(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  ctx.r4 = 0;
  sub_829BD890(ctx, base);
}

}  // namespace

// Installs the header callback of handle r3 in its decoder instance, with
// the handle as its user word. Nothing without an instance.
PPC_FUNC_IMPL(__imp__sub_829BD110) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t instance = word(base, handle + MovieHandle::kInstance);
  if (instance == 0) return;
  guest::store_u32(base, instance + MoviePlayer::kHeaderCallback, kHeaderCallback);
  guest::store_u32(base, instance + MoviePlayer::kHeaderCallbackUser, handle);
}

// Header callback: r3 = handle, r4 = block, r5 = length. Every block counts
// in +184; one of at least 2048 bytes that a probe entry identifies goes
// into ring slot +192 (numbered by the count before it) and builds the
// audio stream table if that is not built yet. A block without a free probe
// entry, or one that fails identification, leaves the ring as it was.
PPC_FUNC_IMPL(__imp__sub_829BD000) {
  const uint32_t handle = r32(ctx.r3), block = r32(ctx.r4), length = r32(ctx.r5);
  const uint32_t count_word = handle + MovieHandle::kHeaderCount;
  guest::store_u32(base, count_word, word(base, count_word) + 1);
  if (block == 0 || s32(length) < static_cast<int32_t>(kHeaderBlockMinimum)) return;
  ctx.r3 = block;
  ctx.r4 = length;
  sub_829C47B8(ctx, base);
  const uint32_t entry = r32(ctx.r3);
  if (entry == 0) return;
  guest::Frame frame(ctx, base, 128);
  const uint32_t status = frame.local(80), size_a = frame.local(84), size_b = frame.local(88);
  guest::store_u32(base, status, 0);
  ctx.r3 = entry;
  ctx.r4 = status;
  sub_829C4888(ctx, base);
  if (r32(ctx.r3) == 1 && word(base, status) == 1) {
    ctx.r3 = entry;
    sub_829BCB58(ctx, base);
    const uint32_t flag = r32(ctx.r3);
    ctx.r3 = entry;
    sub_829BC750(ctx, base);
    const uint32_t header_word = r32(ctx.r3);
    ctx.r3 = entry;
    sub_829BC788(ctx, base);
    const uint32_t class_code = r32(ctx.r3);
    ctx.r3 = entry;
    ctx.r4 = size_a;
    ctx.r5 = size_b;
    sub_829BCAE0(ctx, base);
    if (word(base, handle + MovieHandle::kStreamTableBuilt) != 1) {
      ctx.r3 = handle;
      ctx.r4 = entry;
      sub_829BCDB8(ctx, base);
    }
    const uint32_t write = word(base, handle + MovieHandle::kRingWrite) % kRingSlots;
    const uint32_t slot = ring_slot(handle, write);
    using S = SequenceSettingsEntry;
    guest::store_u32(base, slot + S::kNumber, word(base, count_word) - 1);
    guest::store_u32(base, slot + S::kValid, 1);
    guest::store_u32(base, slot + S::kFlag, flag);
    guest::store_u32(base, slot + S::kHeaderWord, header_word);
    guest::store_u32(base, slot + S::kClassCode, class_code);
    guest::store_u32(base, slot + S::kSizeA, word(base, size_a));
    guest::store_u32(base, slot + S::kSizeB, word(base, size_b));
    guest::store_u32(base, handle + MovieHandle::kRingWrite, (write + 1) % kRingSlots);
  }
  ctx.r3 = entry;
  sub_829C4850(ctx, base);
}

// Header word of the held picture's ring slot (slot = +188 modulo 8) of
// handle r3; 0 when the header number is negative or the slot not filled.
PPC_FUNC_IMPL(__imp__sub_829BCBE0) {
  const uint32_t handle = r32(ctx.r3);
  const int32_t n = s32(word(base, handle + MovieHandle::kHeldHeader));
  const uint32_t slot = n >= 0 ? ring_slot(handle, static_cast<uint32_t>(n)) : 0;
  ctx.r3 = slot != 0 && word(base, slot + SequenceSettingsEntry::kValid) == 1
               ? word(base, slot + SequenceSettingsEntry::kHeaderWord)
               : 0;
}

// Builds the audio stream table of handle r3 from the probe entry r4, once:
// entry k describes stream 0xC0 + k (present, class of its type code, its
// second and third audio words; what a query does not give stays 0). The
// track slots' stream selection is refreshed afterwards.
PPC_FUNC_IMPL(__imp__sub_829BCDB8) {
  const uint32_t handle = r32(ctx.r3), probe = r32(ctx.r4);
  if (word(base, handle + MovieHandle::kStreamTableBuilt) == 1) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t value = frame.local(80);
  for (uint32_t k = 0; k < kAudioStreamCount; ++k) {
    const uint32_t id = kAudioStreamId + k, entry = audio_stream_entry(handle, k);
    guest::fill_guest(base, entry, 0, AudioStreamEntry::kSize);
    if (!stream_present(ctx, base, probe, id, value)) continue;
    guest::store_u32(base, entry + AudioStreamEntry::kPresent, 1);
    if (query(ctx, base, sub_829C4C70, probe, id, value)) {
      ctx.r3 = word(base, value);
      sub_829BC888(ctx, base);
      guest::store_u32(base, entry + AudioStreamEntry::kClass, r32(ctx.r3));
    }
    if (query(ctx, base, sub_829C4CC0, probe, id, value)) {
      guest::store_u32(base, entry + AudioStreamEntry::kSecondWord, word(base, value));
    }
    if (query(ctx, base, sub_829C4CE8, probe, id, value)) {
      guest::store_u32(base, entry + AudioStreamEntry::kThirdWord, word(base, value));
    }
  }
  guest::store_u32(base, handle + MovieHandle::kStreamTableBuilt, 1);
  ctx.r3 = handle;
  sub_829BC900(ctx, base);
}

// Refreshes the stream selection of both track slots of handle r3: a slot
// whose selected stream is in the table is bound to it again. A rebinding
// clears option 67 (underrun detection); option 6 is cleared when no other
// stream of class 1 exists, and a rebinding of slot 0 switches the clock to
// mode 4 and clears option 6 again.
PPC_FUNC_IMPL(__imp__sub_829BC900) {
  const uint32_t handle = r32(ctx.r3);
  bool rebound0 = false, rebound1 = false;
  const int32_t stream0 = refresh_slot(ctx, base, handle, 0, rebound0);
  const int32_t stream1 = refresh_slot(ctx, base, handle, 1, rebound1);
  bool other_class1 = false;
  for (uint32_t k = 0; k < kAudioStreamCount; ++k) {
    const int32_t n = static_cast<int32_t>(k);
    const uint32_t entry = audio_stream_entry(handle, k);
    if (word(base, entry + AudioStreamEntry::kPresent) == 1 && n != stream0 && n != stream1 &&
        word(base, entry + AudioStreamEntry::kClass) == 1) {
      other_class1 = true;
    }
  }
  if (rebound0 || rebound1) {
    ctx.r3 = handle;
    ctx.r4 = 67;
    ctx.r5 = 0;
    sub_829BD8B0(ctx, base);
  }
  if (!other_class1) set_option6(ctx, base, handle);
  if (rebound0) {
    ctx.r3 = handle;
    ctx.r4 = 4;
    sub_829BDA78(ctx, base);
    set_option6(ctx, base, handle);
  }
}

// Ring flag of the probe entry r3: 1 when the video stream exists and its
// property byte is 3, else 0.
PPC_FUNC_IMPL(__imp__sub_829BCB58) {
  const uint32_t probe = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t value = frame.local(80);
  bool flag = false;
  if (stream_present(ctx, base, probe, kVideoStreamId, value)) {
    flag = query(ctx, base, sub_829C4DB0, probe, kVideoStreamId, value) && word(base, value) == 3;
  }
  ctx.r3 = flag ? 1 : 0;
}

// Header word of the block of probe entry r3; -1 when it has none.
PPC_FUNC_IMPL(__imp__sub_829BC750) {
  const uint32_t probe = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t value = frame.local(80);
  ctx.r3 = probe;
  ctx.r4 = value;
  sub_829C4C48(ctx, base);
  ctx.r3 = r32(ctx.r3) == 1 ? word(base, value) : 0xFFFFFFFFu;
}

// Class code of the video stream of probe entry r3: class byte 1, 3 and 6
// give 0x21, 0x51 and 0x61; any other byte, or no answer, 0x11.
PPC_FUNC_IMPL(__imp__sub_829BC788) {
  const uint32_t probe = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t value = frame.local(80);
  uint32_t code = kDefaultClassCode;
  if (query(ctx, base, sub_829C4EC8, probe, kVideoStreamId, value)) {
    switch (word(base, value)) {
      case 1: code = 0x21; break;
      case 3: code = 0x51; break;
      case 6: code = 0x61; break;
      default: break;
    }
  }
  ctx.r3 = code;
}

// The video stream's two size words of probe entry r3 into the words r4
// and r5: both 0 unless the stream is present and the size query answers.
PPC_FUNC_IMPL(__imp__sub_829BCAE0) {
  const uint32_t probe = r32(ctx.r3), first = r32(ctx.r4), second = r32(ctx.r5);
  guest::store_u32(base, first, 0);
  guest::store_u32(base, second, 0);
  guest::Frame frame(ctx, base, 112);
  const uint32_t value = frame.local(80), a = frame.local(84), b = frame.local(88);
  if (!stream_present(ctx, base, probe, kVideoStreamId, value)) return;
  ctx.r3 = probe;
  ctx.r4 = kVideoStreamId;
  ctx.r5 = a;
  ctx.r6 = b;
  sub_829C4D60(ctx, base);
  if (r32(ctx.r3) != 1) return;
  guest::store_u32(base, first, word(base, a));
  guest::store_u32(base, second, word(base, b));
}

// Audio class of the stream type code r3: codes 1 to 8 give 1, 2, 2, 2, 2,
// 3, 4, 5; any other code 0.
PPC_FUNC_IMPL(__imp__sub_829BC888) {
  static constexpr uint32_t kClasses[] = {1, 2, 2, 2, 2, 3, 4, 5};
  const uint32_t code = r32(ctx.r3);
  ctx.r3 = code >= 1 && code <= 8 ? kClasses[code - 1] : 0;
}
