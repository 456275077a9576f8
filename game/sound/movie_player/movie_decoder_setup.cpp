// Decoder set-up of a movie: the fixed options a new movie's decoder instance
// gets, the reset of the instance at every start with the movie player's
// error callback installed on it, the handle's file reader object, the read
// limits of its stream objects, and the error callback that formats the
// decoder's codes into reports and keeps the last of them.
#include <string>

#include "platform/crt/crt.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

void report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829C14A8(ctx, base);
}

void set_option(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t k, uint32_t v) {
  ctx.r3 = instance;
  ctx.r4 = k;
  ctx.r5 = v;
  sub_829C51A0(ctx, base);
}

// Format of the error callback's message for the code c and whether it takes
// the two words of the handle's first header-information slot.
struct ErrorFormat {
  uint32_t text;
  bool with_slot;
};

ErrorFormat error_format(const uint8_t* base, uint32_t user, uint32_t code) {
  switch (code) {
    case 0xFF000408:
    case 0xFF00040C:
    case 0xFF000F1C: return {kTextErrorStream, false};
    case 0xFF000C04: return {kTextErrorC04, false};
    case 0xFF000F04: return {kTextErrorF04, false};
    case 0xFF000F15: return {kTextErrorF15, false};
    case 0xFF000F17:
    case 0xFF000F18: {
      if (user != 0) {
        const uint32_t slot = user + MovieHandle::kHeaderRing;
        const auto word = [&](uint32_t offset) {
          return static_cast<int32_t>(guest::load_u32(base, slot + offset));
        };
        if (word(0) == 1 && word(8) > 0 && word(12) > 0) return {kTextErrorPictureSize, true};
      }
      return {kTextErrorBufferSize, false};
    }
    case 0xFF000F1F: return {kTextErrorF1F, false};
    case 0xFFFFFFFD:
    case 0xFFFFFFFE: return {kTextErrorNegative, false};
    default: return {kTextErrorOther, false};
  }
}

// floor(offset + a b 1000) in single precision: the product wraps in 32 bits,
// the floor is a saturating truncation less one where it rounded up.
int32_t fixed_timing_option(const uint8_t* base, int32_t a, int32_t b) {
  const auto product =
      static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b) * 1000u);
  const float f = guest::load_f32(base, kTimingOffset) + static_cast<float>(product);
  const int32_t t = guest::to_s32(f);
  return static_cast<float>(t) > f ? t - 1 : t;
}

}  // namespace

// Sets the fixed decoder options of a new movie on the instance of the
// handle r3 (r4 = its creation parameters, r5 and r6 = the module settings a
// and b): 8 = 0, 1 = 1, 0 = 0, 23 = 4, 45, 44 and 42 = floor(offset + a b
// 1000), 15 = 2, 51 = 0, 14 = 0, 28 = 0, then decoder-core option 5 = 0.
PPC_FUNC_IMPL(__imp__sub_829BF770) {
  const uint32_t instance = guest::load_u32(base, r32(ctx.r3) + MovieHandle::kInstance);
  const auto t = static_cast<uint32_t>(fixed_timing_option(base, static_cast<int32_t>(r32(ctx.r5)),
                                                           static_cast<int32_t>(r32(ctx.r6))));
  static constexpr struct {
    uint32_t option;
    int32_t value;  // -1 = the timing value
  } kFixed[] = {{8, 0},   {1, 1},  {0, 0},  {23, 4}, {45, -1}, {44, -1},
                {42, -1}, {15, 2}, {51, 0}, {14, 0}, {28, 0}};
  for (const auto& row : kFixed) {
    set_option(ctx, base, instance, row.option,
               row.value < 0 ? t : static_cast<uint32_t>(row.value));
  }
  ctx.r3 = instance;
  ctx.r4 = 5;
  ctx.r5 = 0;
  sub_829C6DD0(ctx, base);
}

