// The rest of the frame-information record for a picture handed to the
// game: the per-picture flag and the two display words of the movie's video
// output object. On the way each picture is described to the output object
// in a PictureDescription block (it reads only the picture time), the held
// picture's description words are checked (each value out of range is
// reported and replaced), and the output object's mode is set from the
// handle's override or the class code of the picture's header slot.
#include "sound/movie_player/frame_records.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }
uint32_t word(uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

// Ring slot of the header number n, or 0 when n is negative or the slot is
// not filled.
uint32_t valid_slot(uint8_t* base, uint32_t handle, uint32_t n) {
  if (s32(n) < 0) return 0;
  const uint32_t slot = ring_slot(handle, n);
  return word(base, slot + SequenceSettingsEntry::kValid) == 1 ? slot : 0;
}

uint32_t call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b = 0) {
  ctx.r3 = a;
  ctx.r4 = b;
  fn(ctx, base);
  return r32(ctx.r3);
}

// A checked value: in [low, high] it stays, else it is reported and
// replaced.
uint32_t checked(PPCContext& ctx, uint8_t* base, uint32_t value, int32_t low, int32_t high,
                 uint32_t fallback, std::string_view text) {
  if (s32(value) >= low && s32(value) <= high) return value;
  report_text(ctx, base, text);
  return fallback;
}

}  // namespace

// Display words of the picture in MovieFrameInfo r4 of handle r3 into the
// words r5 and r6: the picture is described and the player arena
// looks the pair up for the description's picture time.
PPC_FUNC_IMPL(__imp__sub_829C1FA0) {
  const uint32_t handle = r32(ctx.r3), record = r32(ctx.r4);
  const uint32_t a = r32(ctx.r5), b = r32(ctx.r6);
  const uint32_t output = call(ctx, base, sub_829C15A0, handle);
  guest::Frame frame(ctx, base, 256);
  const uint32_t description = frame.local(80);
  guest::fill_guest(base, description, 0, PictureDescription::kSize);
  ctx.r3 = handle;
  ctx.r4 = record;
  ctx.r5 = description;
  sub_829C1EB0(ctx, base);
  ctx.r3 = output;
  ctx.r4 = description;
  ctx.r5 = a;
  ctx.r6 = b;
  sub_829D1260(ctx, base);
}

