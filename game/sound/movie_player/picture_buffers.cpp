// The picture buffers of the video node: the store's layout for a sequence
// (frame sizes checked against the configured maximum, the two fixed
// reference descriptors, the entries on their frame buffers), the entries'
// set-up, the choice of a picture's decode target with the advance of the
// references, and the end of a reference hold.
#include <algorithm>

#include "sound/movie_player/picture_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::pictures;
using guest::r32;
using S = PictureStore;
using PB = PictureBuffer;
using RD = ReferenceDescriptor;
using TD = TargetDescriptor;

constexpr int32_t kPooledMode = 3;

// Plane layout of a frame of w x h pixels: both sides rounded up to 16, the
// pitches to 128 bytes; luma, then Cb, then Cr.
struct FrameLayout {
  int64_t luma_pitch;
  int64_t chroma_pitch;
  int64_t luma_size;
  int64_t chroma_size;
  int64_t frame_size() const { return luma_size + 2 * chroma_size; }
};

int64_t round_up(int64_t v, int64_t unit) { return (v + unit - 1) / unit * unit; }

// Sizes are kept in 64 bits so that no configured or coded size can wrap
// the comparison; a negative side counts as 0.
FrameLayout layout_of(int32_t width, int32_t height) {
  const int64_t w16 = round_up(std::max(width, 0), 16);
  const int64_t h16 = round_up(std::max(height, 0), 16);
  FrameLayout f{};
  f.luma_pitch = round_up(w16, 128);
  f.chroma_pitch = round_up(w16 / 2, 128);
  f.luma_size = f.luma_pitch * h16;
  f.chroma_size = f.chroma_pitch * (h16 / 2);
  return f;
}

uint32_t low(int64_t v) { return static_cast<uint32_t>(v); }

// Writes the reference descriptor of the frame at y with the layout f.
void put_reference(uint8_t* base, uint32_t descriptor, uint32_t y, const FrameLayout& f) {
  put(base, descriptor + RD::kCb, y + low(f.luma_size));
  put(base, descriptor + RD::kCr, y + low(f.luma_size + f.chroma_size));
  put(base, descriptor + RD::kY, y);
  guest::store_u16(base, descriptor + RD::kChromaPitch, static_cast<uint16_t>(f.chroma_pitch));
  guest::store_u16(base, descriptor + RD::kLumaPitch, static_cast<uint16_t>(f.luma_pitch));
}

void set_up_entries(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t table,
                    uint32_t count) {
  ctx.r3 = first;
  ctx.r4 = table;
  ctx.r5 = count;
  sub_829C99C0(ctx, base);
}

uint32_t take_free(PPCContext& ctx, uint8_t* base, uint32_t player) {
  ctx.r3 = player;
  sub_829C42A0(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Lays out the picture store of the player r3 for the sequence described at
// r4 (+0 width, +4 height): r3 = 0, or the recorded 0xFF000F17 when the
// stream's frame is larger than the frame of the configured maximum width
// and height (the sizes are compared, not the sides). The pooled mode (+56 =
// 3) puts the first two entries on the fixed buffers and at most 14 more on
// the individual ones, and takes two of them as the initial references;
// other modes use up to 16 individual buffers.
PPC_FUNC_IMPL(__imp__sub_829CA220) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t description = r32(ctx.r4);
  const uint32_t store = store_of(base, player);
  const FrameLayout stream = layout_of(sword(base, description), sword(base, description + 4));
  const FrameLayout most =
      layout_of(sword(base, store + S::kMaxWidth), sword(base, store + S::kMaxHeight));
  if (stream.frame_size() > most.frame_size()) {
    ctx.r3 = record_error(ctx, base, player, kErrFrameTooLarge);
    return;
  }
  for (uint32_t k = 0; k < 2; ++k) {
    put_reference(base, store + S::kFixedDescriptors + RD::kSize * k,
                  word(base, store + S::kFixedBuffers + 4 * k), stream);
  }
  const int32_t configured = std::max(sword(base, store + S::kBufferCount), 0);
  if (sword(base, player + MoviePlayer::kReferenceMode) == kPooledMode) {
    const uint32_t n = static_cast<uint32_t>(std::min<int32_t>(configured, kPooledBuffers));
    put(base, store + S::kTableCount, n + kPooledFixedEntries);
    set_up_entries(ctx, base, entry_at(store, 0), store + S::kFixedBuffers, kPooledFixedEntries);
    set_up_entries(ctx, base, entry_at(store, kPooledFixedEntries), store + S::kFrameBuffers, n);
    put(base, store + S::kOlderReference, take_free(ctx, base, player));
    put(base, store + S::kNewerReference, take_free(ctx, base, player));
  } else {
    const uint32_t n = static_cast<uint32_t>(std::min<int32_t>(configured, S::kEntryCount));
    put(base, store + S::kTableCount, n);
    set_up_entries(ctx, base, entry_at(store, 0), store + S::kFrameBuffers, n);
  }
  ctx.r3 = 0;
}

// Sets up r5 consecutive entries from r3 on the frame-buffer addresses read
// in turn from r4: free, no hold, an empty time record, presentation time 0
// at rate 1, the order and position words 0, not handed out (-1), the
// picture information all -1. At most the sixteen entries of a store.
PPC_FUNC_IMPL(__imp__sub_829C99C0) {
  const uint32_t first = r32(ctx.r3);
  const uint32_t table = r32(ctx.r4);
  const int32_t count = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t n = static_cast<uint32_t>(std::clamp<int32_t>(count, 0, S::kEntryCount));
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = first + PB::kSize * i;
    put(base, entry + PB::kState, kPictureFree);
    put(base, entry + PB::kBusy, 0);
    ctx.r3 = entry + PB::kTimeRecord;
    ctx.r4 = 0;
    sub_829C6280(ctx, base);
    put(base, entry + PB::kFrameBuffer, word(base, table + 4 * i));
    put(base, entry + PB::kFrameWord0, 0);
    put(base, entry + PB::kFrameWord1, 1);
    for (uint32_t offset = PB::kPosition0; offset <= PB::kWord80; offset += 4) {
      put(base, entry + offset, 0);
    }
    put(base, entry + PB::kOutputNumber, 0xFFFFFFFF);
    ctx.r3 = entry + PB::kHeader;
    sub_829C85B0(ctx, base);
  }
}

