// The movie's frame interface: once per game frame the game asks for the
// picture that is due, skipping late ones when the handle allows it, gets it
// described in its 160-byte MovieFrameInfo, asks where the picture's three
// planes lie, copies them and gives the picture back. The handle holds one
// picture for the game at a time; its counters of handed-out and given-back
// pictures make a second release of the same picture do nothing.
#include "sound/movie_player/frame_records.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }

uint32_t word(uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

// The game's record with no picture in it.
void clear_frame(uint8_t* base, uint32_t record) {
  guest::fill_guest(base, record, 0, MovieFrameInfo::kSize);
  guest::store_u32(base, record + MovieFrameInfo::kPicture, 0);
}

// Decoder instance of the live handle with its access mode fixed to 1.
uint32_t claim_instance(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  ctx.r4 = 1;
  sub_829BC300(ctx, base);
  ctx.r3 = handle;
  sub_829BDD28(ctx, base);
  return r32(ctx.r3);
}

// Takes the next picture of the instance; 0 when there is none.
uint32_t take_picture(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t slot) {
  guest::store_u32(base, slot, 0);
  ctx.r3 = instance;
  ctx.r4 = slot;
  sub_829C3468(ctx, base);
  return word(base, slot);
}

void give_back(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t picture) {
  ctx.r3 = instance;
  ctx.r4 = picture;
  sub_829C3540(ctx, base);
}

uint32_t call1(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a) {
  ctx.r3 = a;
  fn(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Frame request: r3 = handle, r4 = the game's MovieFrameInfo. A dead handle
// is reported and gets the record zeroed; a handle without a decoder
// instance gets it zeroed silently. With no picture ready only +0 is written
// (0) and the rest of the record keeps what it held. While the skip guard
// (+84) is 0, up to +24 late pictures (one per decode frame buffer) are
// given back unseen and counted in +136. The picture handed out is held in
// +124 and counted in +128, and the record is filled from it.
PPC_FUNC_IMPL(__imp__sub_829BCEC0) {
  const uint32_t handle = r32(ctx.r3), record = r32(ctx.r4);
  if (!handle_is_live(base, handle)) {
    report_text(ctx, base, "movie frame request: the handle is not live");
    clear_frame(base, record);
    return;
  }
  const uint32_t instance = claim_instance(ctx, base, handle);
  if (instance == 0) {
    clear_frame(base, record);
    return;
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t slot = frame.local(80);
  uint32_t picture = take_picture(ctx, base, instance, slot);
  if (picture == 0) {
    guest::store_u32(base, record + MovieFrameInfo::kPicture, 0);
    return;
  }
  if (word(base, handle + MovieHandle::kSkipGuard) == 0) {
    const int32_t limit = s32(word(base, handle + MovieHandle::kFrameCount));
    for (int32_t i = 0; i < limit && picture != 0; ++i) {
      if (call1(ctx, base, sub_829BC6E0, handle) == 0) break;
      give_back(ctx, base, instance, picture);
      const uint32_t skipped = handle + MovieHandle::kSkippedPictures;
      guest::store_u32(base, skipped, word(base, skipped) + 1);
      picture = take_picture(ctx, base, instance, slot);
    }
  }
  if (picture == 0) {
    guest::store_u32(base, record + MovieFrameInfo::kPicture, 0);
    return;
  }
  guest::store_u32(base, handle + MovieHandle::kHeldPicture, picture);
  const uint32_t handed = handle + MovieHandle::kHandedOut;
  guest::store_u32(base, handed, word(base, handed) + 1);
  ctx.r3 = handle;
  ctx.r4 = picture;
  sub_829BC548(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = picture;
  ctx.r5 = record;
  sub_829BCC20(ctx, base);
  guest::store_u32(base, record + MovieFrameInfo::kTime,
                   word(base, record + MovieFrameInfo::kScaledTime));
  guest::store_u32(base, handle + MovieHandle::kHeldHeader,
                   word(base, record + MovieFrameInfo::kHeaderNumber));
  ctx.r3 = handle;
  ctx.r4 = record;
  sub_829BC328(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = record;
  sub_829BC290(ctx, base);
}

// Frame release: r3 = handle. The held picture goes back to the decoder
// only while more pictures were handed out than given back; both counters
// then stand at the given-back count plus one.
PPC_FUNC_IMPL(__imp__sub_829BC668) {
  const uint32_t handle = r32(ctx.r3);
  if (!handle_is_live(base, handle)) {
    report_text(ctx, base, "movie frame release: the handle is not live");
    return;
  }
  const uint32_t picture = word(base, handle + MovieHandle::kHeldPicture);
  const int32_t handed = s32(word(base, handle + MovieHandle::kHandedOut));
  const int32_t given = s32(word(base, handle + MovieHandle::kGivenBack));
  const uint32_t instance = claim_instance(ctx, base, handle);
  if (handed <= given) return;
  give_back(ctx, base, instance, picture);
  const uint32_t level = static_cast<uint32_t>(given) + 1;
  guest::store_u32(base, handle + MovieHandle::kGivenBack, level);
  guest::store_u32(base, handle + MovieHandle::kHandedOut, level);
}

// r3 = 1 when the decoder instance of handle r3 already has a later picture
// due, else 0; 0 after a report for a dead handle and 0 without an instance.
PPC_FUNC_IMPL(__imp__sub_829BC6E0) {
  const uint32_t handle = r32(ctx.r3);
  if (!handle_is_live(base, handle)) {
    report_text(ctx, base, "movie picture due: the handle is not live");
    ctx.r3 = 0;
    return;
  }
  const uint32_t instance = word(base, handle + MovieHandle::kInstance);
  ctx.r3 = instance != 0 && call1(ctx, base, sub_829C46B0, instance) == 1 ? 1 : 0;
}

// Plane layout of the picture r3 of width r4 and height r5 into the 24-byte
// record r6: luminance, first and second chroma plane, then their strides.
PPC_FUNC_IMPL(__imp__sub_829BCD70) {
  const uint32_t layout = r32(ctx.r6);
  guest::Frame frame(ctx, base, 112);
  const uint32_t planes = frame.local(80);
  guest::fill_guest(base, planes, 0, PlaneLayout16::kSize);
  ctx.r6 = planes;
  sub_829C6D50(ctx, base);
  ctx.r3 = planes;
  ctx.r4 = layout;
  sub_829BC628(ctx, base);
}

// Rewrites the 16-byte plane layout r3 into the 24-byte form r4, each
// 16-bit stride sign-extended to a word and the chroma stride written twice.
PPC_FUNC_IMPL(__imp__sub_829BC628) {
  const uint32_t from = r32(ctx.r3), to = r32(ctx.r4);
  const auto stride = [&](uint32_t offset) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(static_cast<int16_t>(guest::load_u16(base, from + offset))));
  };
  guest::store_u32(base, to + PlaneLayout::kLuma, word(base, from + PlaneLayout16::kLuma));
  guest::store_u32(base, to + PlaneLayout::kChroma1, word(base, from + PlaneLayout16::kChroma1));
  guest::store_u32(base, to + PlaneLayout::kChroma2, word(base, from + PlaneLayout16::kChroma2));
  guest::store_u32(base, to + PlaneLayout::kLumaStride, stride(PlaneLayout16::kLumaStride));
  guest::store_u32(base, to + PlaneLayout::kChroma1Stride, stride(PlaneLayout16::kChromaStride));
  guest::store_u32(base, to + PlaneLayout::kChroma2Stride, stride(PlaneLayout16::kChromaStride));
}

// r3 x r4 / (r5 x 1000), the multiplication by 1000 in 32 bits: a picture
// time in ticks (r3) at the tick rate r5 as a frame count at the frame rate
// r4 in thousandths.
PPC_FUNC_IMPL(__imp__sub_829BC3F0) {
  ctx.r5 = r32(ctx.r5) * 1000u;
  sub_829C1FE8(ctx, base);
}

// The reference-holding mode r3 as the record shows it: 1 and 2 stay, every
// other value is 3.
PPC_FUNC_IMPL(__imp__sub_829BC3F8) {
  const uint32_t mode = r32(ctx.r3);
  ctx.r3 = mode == 1 || mode == 2 ? mode : 3;
}

// The picture coding type r3: 1 to 4 stay; any other value is reported and
// taken as 1.
PPC_FUNC_IMPL(__imp__sub_829BC420) {
  const uint32_t type = r32(ctx.r3);
  if (type >= 1 && type <= 4) return;
  report_text(ctx, base, "movie frame: unknown picture coding type");
  ctx.r3 = 1;
}

// Data region of the picture r4 into MovieFrameInfo r5 +68/+72 for the
// handle r3: only once the module is started and while the handle's
// user-data buffer area is not set; the region loses its first 4 bytes when
// it has an address and more than 4 of them. A picture without a region
// record gives 0, 0.
PPC_FUNC_IMPL(__imp__sub_829BC378) {
  const uint32_t handle = r32(ctx.r3), picture = r32(ctx.r4), record = r32(ctx.r5);
  uint32_t address = 0, length = 0;
  sub_829C0BE0(ctx, base);
  const bool started = r32(ctx.r3) == 1;
  const uint32_t region = word(base, picture + PictureInfo::kDataRegion);
  if (started && region != 0 &&
      word(base, handle + MovieHandle::kUserDataArea) != handle + MovieHandle::kUserDataBlock) {
    address = word(base, region);
    length = word(base, region + 4);
    if (address != 0 && s32(length) > 4) {
      address += 4;
      length -= 4;
    }
  }
  guest::store_u32(base, record + MovieFrameInfo::kRegion, address);
  guest::store_u32(base, record + MovieFrameInfo::kRegionLength, length);
}

// Word +76 of the record for the picture r3 whose user-data record is r4
// (address), r5 (length): 2 for a frame or field picture structure (1, 2),
// 2 for structure 3 whose first description byte is 0, else 0 (a structure
// outside 1 to 3 is reported); 2 in any case when the module is started and
// the user-data record's byte-18 test passes.
PPC_FUNC_IMPL(__imp__sub_829BC4C0) {
  const uint32_t picture = r32(ctx.r3), user_data = r32(ctx.r4), length = r32(ctx.r5);
  const int32_t structure = s32(word(base, picture + PictureInfo::kDescriptionA));
  uint32_t result = 0;
  if (structure == 1 || structure == 2) {
    result = 2;
  } else if (structure == 3) {
    result = guest::load_u8(base, picture + PictureInfo::kDescriptionBytes) == 0 ? 2 : 0;
  } else {
    report_text(ctx, base, "movie frame: unknown picture structure");
  }
  sub_829C0BE0(ctx, base);
  if (r32(ctx.r3) == 1) {
    ctx.r3 = user_data;
    ctx.r4 = length;
    sub_829C2060(ctx, base);
    if (r32(ctx.r3) == 1) result = 2;
  }
  ctx.r3 = result;
}

// Copies the description of the picture r4 into the handle r3: words A and
// B, the three description bytes as words, switches C and D, a zero word.
PPC_FUNC_IMPL(__imp__sub_829BC548) {
  const uint32_t handle = r32(ctx.r3), picture = r32(ctx.r4);
  guest::store_u32(base, handle + MovieHandle::kDescriptionA,
                   word(base, picture + PictureInfo::kDescriptionA));
  guest::store_u32(base, handle + MovieHandle::kDescriptionB,
                   word(base, picture + PictureInfo::kDescriptionB));
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, handle + MovieHandle::kDescriptionBytes + 4 * i,
                     guest::load_u8(base, picture + PictureInfo::kDescriptionBytes + i));
  }
  guest::store_u32(base, handle + MovieHandle::kDescriptionC,
                   word(base, picture + PictureInfo::kSwitchC));
  guest::store_u32(base, handle + MovieHandle::kDescriptionD,
                   word(base, picture + PictureInfo::kSwitchD));
  guest::store_u32(base, handle + MovieHandle::kDescriptionEnd, 0);
}

// Fills MovieFrameInfo r5 for the picture r4 of handle r3: the picture's
// words with the reference mode and coding type checked, the sequence's
// frame rate (a failed query is reported and the record still filled) and
// the two picture times in frames, then the data region, the user-data
// record, word +76 and the 56 bytes of picture words +72..+127.
PPC_FUNC_IMPL(__imp__sub_829BCC20) {
  const uint32_t handle = r32(ctx.r3), picture = r32(ctx.r4), record = r32(ctx.r5);
  const auto put = [&](uint32_t offset, uint32_t value) {
    guest::store_u32(base, record + offset, value);
  };
  const auto pic = [&](uint32_t offset) { return word(base, picture + offset); };
  using F = MovieFrameInfo;
  using P = PictureInfo;
  guest::Frame frame(ctx, base, 112);
  const uint32_t rate_word = frame.local(80);
  put(F::kPicture, pic(P::kFrame));
  put(F::kHoldMode, call1(ctx, base, sub_829BC3F8, pic(P::kHoldMode)));
  put(F::kWidth, pic(P::kWidth));
  put(F::kHeight, pic(P::kHeight));
  put(F::kWord20, pic(P::kWord8));
  put(F::kWord24, pic(P::kWord12));
  put(F::kCodingType, call1(ctx, base, sub_829BC420, pic(P::kCodingType)));
  guest::store_u32(base, rate_word, 0xFFFFFFFFu);
  ctx.r3 = word(base, handle + MovieHandle::kInstance);
  ctx.r4 = rate_word;
  sub_829C5C50(ctx, base);
  if (r32(ctx.r3) != 0) {
    report_text(ctx, base, "movie frame: no frame rate from the decoder");
  }
  const uint32_t rate = word(base, rate_word);
  put(F::kRate, rate);
  const auto scaled = [&](uint32_t ticks) {
    ctx.r3 = ticks;
    ctx.r4 = rate;
    ctx.r5 = pic(P::kTickRate);
    sub_829BC3F0(ctx, base);
    return r32(ctx.r3);
  };
  put(F::kScaledTime, scaled(pic(P::kTicks)));
  put(F::kTicks, pic(P::kTicks));
  put(F::kTickRate, pic(P::kTickRate));
  put(F::kHeaderNumber, pic(P::kHeaderNumber));
  put(F::kScaledEnd, scaled(pic(P::kEndTicks)));
  put(F::kEndTicks, pic(P::kEndTicks));
  put(F::kData60, pic(P::kData36));
  put(F::kData64, pic(P::kData40));
  ctx.r3 = handle;
  ctx.r4 = picture;
  ctx.r5 = record;
  sub_829BC378(ctx, base);
  put(F::kUserData, 0);
  put(F::kUserDataLength, 0);
  ctx.r3 = handle;
  ctx.r4 = picture;
  ctx.r5 = record;
  sub_829BC598(ctx, base);
  ctx.r3 = picture;
  ctx.r4 = word(base, record + F::kUserData);
  ctx.r5 = word(base, record + F::kUserDataLength);
  sub_829BC4C0(ctx, base);
  put(F::kUserDataMark, r32(ctx.r3));
  guest::copy_guest(base, record + F::kCopy, picture + P::kCopy, F::kCopySize);
}

// Words +80, +84 and +88 of MovieFrameInfo r4 for handle r3: 2 when the
// per-picture flag is set, else 1, and the player arena's two display words
// for the picture (0, 0 when it gives none).
PPC_FUNC_IMPL(__imp__sub_829BC290) {
  const uint32_t handle = r32(ctx.r3), record = r32(ctx.r4);
  ctx.r3 = handle;
  ctx.r4 = record;
  sub_829C1BE0(ctx, base);
  guest::store_u32(base, record + MovieFrameInfo::kPictureFlag, r32(ctx.r3) == 1 ? 2 : 1);
  guest::Frame frame(ctx, base, 112);
  const uint32_t a = frame.local(80), b = frame.local(84);
  guest::store_u32(base, a, 0);
  guest::store_u32(base, b, 0);
  ctx.r3 = handle;
  ctx.r4 = record;
  ctx.r5 = a;
  ctx.r6 = b;
  sub_829C1FA0(ctx, base);
  guest::store_u32(base, record + MovieFrameInfo::kDisplayA, word(base, a));
  guest::store_u32(base, record + MovieFrameInfo::kDisplayB, word(base, b));
}