// Decoder reset of the handle r3 for a start: the instance is taken out of
// +60, re-initialised (a failure is reported and answers -1 with +60 left
// 0), put back, given the movie player's error callback with the handle as
// its user word (a refusal sets the last error -303, reports and answers -1)
// and handed the user-data buffers; 0.
PPC_FUNC_IMPL(__imp__sub_829BF8B0) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t instance = guest::load_u32(base, handle + MovieHandle::kInstance);
  guest::store_u32(base, handle + MovieHandle::kInstance, 0);
  ctx.r3 = instance;
  sub_829C4048(ctx, base);
  if (r32(ctx.r3) != 0) {
    report(ctx, base, kTextReinitFailed);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::store_u32(base, handle + MovieHandle::kInstance, instance);
  ctx.r3 = instance;
  ctx.r4 = kErrorCallback;
  ctx.r5 = handle;
  sub_829D0C18(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = guest::sign_extend(kLastErrorCallback);
    sub_829C0C80(ctx, base);
    report(ctx, base, kTextCallbackFailed);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = handle;
  sub_829BF6A0(ctx, base);
  ctx.r3 = 0;
}

// Creates the file reader object of the handle r3 from its three creation
// words +1036, +1040 and +1044: the object, or 0.
PPC_FUNC_IMPL(__imp__sub_829BF958) {
  const uint32_t handle = r32(ctx.r3);
  ctx.r3 = guest::load_u32(base, handle + MovieHandle::kReaderWords);
  ctx.r4 = guest::load_u32(base, handle + MovieHandle::kReaderWords + 4);
  ctx.r5 = guest::load_u32(base, handle + MovieHandle::kReaderWords + 8);
  sub_829A8860(ctx, base);
}

// Read limits of the handle r3's stream objects: L = +1040 and the first
// limit L times the image's read-limit factor, truncated (saturating).
PPC_FUNC_IMPL(__imp__sub_829BEDB8) {
  const uint32_t handle = r32(ctx.r3);
  const auto limit =
      static_cast<int32_t>(guest::load_u32(base, handle + MovieHandle::kReaderWords + 4));
  const int32_t first =
      guest::to_s32(static_cast<double>(limit) * guest::load_f64(base, kReadLimitFactor));
  ctx.r3 = handle;
  ctx.r4 = guest::sign_extend(first);
  ctx.r5 = guest::sign_extend(limit);
  sub_829BD8E8(ctx, base);
}

// The decoder error callback: r3 = user word (a handle, or 0 for the
// library default), r4 = code. Remembers the handle and its instance, keeps a
// non-zero code in the list (once fifteen are kept every later one replaces
// the last entry), formats the code's message into the error text and
// reports it; every call reports once, code 0 included. The list is shared
// without a lock with whatever thread reports.
PPC_FUNC_IMPL(__imp__sub_829C0CD8) {
  const uint32_t user = r32(ctx.r3);
  const uint32_t code = r32(ctx.r4);
  uint32_t instance = 0;
  if (user != 0) {
    ctx.r3 = user;
    sub_829BDD28(ctx, base);
    instance = r32(ctx.r3);
  }
  guest::store_u32(base, kLastErrorHandle, user);
  guest::store_u32(base, kLastErrorInstance, instance);

  if (code != 0) {
    // A count word past 15 (never written so by this code) still lands in
    // the last entry.
    const uint32_t count = guest::load_u32(base, kErrorCodeCount);
    const uint32_t entry = count < kErrorCodeLast ? count : kErrorCodeLast;
    guest::store_u32(base, kErrorCodes + 4 * entry, code);
    if (count < kErrorCodeLast) guest::store_u32(base, kErrorCodeCount, count + 1);
  }

  const ErrorFormat format = error_format(base, user, code);
  ctx.r3 = kErrorText;
  ctx.r4 = format.text;
  ctx.r5 = code;
  if (format.with_slot) {
    ctx.r6 = guest::load_u32(base, user + MovieHandle::kHeaderRing + 8);
    ctx.r7 = guest::load_u32(base, user + MovieHandle::kHeaderRing + 12);
  }
  std::u16string text;
  if (!velra::crt::format_narrow(base, format.text,
                                 velra::crt::ArgumentReader::registers(ctx, base, 2), text)) {
    text.clear();
  }
  const size_t length = text.size() < kErrorTextSize ? text.size() : kErrorTextSize - 1;
  velra::crt::put_units(base, kErrorText, text, false, length);
  velra::crt::put_terminator(base, kErrorText, length, false);
  report(ctx, base, kErrorText);
}
