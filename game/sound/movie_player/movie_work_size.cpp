// The work memory a movie needs for its creation parameters: the size query
// the game calls before it allocates a movie's work memory, the area sizes
// behind it (stream areas, frame buffers, the fixed areas and the source
// area), and the checks that the creation makes of the parameters.
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

constexpr int32_t kSectorBytes = 2048;
constexpr uint32_t kFixedHead = 256, kFixedTail = 2240;
constexpr uint32_t kControlArea = 16384, kControlSpare = 1792;
constexpr uint32_t kSourceArea = 131072;
constexpr uint32_t kWorkAreas[3] = {24012, 24332, 33216};
constexpr uint32_t kSourceKindPlain = 0, kSourceKindSplit = 0x101;

int32_t s32(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void put(uint8_t* base, uint32_t address, uint32_t value) {
  guest::store_u32(base, address, value);
}

void report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829C14A8(ctx, base);
}

// Wrapping signed arithmetic of the guest's 32-bit registers.
int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t div_up(int32_t x, int32_t d) { return add(x, d - 1) / d; }

}  // namespace

int32_t velra::game::movie_player::frame_buffer_size(int32_t width, int32_t height) {
  const int32_t width16 = mul(div_up(width, 16), 16);
  const int32_t rows = div_up(height, 16);
  const int32_t height16 = mul(rows, 16);
  const int32_t luma_blocks = div_up(width16, 128);
  const int32_t chroma_blocks = div_up(width16 / 2, 128);
  return add(mul(256, add(mul(mul(8, rows), luma_blocks), mul(height16 / 2, chroma_blocks))), 128);
}

// Size query: r3 = MovieCreateParams. The work memory in bytes a movie with
// them needs (the areas plus the source area), 0 after a report for a null
// record.
PPC_FUNC_IMPL(__imp__sub_829BFD00) {
  const uint32_t params = r32(ctx.r3);
  if (params == 0) {
    report(ctx, base, kTextNullSizeParams);
    ctx.r3 = 0;
    return;
  }
  sub_829BFC48(ctx, base);
  const uint32_t areas = r32(ctx.r3);
  ctx.r3 = params;
  sub_829BF530(ctx, base);
  ctx.r3 = areas + r32(ctx.r3);
}

// Work-memory total of r3 = MovieCreateParams: 256, the control areas, the
// display and decode frame buffers, the six stream areas and 2,240.
PPC_FUNC_IMPL(__imp__sub_829BFC48) {
  const uint32_t params = r32(ctx.r3);
  guest::Frame frame(ctx, base, 160);
  const uint32_t out = frame.local(80);  // a, b, display, frames, six stream areas
  uint32_t total = kFixedHead;
  ctx.r3 = params;
  ctx.r4 = out;
  ctx.r5 = out + 4;
  sub_829BF508(ctx, base);
  total += r32(ctx.r3);
  ctx.r3 = params;
  ctx.r4 = out + 8;
  ctx.r5 = out + 12;
  sub_829BFB68(ctx, base);
  ctx.r3 = params;
  ctx.r4 = out + 16;
  ctx.r5 = out + 20;
  ctx.r6 = out + 24;
  ctx.r7 = out + 28;
  ctx.r8 = out + 32;
  ctx.r9 = out + 36;
  sub_829BF338(ctx, base);
  for (uint32_t i = 2; i < 10; ++i) total += guest::load_u32(base, out + 4 * i);
  ctx.r3 = total + kFixedTail;
}

// Source area of r3 = MovieCreateParams: 8,223 bytes, and 131,072 more for
// the source kinds that need it.
PPC_FUNC_IMPL(__imp__sub_829BF530) {
  const uint32_t params = r32(ctx.r3);
  sub_829C1588(ctx, base);
  uint32_t size = r32(ctx.r3);
  ctx.r3 = params;
  sub_829C1908(ctx, base);
  if (r32(ctx.r3) == 1) size += kSourceArea;
  ctx.r3 = size;
}

// The source area's fixed part: 8,223.
PPC_FUNC_IMPL(__imp__sub_829C1588) { ctx.r3 = 8223; }

// r3 = creation parameters: 1 when their source kind (+32) is 0 or 0x101,
// the kinds that read through the source area, else 0.
PPC_FUNC_IMPL(__imp__sub_829C1908) {
  const uint32_t kind = guest::load_u32(base, r32(ctx.r3) + MovieCreateParams::kSourceKind);
  ctx.r3 = kind == kSourceKindPlain || kind == kSourceKindSplit ? 1 : 0;
}

