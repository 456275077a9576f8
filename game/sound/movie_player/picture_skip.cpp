// Whether the picture whose first slice is at the head of the video input is
// decoded or skipped: the application's options, the seek target, the
// per-type switches, the slice probe, the reference recovery state (a P or B
// picture waits for the pictures it predicts from) and the lateness test
// against the playback clock; the decision also advances the recovery state.
#include "sound/movie_player/picture_calls.h"
#include "sound/movie_player/time_records.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::pictures;
using guest::r32;
using VDI = MoviePlayer;

constexpr uint32_t kOptDecodeI = 2;  // 3 P, 4 B
constexpr uint32_t kOptNoProbe = 7;
constexpr uint32_t kOptNeverSkip = 39;
constexpr uint32_t kOptSkipAll = 47;
constexpr uint32_t kOptOpenGroupsWait = 73;
constexpr int32_t kNormalSpeed = 1000;

bool first_output_valid(const uint8_t* base, uint32_t instance) {
  return word(base, instance + VDI::kFirstOutput + TimeRecord::kValid) != 0;
}
int32_t picture_ticks(const uint8_t* base, uint32_t instance) {
  return sword(base, instance + VDI::kCurrentRecord + TimeRecord::kTicks);
}
int32_t ticks_per_second(const uint8_t* base, uint32_t instance) {
  return sword(base, instance + VDI::kCurrentRecord + TimeRecord::kRate);
}

