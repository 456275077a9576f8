// Picture hand-off helpers of the movie handle: the side-data refresh when
// the pictures reach a newer sequence word, the user-data pair of a fetched
// picture, the side-data chunk handed to the player arena, the picture-table
// lookup and the picture class check.
#include "sound/movie_player/frame_records.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }
int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

// Bytes of a picture's user data before the part that is parsed.
constexpr int32_t kUserDataLead = 4;

}  // namespace

// Side-data refresh of the handle r3 for the MovieFrameInfo r4: processing
// runs only when the record's sequence word is above the last one seen
// (signed); the word is kept either way.
PPC_FUNC_IMPL(__imp__sub_829BC328) {
  const uint32_t handle = r32(ctx.r3), record = r32(ctx.r4);
  if (s32(base, handle + MovieHandle::kHeaderSeen) <
      s32(base, record + MovieFrameInfo::kHeaderNumber)) {
    ctx.r3 = handle;
    ctx.r4 = record;
    sub_829C1F60(ctx, base);
  }
  guest::store_u32(base, handle + MovieHandle::kHeaderSeen,
                   word(base, record + MovieFrameInfo::kHeaderNumber));
}

// User-data pair of the picture r4 into the MovieFrameInfo r5 (handle r3 not
// read): 0, 0 unless the picture's data region {address, length} has more
// than its 4 leading bytes and the parse of the rest finds a record (non-zero
// address, positive length).
PPC_FUNC_IMPL(__imp__sub_829BC598) {
  const uint32_t picture = r32(ctx.r4), record = r32(ctx.r5);
  guest::store_u32(base, record + MovieFrameInfo::kUserData, 0);
  guest::store_u32(base, record + MovieFrameInfo::kUserDataLength, 0);
  const uint32_t region = word(base, picture + PictureInfo::kDataRegion);
  if (region == 0) return;
  const uint32_t data = word(base, region);
  const int32_t length = s32(base, region + 4);
  if (data == 0 || length <= kUserDataLead) return;
  guest::Frame frame(ctx, base, 96);
  const uint32_t found = frame.local(80), found_length = frame.local(84);
  ctx.r3 = data + kUserDataLead;
  ctx.r4 = static_cast<uint32_t>(length - kUserDataLead);
  ctx.r5 = found;
  ctx.r6 = found_length;
  sub_829C2170(ctx, base);
  const uint32_t address = word(base, found);
  const int32_t size = s32(base, found_length);
  if (address != 0 && size > 0) {
    guest::store_u32(base, record + MovieFrameInfo::kUserData, address);
    guest::store_u32(base, record + MovieFrameInfo::kUserDataLength, static_cast<uint32_t>(size));
  }
}

// Side-data chunk of the handle r3 to its player arena: the payload of the
// side-data chunk in the handle's side-data region {+992, +996}, or 0, 0
// when there is no region or no such chunk before the stop tag.
PPC_FUNC_IMPL(__imp__sub_829C1A60) {
  const uint32_t handle = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t region = frame.local(80), chunk = frame.local(88);
  guest::store_u32(base, chunk, 0);
  guest::store_u32(base, chunk + 4, 0);
  const uint32_t address = word(base, handle + MovieHandle::kChunkAddress);
  if (address != 0) {
    guest::store_u32(base, region, address);
    guest::store_u32(base, region + 4, word(base, handle + MovieHandle::kChunkLength));
    ctx.r3 = region;
    ctx.r4 = kTagSideData;
    ctx.r5 = kTagSideDataStop;
    ctx.r6 = chunk;
    sub_829B68C0(ctx, base);
    if (r32(ctx.r3) == 0) {
      guest::store_u32(base, chunk, 0);
      guest::store_u32(base, chunk + 4, 0);
    }
  }
  ctx.r3 = word(base, handle + MovieHandle::kPlayerArena);
  ctx.r4 = word(base, chunk);
  ctx.r5 = word(base, chunk + 4);
  sub_829D1198(ctx, base);
}

// Picture-table lookup of the handle r3 with the index r4, as the header
// ring lookup answers it.
PPC_FUNC_IMPL(__imp__sub_829BCDB0) { sub_829BCBE0(ctx, base); }

// Picture class r3 checked: 1, 2 and 3 pass; any other value is reported and
// gives 3.
PPC_FUNC_IMPL(__imp__sub_829C1628) {
  const uint32_t code = r32(ctx.r3);
  if (code >= 1 && code <= 3) {
    ctx.r3 = code;
    return;
  }
  report_text(ctx, base, "movie picture: unknown picture class");
  ctx.r3 = 3;
}