// Stream area sizes of r3 = MovieCreateParams into r4..r9 (a..f): a = the
// stream buffer, whole 2048-byte sectors per second times the seconds (at
// least 1); b = 0; c = a half-second buffer plus one sector (layout modes
// other than 2); d, e, f = the three fixed work areas (modes other than 2
// and 3).
PPC_FUNC_IMPL(__imp__sub_829BF338) {
  const uint32_t params = r32(ctx.r3);
  const uint32_t out[6] = {r32(ctx.r4), r32(ctx.r5), r32(ctx.r6),
                           r32(ctx.r7), r32(ctx.r8), r32(ctx.r9)};
  const int32_t sectors = s32(base, params + MovieCreateParams::kDataRate) / 8 / kSectorBytes;
  const int32_t given = s32(base, params + MovieCreateParams::kSeconds);
  const int32_t seconds = given >= 2 ? given : 1;
  const int32_t mode = s32(base, params + MovieCreateParams::kLayoutMode);
  uint32_t sizes[6] = {
      static_cast<uint32_t>(mul(mul(seconds, sectors), kSectorBytes)), 0, 0, 0, 0, 0};
  if (mode != 2) sizes[2] = static_cast<uint32_t>(add(mul(sectors, 1024), kSectorBytes));
  if (mode != 2 && mode != 3) {
    for (uint32_t i = 0; i < 3; ++i) sizes[3 + i] = kWorkAreas[i];
  }
  for (uint32_t i = 0; i < 6; ++i) put(base, out[i], sizes[i]);
}

// Picture sizes of r3 = MovieCreateParams into r4..r7: width, height, half
// the width rounded up to a multiple of 32, half the height.
PPC_FUNC_IMPL(__imp__sub_829BF440) {
  const uint32_t params = r32(ctx.r3);
  const int32_t width = s32(base, params + MovieCreateParams::kWidth);
  const int32_t height = s32(base, params + MovieCreateParams::kHeight);
  put(base, r32(ctx.r4), static_cast<uint32_t>(width));
  put(base, r32(ctx.r5), static_cast<uint32_t>(height));
  put(base, r32(ctx.r6), static_cast<uint32_t>(mul(div_up(width / 2, 32), 32)));
  put(base, r32(ctx.r7), static_cast<uint32_t>(height / 2));
}

// Audio class of the audio mode r3: 3, 1, 2, 3 for 0 to 3; any other value
// is reported and gives 3.
PPC_FUNC_IMPL(__imp__sub_829BF480) {
  const uint32_t mode = r32(ctx.r3);
  if (mode >= 4) {
    report(ctx, base, kTextAudioModeRange);
    ctx.r3 = 3;
    return;
  }
  ctx.r3 = mode == 0 ? 3 : mode;
}

// Control areas of r3 = MovieCreateParams: 16,384 into r4, 1,792 into r5;
// answers their sum.
PPC_FUNC_IMPL(__imp__sub_829BF508) {
  put(base, r32(ctx.r4), kControlArea);
  put(base, r32(ctx.r5), kControlSpare);
  ctx.r3 = kControlArea + kControlSpare;
}

// Frame memory of r3 = MovieCreateParams into r4 (the two display buffers)
// and r5 (the N decode buffers); both 0 when the frame buffers come from the
// external list.
PPC_FUNC_IMPL(__imp__sub_829BFB68) {
  const uint32_t params = r32(ctx.r3), display = r32(ctx.r4), frames = r32(ctx.r5);
  if (guest::load_u32(base, kExternalCount) != 0) {
    put(base, display, 0);
    put(base, frames, 0);
    return;
  }
  guest::Frame frame(ctx, base, 128);
  const uint32_t sizes = frame.local(80);
  ctx.r3 = params;
  ctx.r4 = sizes;
  ctx.r5 = sizes + 4;
  ctx.r6 = sizes + 8;
  ctx.r7 = sizes + 12;
  sub_829BF440(ctx, base);
  ctx.r3 = guest::load_u32(base, params + MovieCreateParams::kAudioMode);
  sub_829BF480(ctx, base);
  const int32_t size = frame_buffer_size(s32(base, sizes), s32(base, sizes + 4));
  put(base, display, static_cast<uint32_t>(mul(2, size)));
  put(base, frames,
      static_cast<uint32_t>(mul(s32(base, params + MovieCreateParams::kFrameCount), size)));
}

// Validation of r3 = MovieCreateParams: 1, or 0 when the audio mode is not 0
// or 3 or there are more than 14 decode frame buffers (each failing check is
// reported).
PPC_FUNC_IMPL(__imp__sub_829BFA08) {
  const uint32_t params = r32(ctx.r3);
  uint32_t result = 1;
  const uint32_t audio = guest::load_u32(base, params + MovieCreateParams::kAudioMode);
  if (audio != 0 && audio != 3) {
    report(ctx, base, kTextAudioModeRefused);
    result = 0;
  }
  if (s32(base, params + MovieCreateParams::kFrameCount) > kMaxFrameBuffers) {
    report(ctx, base, kTextTooManyFrames);
    result = 0;
  }
  ctx.r3 = result;
}

// Memory source check of r3 = MovieCreateParams: 0 with work memory of its
// own or with both allocation hooks installed, else -1.
PPC_FUNC_IMPL(__imp__sub_829BF968) {
  const uint32_t params = r32(ctx.r3);
  const bool own = guest::load_u32(base, params + MovieCreateParams::kWorkMemory) != 0;
  const bool hooks = guest::load_u32(base, module_word(MovieModuleBlock::kAllocHook)) != 0 &&
                     guest::load_u32(base, module_word(MovieModuleBlock::kReleaseHook)) != 0;
  ctx.r3 = own || hooks ? 0 : 0xFFFFFFFFFFFFFFFFull;
}
