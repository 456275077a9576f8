// The video component's picture store: its initial state from the module's
// video configuration, and the user-data block the movie layer hands an
// instance, cut into equal buffers of which buffer 0 is the decode scratch
// and buffer i + 1 belongs to picture entry i.
#include <algorithm>

#include "sound/movie_player/picture_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::pictures;
using guest::r32;
using VDI = MoviePlayer;

constexpr int32_t kSpareBuffers = 3;  // buffers needed beyond the picture limit

}  // namespace

// Module video configuration check: r3 = 0 when valid, else -1. The
// frame-buffer count must be 1..16; then either both words 0x82E8FC90 and
// 0x82E8FCA0 are set, or both fixed buffers and the first count frame
// buffers are.
PPC_FUNC_IMPL(__imp__sub_829C8520) {
  const uint32_t count = word(base, kVideoFrameBufferCount);
  bool valid = false;
  if (count >= 1 && count <= PictureStore::kEntryCount) {
    valid = word(base, kVideoConfigWord90) != 0 && word(base, kVideoConfigWordA0) != 0;
    if (!valid) {
      valid = word(base, kVideoFixedBuffers) != 0 && word(base, kVideoFixedBuffers + 4) != 0;
      for (uint32_t i = 0; i < count && valid; ++i) {
        valid = word(base, kVideoFrameBuffers + 4 * i) != 0;
      }
    }
  }
  ctx.r3 = valid ? 0 : guest::sign_extend(-1);
}

// Clears the user-data buffer table r3: its block, count, size, the scratch
// buffer and the sixteen entry buffers.
PPC_FUNC_IMPL(__imp__sub_829C85C0) {
  guest::fill_guest(base, r32(ctx.r3), 0, UserDataTable::kSize);
}

// Sets the 32 words of header results at r3 to -1.
PPC_FUNC_IMPL(__imp__sub_829C85B0) {
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = HeaderResults::kWordCount;
  sub_829D33D0(ctx, base);
}

// Initialises the picture store r4 of the instance r3 from the module's
// video configuration: r3 = 0, or the recorded 0xFF000F15 when the
// configuration is invalid.
PPC_FUNC_IMPL(__imp__sub_829CA868) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = r32(ctx.r4);
  sub_829C8520(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = record_error(ctx, base, instance, kErrVideoConfig);
    return;
  }
  using S = PictureStore;
  put(base, store + S::kCore, 0);
  guest::copy_guest(base, store + S::kConfig, kVideoConfig, S::kConfigSize);
  guest::copy_guest(base, store + S::kFixedBuffers, kVideoFixedBuffers, 8);
  guest::copy_guest(base, store + S::kFrameBuffers, kVideoFrameBuffers, S::kFrameBuffersSize);
  put(base, store + S::kHandedOut, 0);
  put(base, store + S::kDecodeState, kDecodeAll);
  put(base, store + S::kAcceptedClasses, kClassesSequenceStart);
  for (uint32_t offset : {S::kEndFlag, S::kHeaderSeen, S::kLateSkips, S::kSequenceEnds}) {
    put(base, store + offset, 0);
  }
  ctx.r3 = store + S::kHeader;
  sub_829C85B0(ctx, base);
  put(base, store + S::kLastGroup, 0xFFFFFFFF);
  put(base, store + S::kNewGroup, 0);
  put(base, store + S::kInputThreshold, 0x7FFFFFFF);
  ctx.r3 = store + S::kRecord280;
  sub_829C76F0(ctx, base);
  put(base, store + S::kForwardSelector, 0);
  put(base, store + S::kBackwardSelector, 1);
  for (uint32_t offset : {S::kOlderReference, S::kNewerReference, S::kPendingField,
                          S::kFirstFieldSkipped, S::kDecoding, S::kOrderWord}) {
    put(base, store + offset, 0);
  }
  ctx.r3 = store + S::kEntries;
  ctx.r4 = store + S::kFrameBuffers;
  ctx.r5 = S::kEntryCount;
  sub_829C99C0(ctx, base);
  ctx.r3 = store + S::kUserData;
  sub_829C85C0(ctx, base);
  for (uint32_t i = 0; i < S::kEntryCount; ++i) {
    put(base, entry_at(store, i) + PictureBuffer::kUserDataSlot,
        store + S::kUserData + UserDataTable::kBuffers + 8 * i);
  }
  ctx.r3 = 0;
}

// Cuts the block r4 into r5 user-data buffers of r6 bytes for the instance
// r3: buffer 0 is the decode scratch, buffers 1..16 belong to the entries
// (further buffers stay unused). A zero block, count or size clears the
// table. r3 = 0, or the recorded 0xFF000F1D when the count is below the
// picture limit + 3. An instance without a picture store (no video) keeps
// nothing.
PPC_FUNC_IMPL(__imp__sub_829C88E0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t block = r32(ctx.r4);
  const int32_t count = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t size = r32(ctx.r6);
  const uint32_t store = store_of(base, instance);
  if (store == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t table = store + PictureStore::kUserData;
  if (block == 0 || count == 0 || size == 0) {
    ctx.r3 = table;
    sub_829C85C0(ctx, base);
    ctx.r3 = 0;
    return;
  }
  if (count < sword(base, instance + VDI::kPictureLimit) + kSpareBuffers) {
    ctx.r3 = record_error(ctx, base, instance, kErrTooFewBuffers);
    return;
  }
  put(base, table + UserDataTable::kCount, static_cast<uint32_t>(count));
  put(base, table + UserDataTable::kBlock, block);
  put(base, table + UserDataTable::kBufferSize, size);
  put(base, table + UserDataTable::kScratch, block);
  put(base, table + UserDataTable::kScratch + 4, 0);
  const int32_t tied = std::min<int32_t>(count - 1, PictureStore::kEntryCount);
  for (int32_t i = 0; i < tied; ++i) {
    const uint32_t buffer = table + UserDataTable::kBuffers + 8 * static_cast<uint32_t>(i);
    put(base, buffer, block + static_cast<uint32_t>(i + 1) * size);
    put(base, buffer + 4, 0);
  }
  ctx.r3 = 0;
}

// User-data buffers for the instance r3 (r4 = block, r5 = count, r6 = size):
// as the table set-up; an instance that fails the instance check gets
// 0xFF000185 in the module's error record.
PPC_FUNC_IMPL(__imp__sub_829C9D70) {
  const uint32_t instance = r32(ctx.r3);
  const uint64_t block = ctx.r4;
  const uint64_t count = ctx.r5;
  const uint64_t size = ctx.r6;
  sub_829D09F8(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = record_error(ctx, base, 0, kErrBuffersCheck);
    return;
  }
  ctx.r3 = instance;
  ctx.r4 = block;
  ctx.r5 = count;
  ctx.r6 = size;
  sub_829C88E0(ctx, base);
}
