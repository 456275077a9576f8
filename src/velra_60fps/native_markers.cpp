// The marker packets and where they go in the device's command buffer.
#include "native_markers.h"

#include <array>
#include <bit>
#include <cstring>

#include "native60_common.h"
#include "velra_pch.h"

namespace velra::native60::native_markers {

namespace {

using guest::r32;

// Device record words (GpuDevice).
constexpr uint32_t kCommandWrite = 40;  // address of the last command word written
constexpr uint32_t kCommandLimit = 48;
constexpr uint32_t kStateWord = 10240;
constexpr uint32_t kStateByte = 10808;
constexpr uint32_t kRenderTargets = 12168;  // targets 0 to 3
constexpr uint32_t kBoundDepthStencil = 12184;

constexpr uint32_t kSetRenderTarget = 0x82703438;
constexpr uint32_t kSetDepthStencil = 0x82703768;
constexpr uint32_t kBeginTiling = 0x827088B8;

constexpr uint32_t kMaxTilingRectangles = 4;
// Tag, kind and the most fields a kind has (the clear begin's 18).
constexpr size_t kMaxPayload = 20;

bool valid(uint32_t address) { return address >= 0x40000000u && address <= 0x9FFFFFFFu; }

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

struct Packet {
  std::array<uint32_t, kMaxPayload> words{};
  size_t size = 0;
  void add(uint32_t value) { words[size++] = value; }
};

Packet start(Kind kind) {
  Packet p;
  p.add(kTag);
  p.add(kind);
  return p;
}

// The surface words the command processor needs to place a surface: +24,
// +28, +36 and, where asked, +44; zeros for a surface that is not valid.
void add_surface_words(Packet& p, const uint8_t* base, uint32_t surface, bool with44) {
  for (uint32_t offset : {24u, 28u, 36u, 44u}) {
    if (offset == 44 && !with44) break;
    p.add(valid(surface) ? word(base, surface + offset) : 0);
  }
}

// Reserves room behind the device's last written word, writes the packet
// there and makes its last word the last written. A write pointer past the
// limit is handed to the command-buffer kick first (its body: its table entry
// holds a timing wrapper), run on a copy of the context, and the packet goes
// behind the pointer it returns.
void emit(PPCContext& ctx, uint8_t* base, uint32_t device, const Packet& p) {
  uint32_t at = word(base, device + kCommandWrite);
  if (at > word(base, device + kCommandLimit)) {
    PPCContext copy;
    std::memcpy(&copy, &ctx, sizeof copy);
    copy.r3 = device;
    __imp__sub_82704B40(copy, base);
    at = r32(copy.r3);
  }
  const uint32_t n = static_cast<uint32_t>(p.size);
  guest::store_u32(base, at + 4, kPacketHeader | ((n - 1) << 16));
  for (uint32_t i = 0; i < n; ++i) guest::store_u32(base, at + 8 + 4 * i, p.words[i]);
  guest::store_u32(base, device + kCommandWrite, at + 4 * (n + 1));
}

bool enabled(uint32_t device) { return VELRA_FLAG(velra_native_markers) && valid(device); }

}  // namespace

ArgumentRecord CaptureArgs(const PPCContext& ctx) {
  return {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7), r32(ctx.r8)};
}

void WriteStateMarker(uint32_t fn, const ArgumentRecord& args, PPCContext& ctx, uint8_t* base) {
  if (fn != kSetRenderTarget && fn != kSetDepthStencil && fn != kBeginTiling) return;
  if (!enabled(args.r3)) return;
  Packet p;
  if (fn == kSetRenderTarget) {
    p = start(kRenderTarget);
    p.add(args.r4);
    p.add(valid(args.r5) ? args.r5 : 0);
    add_surface_words(p, base, args.r5, true);
  } else if (fn == kSetDepthStencil) {
    p = start(kDepthStencil);
    p.add(valid(args.r4) ? args.r4 : 0);
    add_surface_words(p, base, args.r4, true);
  } else {
    p = start(kTiling);
    const uint32_t count = args.r5, array = args.r6;
    p.add(count);
    const uint32_t shown = count < kMaxTilingRectangles ? count : kMaxTilingRectangles;
    for (uint32_t i = 0; i < 4 * shown; ++i) p.add(valid(array) ? word(base, array + 4 * i) : 0);
  }
  emit(ctx, base, args.r3, p);
}

bool WriteClearBegin(PPCContext& ctx, uint8_t* base) {
  const uint32_t device = r32(ctx.r3);
  if (!enabled(device)) return false;
  const uint32_t rectangle = r32(ctx.r5), colour = r32(ctx.r6);
  uint32_t flags = r32(ctx.r4);
  const uint8_t state = guest::load_u8(base, device + kStateByte);
  bool extra_target = false;
  for (uint32_t i = 1; i < 4; ++i) extra_target |= word(base, device + kRenderTargets + 4 * i) != 0;
  if ((state & 0x30) != 0 || ((flags & 0x0E) != 0 && extra_target)) flags = 0;
  Packet p = start(kClearBegin);
  p.add(flags);
  const uint32_t whole[4] = {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
  for (uint32_t i = 0; i < 4; ++i)
    p.add(valid(rectangle) ? word(base, rectangle + 4 * i) : whole[i]);
  for (uint32_t i = 0; i < 4; ++i) p.add(valid(colour) ? word(base, colour + 4 * i) : 0);
  p.add(std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)));
  p.add(r32(ctx.r8));
  add_surface_words(p, base, word(base, device + kRenderTargets), false);
  add_surface_words(p, base, word(base, device + kBoundDepthStencil), false);
  p.add(word(base, device + kStateWord));
  emit(ctx, base, device, p);
  return true;
}

void WriteClearEnd(const ArgumentRecord& args, PPCContext& ctx, uint8_t* base) {
  emit(ctx, base, args.r3, start(kClearEnd));
}

void WriteTilingEnd(PPCContext& ctx, uint8_t* base) {
  const uint32_t device = r32(ctx.r3);
  if (!enabled(device)) return;
  emit(ctx, base, device, start(kTilingEnd));
}

}  // namespace velra::native60::native_markers
