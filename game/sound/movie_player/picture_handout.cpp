// Handing decoded pictures to the movie layer one at a time and taking them
// back: the next decoded entry fills the information record of its frame
// slot, which the movie layer reads; the release frees the slot and the
// entry (a held reference stays a released reference).
#include "sound/movie_player/picture_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::pictures;
using guest::r32;
using VDI = MoviePlayer;

constexpr int32_t kNumberedAccess = 2;  // frame access mode: released by number

}  // namespace

// Fills the information record of the frame slot of the entry r4 of the
// instance r3 and writes its address to r5; the slot is marked handed out
// and the entry is the one handed out last. An address that is not an entry
// of the table gets no slot: r5 = 0.
PPC_FUNC_IMPL(__imp__sub_829C8670) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  const uint32_t out = r32(ctx.r5);
  const uint32_t slot = call2(ctx, base, sub_829C4188, instance, entry);
  if (slot == 0) {
    put(base, out, 0);
    return;
  }
  const uint32_t info = slot + FrameSlot::kInfo;
  put(base, out, info);
  put(base, slot + FrameSlot::kInUse, 1);
  put(base, store_of(base, instance) + PictureStore::kHandedOut, entry);
  const uint32_t header = entry + PictureBuffer::kHeader;
  const auto copy = [&](uint32_t to, uint32_t from) { put(base, info + to, word(base, from)); };
  for (uint32_t i = 0; i < 4; ++i) copy(4 * i, header + 4 * i);
  copy(PictureInfo::kCodingType, header + HeaderResults::kCodingType);
  copy(PictureInfo::kFrameWord0, entry + PictureBuffer::kFrameWord0);
  copy(PictureInfo::kFrameWord1, entry + PictureBuffer::kFrameWord1);
  copy(PictureInfo::kMode, instance + VDI::kReferenceMode);
  copy(PictureInfo::kFrameBuffer, entry + PictureBuffer::kFrameBuffer);
  copy(PictureInfo::kPosition0, entry + PictureBuffer::kPosition0);
  copy(PictureInfo::kPosition0 + 4, entry + PictureBuffer::kPosition1);
  copy(PictureInfo::kSequence, entry + PictureBuffer::kSequence);
  copy(48, entry + PictureBuffer::kWord76);
  copy(52, entry + PictureBuffer::kWord80);
  copy(PictureInfo::kUserDataSlot, entry + PictureBuffer::kUserDataSlot);
  copy(60, header + 64);
  copy(64, header + 68);
  put(base, info + PictureInfo::kKind, word(base, header + 64) != 0 ? 1 : 2);
  guest::store_u64(base, info + PictureInfo::kPictureTime,
                   guest::load_u64(base, entry + PictureBuffer::kPictureTime));
  copy(88, header + 56);
  copy(92, header + 60);
  copy(96, header + 72);
  copy(100, header + 76);
  guest::store_u16(base, info + 104, guest::load_u16(base, header + 80));
  guest::store_u16(base, info + 106, guest::load_u16(base, header + 82));
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u8(base, info + 108 + i, guest::load_u8(base, header + 85 + i));
  }
  guest::copy_guest(base, info + 111, header + 89, 12);
}

// Hands out the next decoded picture of the instance r3: r4 receives the
// address of its information record, or 0 when no picture is ready or the
// output is not ready for it; with numbered access r5 receives its output
// number. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829C9B48) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t out_info = r32(ctx.r4);
  const uint32_t out_number = r32(ctx.r5);
  ctx.r3 = instance;
  sub_829C4458(ctx, base);
  const uint32_t entry = r32(ctx.r3);
  if (entry == 0) {
    put(base, out_info, 0);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = instance;
  ctx.r4 = entry;
  ctx.r5 = out_info;
  sub_829C8670(ctx, base);
  const uint32_t info = word(base, out_info);
  if (info != 0) {
    put(base, instance + VDI::kLastFrameWords, word(base, info + PictureInfo::kFrameWord0));
    put(base, instance + VDI::kLastFrameWords + 4, word(base, info + PictureInfo::kFrameWord1));
  }
  if (info != 0 && call2(ctx, base, sub_829C6BC0, instance, info) != 0 &&
      call2(ctx, base, sub_829C5FE0, instance, 0) != 0) {
    if (sword(base, instance + VDI::kAccessMode) == kNumberedAccess) {
      const uint32_t number = call2(ctx, base, sub_829C4438, instance, 0);
      put(base, entry + PictureBuffer::kOutputNumber, number);
      put(base, out_number, number);
    }
  } else {
    put(base, out_info, 0);
  }
  ctx.r3 = 0;
}

// Takes back the picture handed out as the information record r4 (or, with
// numbered access, the output number r5) of the instance r3: r3 = 0, or the
// recorded 0xFF000F1F (no picture with that number), 0xFF000F0E (the slot is
// not handed out) or 0xFF000F0F (not the picture handed out last), which
// leave the picture handed out. An address that is no slot's record is
// never the picture handed out last.
PPC_FUNC_IMPL(__imp__sub_829C9BF8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t info = r32(ctx.r4);
  const uint32_t number = r32(ctx.r5);
  uint32_t entry = 0;
  uint32_t slot = 0;
  if (sword(base, instance + VDI::kAccessMode) == kNumberedAccess) {
    entry = call2(ctx, base, sub_829C4158, instance, number);
    if (entry == 0) {
      ctx.r3 = record_error(ctx, base, instance, kErrNoSuchOutput);
      return;
    }
    slot = call2(ctx, base, sub_829C4188, instance, entry);
  } else {
    slot = info - FrameSlot::kInfo;
    if (word(base, slot + FrameSlot::kInUse) != 1) {
      ctx.r3 = record_error(ctx, base, instance, kErrNotHandedOut);
      return;
    }
    entry = call2(ctx, base, sub_829C4118, instance, info);
    if (entry == 0 || entry != word(base, store_of(base, instance) + PictureStore::kHandedOut)) {
      ctx.r3 = record_error(ctx, base, instance, kErrNotLastHandedOut);
      return;
    }
  }
  if (slot != 0) put(base, slot + FrameSlot::kInUse, 0);
  ctx.r3 = entry;
  sub_829C4380(ctx, base);
  ctx.r3 = 0;
}

// Frame slot of the information record r4 (r3 = instance): r4 - 8.
PPC_FUNC_IMPL(__imp__sub_829C88A8) { ctx.r3 = r32(ctx.r4) - FrameSlot::kInfo; }
