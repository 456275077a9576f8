// The header probe pool: a small array of 24-byte entries, each of which
// carries one stream-header block through identification and the
// per-stream queries. Identification recognises one of the two header
// layouts and stores three version numbers in the entry; the layout version
// selects how the queries read the block. The pool words have no lock of
// their own: the header callback runs under the movie lock.
#include "sound/movie_player/movie_header_info_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }
uint32_t word(uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

uint32_t call2(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b,
               uint32_t c = 0) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  fn(ctx, base);
  return r32(ctx.r3);
}

// True when entry is one of the pool's entries and is taken (any state but
// free).
bool is_taken_entry(uint8_t* base, uint32_t entry) {
  const uint32_t array = word(base, kProbeArray);
  const int32_t capacity = s32(word(base, kProbeCapacity));
  if (array == 0 || capacity <= 0 || entry < array) return false;
  const uint32_t offset = entry - array;
  return offset % MovieHeaderInfo::kSize == 0 &&
         offset / MovieHeaderInfo::kSize < static_cast<uint32_t>(capacity) &&
         word(base, entry + MovieHeaderInfo::kState) != static_cast<uint32_t>(kProbeFree);
}

}  // namespace

// Pool set-up with r3 entries in the array r4, only while the set-up
// counter is 0 or below: the counter counts up, the module's
// identification text is kept, the entries are cleared and the pool holds
// them, none taken. A set-up of a pool that is set up changes nothing.
PPC_FUNC_IMPL(__imp__sub_829C4730) {
  const uint32_t count = r32(ctx.r3), array = r32(ctx.r4);
  if (s32(word(base, kProbeSetups)) > 0) return;
  guest::store_u32(base, kProbeSetups, word(base, kProbeSetups) + 1);
  sub_829C4720(ctx, base);
  guest::store_u32(base, kProbeText, r32(ctx.r3));
  call2(ctx, base, sub_829D4430, count, array);
  call2(ctx, base, sub_829D4400, kProbePool, count, array);
}

// Pool shut-down: the set-up counter counts down, and below 1 the pool's
// three words are cleared.
PPC_FUNC_IMPL(__imp__sub_829C4790) {
  const uint32_t setups = word(base, kProbeSetups) - 1;
  guest::store_u32(base, kProbeSetups, setups);
  if (s32(setups) >= 1) return;
  ctx.r3 = kProbePool;
  sub_829D98F0(ctx, base);
}

// Takes the first free entry for the block r3 of length r4 and answers it;
// 0 when the pool is full or no entry is free.
PPC_FUNC_IMPL(__imp__sub_829C47B8) {
  const uint32_t block = r32(ctx.r3), length = r32(ctx.r4);
  const int32_t capacity = s32(word(base, kProbeCapacity));
  const int32_t taken = s32(word(base, kProbeTakenCount));
  ctx.r3 = 0;
  if (taken >= capacity) return;
  const uint32_t array = word(base, kProbeArray);
  for (int32_t i = 0; i < capacity; ++i) {
    const uint32_t entry = array + MovieHeaderInfo::kSize * static_cast<uint32_t>(i);
    ctx.r3 = entry;
    sub_829D4478(ctx, base);
    if (r32(ctx.r3) != 1) continue;
    ctx.r3 = entry;
    ctx.r4 = block;
    ctx.r5 = length;
    sub_829D4418(ctx, base);
    guest::store_u32(base, kProbeTakenCount, static_cast<uint32_t>(taken + 1));
    ctx.r3 = entry;
    return;
  }
  ctx.r3 = 0;
}

// Gives the entry r3 back: its first 16 bytes are cleared and the taken
// count goes down. An address that is not a taken entry of the pool
// changes nothing.
PPC_FUNC_IMPL(__imp__sub_829C4850) {
  const uint32_t entry = r32(ctx.r3);
  if (!is_taken_entry(base, entry)) return;
  ctx.r3 = entry;
  sub_829EB9D0(ctx, base);
  guest::store_u32(base, kProbeTakenCount, word(base, kProbeTakenCount) - 1);
}

// Identifies the block of the entry r3 and writes 1 to the word r4 on
// success, answering 1: the first layout needs its version A and layout
// version (version C may be missing: 0), the second all three; the entry
// then holds each version as major x 100 + minor. A free entry answers 0; a
// block below 2048 bytes, or one of neither layout, is rejected; a block
// that only half matches a layout keeps its state and answers 0.
PPC_FUNC_IMPL(__imp__sub_829C4888) {
  const uint32_t entry = r32(ctx.r3), result = r32(ctx.r4);
  guest::store_u32(base, result, 0);
  guest::Frame frame(ctx, base, 144);
  const uint32_t scratch = frame.local(80);
  const uint32_t versions = frame.local(96);  // a1, b1, a2, b2, a3, b3
  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, versions + 4 * i, 0);
  const auto pair = [&](uint32_t n) { return versions + 8 * n; };
  const auto read = [&](PPCFunc* fn, uint32_t n) {
    return call2(ctx, base, fn, entry, pair(n), pair(n) + 4) != 0;
  };
  ctx.r3 = 0;
  const uint32_t state_word = entry + MovieHeaderInfo::kState;
  const int32_t state = s32(word(base, state_word));
  if (state == kProbeFree) return;
  if (word(base, entry + MovieHeaderInfo::kLength) < kHeaderBlockMinimum) {
    guest::store_u32(base, state_word, static_cast<uint32_t>(kProbeRejected));
    ctx.r3 = 0;
    return;
  }
  if (call2(ctx, base, sub_829D5048, entry, scratch) != 0) {
    if (!read(sub_829D5D08, 0) || !read(sub_829D5150, 1)) {
      ctx.r3 = 0;
      return;
    }
    if (!read(sub_829D5168, 2)) {
      guest::store_u32(base, pair(2), 0);
      guest::store_u32(base, pair(2) + 4, 0);
    }
    guest::store_u32(base, state_word, static_cast<uint32_t>(kProbeIdentified));
  } else if (call2(ctx, base, sub_829D4590, entry, scratch) != 0) {
    if (!read(sub_829D4FC0, 0) || !read(sub_829D4738, 1) || !read(sub_829D4768, 2)) {
      ctx.r3 = 0;
      return;
    }
    guest::store_u32(base, state_word, static_cast<uint32_t>(kProbeIdentified));
  } else if (s32(word(base, state_word)) != kProbeIdentified) {
    guest::store_u32(base, state_word, static_cast<uint32_t>(kProbeRejected));
    ctx.r3 = 0;
    return;
  }
  static constexpr uint32_t kFields[] = {MovieHeaderInfo::kTextVersion,
                                         MovieHeaderInfo::kFormatVersion,
                                         MovieHeaderInfo::kThirdVersion};
  for (uint32_t n = 0; n < 3; ++n) {
    const uint32_t major = word(base, pair(n)), minor = word(base, pair(n) + 4);
    guest::store_u32(base, entry + kFields[n], major * 100 + minor);
  }
  guest::store_u32(base, result, 1);
  ctx.r3 = 1;
}

// Empty routine of the pool's module: returns at once.
PPC_FUNC_IMPL(__imp__sub_829C47B0) {}
