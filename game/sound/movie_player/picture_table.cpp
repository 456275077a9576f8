// The picture table of a decoder instance's video component: lookups between
// picture entries, frame slots and output numbers, taking a free entry,
// counting the pictures that wait for output, the entry state setters, the
// display-order comparison and the output-number counter. Every search stays
// inside the sixteen entries and slots, whatever the table count says.
#include "sound/movie_player/picture_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::pictures;
using guest::r32;

void set_state(uint8_t* base, uint32_t entry, uint32_t state) {
  if (entry != 0) put(base, entry + PictureBuffer::kState, state);
}

}  // namespace

// Entry of the instance r3 whose output number is r4, searching the sixteen
// entries in index order; 0 when none.
PPC_FUNC_IMPL(__imp__sub_829C4158) {
  const uint32_t store = store_of(base, r32(ctx.r3));
  const uint32_t n = r32(ctx.r4);
  uint32_t found = 0;
  for (uint32_t i = 0; i < PictureStore::kEntryCount && found == 0; ++i) {
    if (word(base, entry_at(store, i) + PictureBuffer::kOutputNumber) == n)
      found = entry_at(store, i);
  }
  ctx.r3 = found;
}

// Frame slot of the entry r4 of the instance r3 (slot i for entry i below the
// table count); 0 for any other address.
PPC_FUNC_IMPL(__imp__sub_829C4188) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  const uint32_t store = store_of(base, instance);
  uint32_t slot = 0;
  for (uint32_t i = 0, n = table_count(base, store); i < n && slot == 0; ++i) {
    if (entry == entry_at(store, i)) slot = slot_at(instance, i);
  }
  ctx.r3 = slot;
}

// Entry of the instance r3 whose frame slot holds the information record r4
// (slot i +8 for i in 0..15); 0 for any other address.
PPC_FUNC_IMPL(__imp__sub_829C4118) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t info = r32(ctx.r4);
  const uint32_t store = store_of(base, instance);
  uint32_t entry = 0;
  for (uint32_t i = 0; i < PictureStore::kEntryCount && entry == 0; ++i) {
    if (info == slot_at(instance, i) + FrameSlot::kInfo) entry = entry_at(store, i);
  }
  ctx.r3 = entry;
}

// No more pictures will come to the instance r3: end flag +124 = 1.
PPC_FUNC_IMPL(__imp__sub_829C41D0) {
  put(base, store_of(base, r32(ctx.r3)) + PictureStore::kEndFlag, 1);
}

// Header-seen word +128 of the instance r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829C41F0) {
  put(base, store_of(base, r32(ctx.r3)) + PictureStore::kHeaderSeen, r32(ctx.r4));
}

// Number of pictures of the instance r3 that wait for output (decoded or
// held, no output number), under the decoder module lock; -1 when none waits
// and the end flag says none will come.
PPC_FUNC_IMPL(__imp__sub_829C4200) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = store_of(base, instance);
  int32_t waiting = 0;
  {
    DecoderLock lock(ctx, base, instance);
    for (uint32_t i = 0, n = table_count(base, store); i < n; ++i) {
      const uint32_t entry = entry_at(store, i);
      const uint32_t state = word(base, entry + PictureBuffer::kState);
      if ((state == kPictureDecoded || state == kPictureHeldReference) &&
          sword(base, entry + PictureBuffer::kOutputNumber) == -1) {
        ++waiting;
      }
    }
  }
  if (word(base, store + PictureStore::kEndFlag) == 1 && waiting == 0) waiting = -1;
  ctx.r3 = guest::sign_extend(waiting);
}

// Takes the first free entry of the instance r3 (state and busy word 0) under
// the decoder module lock: its state becomes 1 and r3 its address; 0 when
// every entry is in use.
PPC_FUNC_IMPL(__imp__sub_829C42A0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = store_of(base, instance);
  uint32_t taken = 0;
  {
    DecoderLock lock(ctx, base, instance);
    for (uint32_t i = 0, n = table_count(base, store); i < n && taken == 0; ++i) {
      const uint32_t entry = entry_at(store, i);
      if (word(base, entry + PictureBuffer::kState) == kPictureFree &&
          word(base, entry + PictureBuffer::kBusy) == 0) {
        put(base, entry + PictureBuffer::kState, kPictureTaken);
        taken = entry;
      }
    }
  }
  ctx.r3 = taken;
}

// Entry r3 (or 0: nothing) is free again: state 0.
PPC_FUNC_IMPL(__imp__sub_829C4338) { set_state(base, r32(ctx.r3), kPictureFree); }
// Entry r3 (or 0: nothing) is decoded: state 2.
PPC_FUNC_IMPL(__imp__sub_829C4350) { set_state(base, r32(ctx.r3), kPictureDecoded); }
// Entry r3 (or 0: nothing) is decoded and held as a reference: state 4.
PPC_FUNC_IMPL(__imp__sub_829C4368) { set_state(base, r32(ctx.r3), kPictureHeldReference); }

// Releases the entry r3 (or 0: nothing): a held reference becomes a released
// reference (3), any other entry free (0); its output number becomes -1.
PPC_FUNC_IMPL(__imp__sub_829C4380) {
  const uint32_t entry = r32(ctx.r3);
  if (entry == 0) return;
  const uint32_t state = word(base, entry + PictureBuffer::kState);
  put(base, entry + PictureBuffer::kState,
      state == kPictureHeldReference ? kPictureReleasedReference : kPictureFree);
  put(base, entry + PictureBuffer::kOutputNumber, 0xFFFFFFFF);
}

// Display order of the entries r3 = a, r4 = b: 1 when b comes before a (its
// first differing key of +72, +144, +140, +196 is smaller, compared signed),
// or when a is 0, so that a minimum search can start with 0; else 0.
PPC_FUNC_IMPL(__imp__sub_829C43D0) {
  const uint32_t a = r32(ctx.r3);
  const uint32_t b = r32(ctx.r4);
  ctx.r3 = a == 0 || comes_before(base, a, b) ? 1 : 0;
}

// Output number of the record r3 (word +92), then the counter advances; past
// 0x7FFFFFFF it starts again at 0.
PPC_FUNC_IMPL(__imp__sub_829C4438) {
  const uint32_t record = r32(ctx.r3);
  const int32_t current = sword(base, record + MoviePlayer::kOutputNumber);
  const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(current) + 1);
  put(base, record + MoviePlayer::kOutputNumber, static_cast<uint32_t>(next < 0 ? 0 : next));
  ctx.r3 = guest::sign_extend(current);
}