// 1 when a / b <= c / d (64-bit cross products).
uint32_t at_or_before(PPCContext& ctx, uint8_t* base, int32_t a, int32_t b, int32_t c, int32_t d) {
  ctx.r3 = guest::sign_extend(a);
  ctx.r4 = guest::sign_extend(b);
  ctx.r5 = guest::sign_extend(c);
  ctx.r6 = guest::sign_extend(d);
  sub_829CDC18(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Before the seek target (r3 = instance): 1 while the current picture's time
// ticks / ticks per second lies before the target +13768 / +13772; 0 without
// a target (negative numerator) or once the first picture was output.
PPC_FUNC_IMPL(__imp__sub_829C7EA8) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t target = sword(base, instance + VDI::kSeekTarget);
  const int32_t target_rate = sword(base, instance + VDI::kSeekTarget + 4);
  if (target < 0 || first_output_valid(base, instance)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t reached =
      at_or_before(ctx, base, target, target_rate, picture_ticks(base, instance),
                   ticks_per_second(base, instance));
  ctx.r3 = reached != 0 ? 0 : 1;
}

// Type switched off (r3 = instance, r4 = coding type): I, P and B follow
// options 2, 3 and 4 (0 = skip that type); any other type is always skipped.
PPC_FUNC_IMPL(__imp__sub_829C7F10) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t type = static_cast<int32_t>(r32(ctx.r4));
  uint32_t off = 1;
  if (type >= kPictureI && type <= kPictureB) {
    off =
        instance_option(base, instance, kOptDecodeI + static_cast<uint32_t>(type - kPictureI)) == 0;
  }
  ctx.r3 = off;
}

// Slice probe (r3 = instance, r4 = coding type, r5 = region {address,
// length}): non-zero when the core's probe refuses the B or P picture in the
// region, counted in +2400 (B) or +2404 (P); 0 for other types or with
// option 7.
PPC_FUNC_IMPL(__imp__sub_829C7F60) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t type = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t region = r32(ctx.r5);
  if (instance_option(base, instance, kOptNoProbe) != 0 ||
      (type != kPictureB && type != kPictureP)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = word(base, region);
  ctx.r4 = word(base, region + 4);
  ctx.r5 = guest::sign_extend(static_cast<int32_t>(word(base, instance + VDI::kSizeWordB) *
                                                   word(base, instance + VDI::kSizeWordA)));
  if (type == kPictureB) {
    sub_829D8FB8(ctx, base);
  } else {
    sub_829D9280(ctx, base);
  }
  const uint32_t refused = r32(ctx.r3);
  if (refused != 0) {
    const uint32_t counter = instance + (type == kPictureB ? VDI::kRefusedB : VDI::kRefusedP);
    put(base, counter, word(base, counter) + 1);
  }
  ctx.r3 = refused;
}

// Recovery state excludes the type (r3 = instance, r4 = coding type): P
// pictures in state 2, B pictures in state 3.
PPC_FUNC_IMPL(__imp__sub_829C7DA0) {
  const int32_t state = sword(base, store_of(base, r32(ctx.r3)) + PictureStore::kDecodeState);
  const int32_t type = static_cast<int32_t>(r32(ctx.r4));
  ctx.r3 = (state == kSkipP && type == kPictureP) || (state == kSkipB && type == kPictureB);
}

// Lateness allowance of the instance r3 into r4 (numerator) and r5
// (denominator), in seconds.
PPC_FUNC_IMPL(__imp__sub_829C8010) {
  const uint32_t instance = r32(ctx.r3);
  put(base, r32(ctx.r4), word(base, instance + VDI::kLateAllowance));
  put(base, r32(ctx.r5), word(base, instance + VDI::kLateAllowance + 4));
}

// Late against the playback clock (r3 = instance, r4 = coding type): the
// picture's position b on the joined time line of all sequences, for a
// reference picture the next expected I picture after it, less the
// allowance, lies before the clock. A skip callback decides instead when one
// is installed. At normal speed no more than +2724 pictures in a row are
// skipped for lateness; each one that is counts in the store's +132.
PPC_FUNC_IMPL(__imp__sub_829C9608) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t type = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t store = store_of(base, instance);
  const int32_t rate = ticks_per_second(base, instance);
  int32_t b = 0;
  if (first_output_valid(base, instance)) {
    b = static_cast<int32_t>(static_cast<uint32_t>(picture_ticks(base, instance)) +
                             (word(base, instance + VDI::kDurationSum) -
                              word(base, instance + VDI::kFirstOutput + TimeRecord::kTicks)));
  }
  if (const uint32_t callback = word(base, instance + VDI::kSkipCallback); callback != 0) {
    ctx.r3 = instance;
    ctx.r4 = guest::sign_extend(type);
    ctx.r5 = guest::sign_extend(b);
    ctx.r6 = guest::sign_extend(rate);
    guest::call_indirect(ctx, base, callback);
    return;
  }
  const uint32_t timing = instance + VDI::kClockBlock;
  if (type == kPictureI) call2(ctx, base, sub_829C52D0, timing, static_cast<uint32_t>(b));
  if (type == kPictureI || type == kPictureP) {
    b = static_cast<int32_t>(call2(ctx, base, sub_829C5358, timing, static_cast<uint32_t>(b)));
  }
  ctx.r3 = instance;
  sub_829C5F68(ctx, base);
  const int32_t speed = static_cast<int32_t>(r32(ctx.r3));
  if (speed <= kNormalSpeed &&
      sword(base, store + PictureStore::kLateSkips) >= sword(base, instance + VDI::kMaxLateSkips)) {
    ctx.r3 = 0;
    return;
  }
  int32_t clock = 0;
  int32_t clock_rate = 0;
  {
    guest::Frame frame(ctx, base, 0x70);
    put(base, frame.local(0x50), 0xFFFFFFFF);  // (-1, 1) until the clock writes its sample
    put(base, frame.local(0x54), 1);
    ctx.r3 = instance;
    ctx.r4 = frame.local(0x50);
    ctx.r5 = frame.local(0x54);
    sub_829C5620(ctx, base);
    clock = sword(base, frame.local(0x50));
    clock_rate = sword(base, frame.local(0x54));
  }
  if (clock < 0) {
    ctx.r3 = 0;
    return;
  }
  const int32_t allowance =
      guest::divw(static_cast<int32_t>(word(base, instance + VDI::kLateAllowance) *
                                       static_cast<uint32_t>(rate)),
                  sword(base, instance + VDI::kLateAllowance + 4));
  const int32_t due =
      static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(allowance));
  if (at_or_before(ctx, base, clock, clock_rate, due, rate) != 0) {
    ctx.r3 = 0;
    return;
  }
  put(base, store + PictureStore::kLateSkips, word(base, store + PictureStore::kLateSkips) + 1);
  ctx.r3 = 1;
}