// Describes the picture of MovieFrameInfo r4 of handle r3 in the block r5:
// its class (checked), planes and size, picture time, the output object's
// display pair, the checked description words of the handle, the user-data
// record with the per-picture flag, and the output mode, which is applied.
PPC_FUNC_IMPL(__imp__sub_829C1EB0) {
  const uint32_t handle = r32(ctx.r3), record = r32(ctx.r4), d = r32(ctx.r5);
  using D = PictureDescription;
  guest::store_u32(base, d + D::kClass,
                   call(ctx, base, sub_829C1628, word(base, record + MovieFrameInfo::kHoldMode)));
  ctx.r3 = handle;
  ctx.r4 = record;
  ctx.r5 = d;
  sub_829C1C38(ctx, base);
  call(ctx, base, sub_829C1698, record, d);
  call(ctx, base, sub_829C16B8, handle, d);
  guest::store_u32(base, d + D::kZero88, 0);
  guest::store_u32(base, d + D::kZero92, 0);
  call(ctx, base, sub_829C1CE8, handle, d);
  const uint32_t flag = call(ctx, base, sub_829C1BE0, handle, record);
  ctx.r3 = d;
  ctx.r4 = word(base, record + MovieFrameInfo::kUserData);
  ctx.r5 = word(base, record + MovieFrameInfo::kUserDataLength);
  ctx.r6 = flag;
  sub_829C16A8(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = record;
  ctx.r5 = d;
  sub_829C1B78(ctx, base);
}

// Planes and size of the picture of MovieFrameInfo r4 into the block r5
// (r3 = handle): for class 3 the three planes from the plane layout, each
// {address, stride, rows}; the triples stay 0 for the other classes.
PPC_FUNC_IMPL(__imp__sub_829C1C38) {
  const uint32_t record = r32(ctx.r4), d = r32(ctx.r5);
  using D = PictureDescription;
  const uint32_t width = word(base, record + MovieFrameInfo::kWidth);
  const uint32_t height = word(base, record + MovieFrameInfo::kHeight);
  guest::store_u32(base, d + D::kWidth, width);
  guest::store_u32(base, d + D::kHeight, height);
  if (word(base, record + MovieFrameInfo::kHoldMode) != 3) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t layout = frame.local(80);
  guest::fill_guest(base, layout, 0, PlaneLayout::kSize);
  ctx.r3 = word(base, record + MovieFrameInfo::kPicture);
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = layout;
  sub_829BCD70(ctx, base);
  const uint32_t rows[] = {height, static_cast<uint32_t>(guest::divw(s32(height), 2)),
                           static_cast<uint32_t>(guest::divw(s32(height), 2))};
  for (uint32_t p = 0; p < 3; ++p) {
    const uint32_t triple = d + D::kPlanes + D::kPlaneSize * p;
    guest::store_u32(base, triple, word(base, layout + 4 * p));
    guest::store_u32(base, triple + 4, word(base, layout + PlaneLayout::kLumaStride + 4 * p));
    guest::store_u32(base, triple + 8, rows[p]);
  }
}

// Block r4 +76 = the picture time in frames of MovieFrameInfo r3 (+52).
PPC_FUNC_IMPL(__imp__sub_829C1698) {
  guest::store_u32(base, r32(ctx.r4) + PictureDescription::kTime,
                   word(base, r32(ctx.r3) + MovieFrameInfo::kScaledEnd));
}

// Block r3 +136, +140, +144 = r4, r5, r6 (user-data record and flag).
PPC_FUNC_IMPL(__imp__sub_829C16A8) {
  const uint32_t d = r32(ctx.r3);
  guest::store_u32(base, d + PictureDescription::kUserData, r32(ctx.r4));
  guest::store_u32(base, d + PictureDescription::kUserDataLength, r32(ctx.r5));
  guest::store_u32(base, d + PictureDescription::kPictureFlag, r32(ctx.r6));
}

// Block r4 +80/+84 = the display pair of the player arena of handle
// r3.
PPC_FUNC_IMPL(__imp__sub_829C16B8) {
  const uint32_t d = r32(ctx.r4);
  ctx.r3 = word(base, r32(ctx.r3) + MovieHandle::kPlayerArena);
  ctx.r4 = d + PictureDescription::kDisplayA;
  ctx.r5 = d + PictureDescription::kDisplayB;
  sub_829D1230(ctx, base);
}

// Checked description words of handle r3 into block r4 +96..+120: word A,
// word B, the three description bytes, switches C and D, in that order.
PPC_FUNC_IMPL(__imp__sub_829C1CE8) {
  const uint32_t handle = r32(ctx.r3), d = r32(ctx.r4);
  const uint32_t out = d + PictureDescription::kChecked;
  guest::store_u32(base, out, call(ctx, base, sub_829C1710, handle));
  guest::store_u32(base, out + 4, call(ctx, base, sub_829C17B0, handle));
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, out + 8 + 4 * i,
                     word(base, handle + MovieHandle::kDescriptionBytes + 4 * i));
  }
  guest::store_u32(base, out + 20,
                   call(ctx, base, sub_829C1850, word(base, handle + MovieHandle::kDescriptionC)));
  guest::store_u32(base, out + 24,
                   call(ctx, base, sub_829C1850, word(base, handle + MovieHandle::kDescriptionD)));
}

// Description word A of handle r3: 1, 2 or 3; any other value is reported
// and gives 3.
PPC_FUNC_IMPL(__imp__sub_829C1710) {
  ctx.r3 = checked(ctx, base, word(base, r32(ctx.r3) + MovieHandle::kDescriptionA), 1, 3, 3,
                   "movie picture: description word A out of range");
}