// Decode targets of the picture with the information record r4 for the
// player r3: the preset target (+360) or a free entry receives the record
// and the presentation time of the picture (+4248), an I or P picture
// advances the references, and the descriptor r5 gets both references, the
// target frame and the record copy; the entry goes to the word r6. r3 = 0,
// or -1 with +2428 = 1 when no entry is free.
PPC_FUNC_IMPL(__imp__sub_829C8050) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t info = r32(ctx.r4);
  const uint32_t descriptor = r32(ctx.r5);
  const uint32_t out = r32(ctx.r6);
  const uint32_t store = store_of(base, player);
  const uint32_t preset = word(base, store + S::kPendingField);
  const uint32_t target = preset != 0 ? preset : take_free(ctx, base, player);
  if (target == 0) {
    put(base, player + MoviePlayer::kNoFreeBuffer, 1);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  put(base, player + MoviePlayer::kNoFreeBuffer, 0);
  put(base, out, target);
  guest::copy_guest(base, target + PB::kHeader, info, HeaderResults::kSize);
  guest::store_u64(base, target + PB::kPictureTime, guest::load_u64(base, store + S::kPictureTime));

  const bool pooled = sword(base, player + MoviePlayer::kReferenceMode) == kPooledMode;
  const int32_t type = sword(base, info + HeaderResults::kCodingType);
  if (type == kPictureI || type == kPictureP) {
    if (!pooled) {
      put(base, store + S::kForwardSelector, word(base, store + S::kForwardSelector) ^ 1);
      put(base, store + S::kBackwardSelector, word(base, store + S::kBackwardSelector) ^ 1);
      put(base, store + S::kNewerReference, target);
    } else if (preset == 0) {
      ctx.r3 = word(base, store + S::kOlderReference);
      sub_829C43B0(ctx, base);
      put(base, store + S::kOlderReference, word(base, store + S::kNewerReference));
      put(base, store + S::kNewerReference, target);
    }
  }

  if (pooled) {
    const FrameLayout f = layout_of(sword(base, info + HeaderResults::kWidth),
                                    sword(base, info + HeaderResults::kHeight));
    const auto reference = [&](uint32_t half, uint32_t entry) {
      if (entry != 0)
        put_reference(base, descriptor + half, word(base, entry + PB::kFrameBuffer), f);
    };
    reference(TD::kForward, word(base, store + S::kOlderReference));
    reference(TD::kBackward, word(base, store + S::kNewerReference));
  } else {
    // A selector is one bit: any other value still names one of the two.
    const auto fixed = [&](uint32_t selector) {
      return store + S::kFixedDescriptors + RD::kSize * (word(base, store + selector) & 1);
    };
    guest::copy_guest(base, descriptor + TD::kForward, fixed(S::kForwardSelector), RD::kSize);
    guest::copy_guest(base, descriptor + TD::kBackward, fixed(S::kBackwardSelector), RD::kSize);
  }
  put(base, descriptor + TD::kFrame, word(base, target + PB::kFrameBuffer));
  put(base, descriptor + TD::kInfo, target + PB::kHeader);
  put(base, descriptor + TD::kCount0, 0);
  put(base, descriptor + TD::kCount1, 0);
  ctx.r3 = 0;
}

// Ends the reference hold of the entry r3 (0: nothing): a held reference
// (4) is a decoded picture again (2); any other entry is free (0).
PPC_FUNC_IMPL(__imp__sub_829C43B0) {
  const uint32_t entry = r32(ctx.r3);
  if (entry == 0) return;
  const uint32_t state = word(base, entry + PB::kState);
  put(base, entry + PB::kState, state == kPictureHeldReference ? kPictureDecoded : kPictureFree);
}