// Recovery state after a decision (r3 = instance, r4 = header results, r5 =
// skip): a new closed group allows every type (5); a new open group with a
// broken link, or any new open group while option 73 = 1 and nothing was
// output yet, and every skipped I or P picture make P pictures wait (2).
PPC_FUNC_IMPL(__imp__sub_829C7DD8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t header = r32(ctx.r4);
  const uint32_t skip = r32(ctx.r5);
  const uint32_t store = store_of(base, instance);
  int32_t state = sword(base, store + PictureStore::kDecodeState);
  if (word(base, store + PictureStore::kNewGroup) != 0) {
    guest::Frame frame(ctx, base, 0x70);
    put(base, frame.local(0x50), 0);
    put(base, frame.local(0x54), 0);
    ctx.r3 = word(base, store + PictureStore::kCore);
    ctx.r4 = frame.local(0x50);
    ctx.r5 = frame.local(0x54);
    sub_829D8F60(ctx, base);
    const bool closed = word(base, frame.local(0x50)) != 0;
    const bool broken = word(base, frame.local(0x54)) == 1;
    if (closed) {
      state = kDecodeAll;
    } else if (first_output_valid(base, instance) ||
               instance_option(base, instance, kOptOpenGroupsWait) != 1) {
      if (broken) state = kSkipP;
    } else {
      state = kSkipP;
    }
  }
  const int32_t type = sword(base, header + HeaderResults::kCodingType);
  if (skip == 1 && (type == kPictureI || type == kPictureP)) state = kSkipP;
  put(base, store + PictureStore::kDecodeState, static_cast<uint32_t>(state));
}

// Recovery state after a picture is completed (r3 = store): 3 (B pictures
// still wait) after state 2, else 5.
PPC_FUNC_IMPL(__imp__sub_829C7E90) {
  ctx.r3 = sword(base, r32(ctx.r3) + PictureStore::kDecodeState) == kSkipP ? kSkipB : kDecodeAll;
}

// The skip decision for the picture at the head of the video input (r3 =
// instance, r4 = region of its first slice): 1 = skip, 0 = decode. A second
// field shares the decision of its first field.
PPC_FUNC_IMPL(__imp__sub_829CA518) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t region = r32(ctx.r4);
  const uint32_t store = store_of(base, instance);
  if (instance_option(base, instance, kOptSkipAll) == 1) {
    ctx.r3 = 1;
    return;
  }
  if (instance_option(base, instance, kOptNeverSkip) == 1) {
    ctx.r3 = 0;
    return;
  }
  if (guest::load_u8(base, store + PictureStore::kHeader + HeaderResults::kSecondField) != 0) {
    ctx.r3 = word(base, store + PictureStore::kFirstFieldSkipped);
    return;
  }
  const uint32_t type = static_cast<uint32_t>(coding_type(base, store));
  uint32_t skip = call2(ctx, base, sub_829C7EA8, instance, 0) != 0 ||
                  call2(ctx, base, sub_829C7F10, instance, type) != 0;
  if (skip == 0) {
    ctx.r5 = region;
    skip = call2(ctx, base, sub_829C7F60, instance, type) != 0 ||
           call2(ctx, base, sub_829C7DA0, instance, type) != 0;
  }
  if (skip == 0) skip = call2(ctx, base, sub_829C9608, instance, type);
  ctx.r5 = skip;
  call2(ctx, base, sub_829C7DD8, instance, store + PictureStore::kHeader);
  ctx.r3 = skip;
}