// Description word B of handle r3: 1, 2 or 3; any other value is reported
// and gives 1.
PPC_FUNC_IMPL(__imp__sub_829C17B0) {
  ctx.r3 = checked(ctx, base, word(base, r32(ctx.r3) + MovieHandle::kDescriptionB), 1, 3, 1,
                   "movie picture: description word B out of range");
}

// A description switch r3: 0 or 1; any other value is reported and gives 1.
PPC_FUNC_IMPL(__imp__sub_829C1850) {
  ctx.r3 =
      checked(ctx, base, r32(ctx.r3), 0, 1, 1, "movie picture: description switch out of range");
}

// Per-picture flag of MovieFrameInfo r4 for handle r3: a picture with a
// user-data record takes the record's byte-19 test; one without takes the
// flag word of its header slot.
PPC_FUNC_IMPL(__imp__sub_829C1BE0) {
  const uint32_t handle = r32(ctx.r3), record = r32(ctx.r4);
  const uint32_t user_data = word(base, record + MovieFrameInfo::kUserData);
  if (user_data != 0) {
    ctx.r3 = call(ctx, base, sub_829C20C0, user_data,
                  word(base, record + MovieFrameInfo::kUserDataLength)) == 1
                 ? 1
                 : 0;
    return;
  }
  ctx.r3 =
      call(ctx, base, sub_829C15A8, handle, word(base, record + MovieFrameInfo::kHeaderNumber)) == 1
          ? 1
          : 0;
}

// Flag word of the header slot of number r4 of handle r3; 0 when the slot
// is not filled or the number is negative.
PPC_FUNC_IMPL(__imp__sub_829C15A8) {
  const uint32_t slot = valid_slot(base, r32(ctx.r3), r32(ctx.r4));
  ctx.r3 = slot != 0 ? word(base, slot + SequenceSettingsEntry::kFlag) : 0;
}

// Class code of the header slot of number r4 of handle r3; 17 when the slot
// is not filled or the number is negative.
PPC_FUNC_IMPL(__imp__sub_829C15E8) {
  const uint32_t slot = valid_slot(base, r32(ctx.r3), r32(ctx.r4));
  ctx.r3 = slot != 0 ? word(base, slot + SequenceSettingsEntry::kClassCode)
                     : static_cast<uint32_t>(kNoClassCode);
}

// Output mode for MovieFrameInfo r4 of handle r3 (block r5 +148): the
// handle's override +76 when it is set, else the class code of the
// picture's header slot (-1 read as 17), kept in +80; the video output
// object takes it as its mode.
PPC_FUNC_IMPL(__imp__sub_829C1B78) {
  const uint32_t handle = r32(ctx.r3), record = r32(ctx.r4), d = r32(ctx.r5);
  uint32_t mode = word(base, handle + MovieHandle::kWord76);
  if (mode == 0) {
    mode =
        call(ctx, base, sub_829C15E8, handle, word(base, record + MovieFrameInfo::kHeaderNumber));
    if (s32(mode) == -1) mode = static_cast<uint32_t>(kNoClassCode);
    guest::store_u32(base, handle + MovieHandle::kOutputMode, mode);
  }
  guest::store_u32(base, d + PictureDescription::kClassCode, mode);
  call(ctx, base, sub_829C18C8, handle, mode);
}

// The player arena of handle r3.
PPC_FUNC_IMPL(__imp__sub_829C15A0) { ctx.r3 = word(base, r32(ctx.r3) + MovieHandle::kPlayerArena); }

// Mode word of the player arena of handle r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829C18C8) {
  const uint32_t mode = r32(ctx.r4);
  ctx.r3 = call(ctx, base, sub_829C15A0, r32(ctx.r3));
  ctx.r4 = mode;
  sub_829D1190(ctx, base);
}
