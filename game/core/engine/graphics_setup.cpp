// Graphics initialisation: the render context (0x83DC4EE8), the engine's main
// render-target record (0x83DC5C00) with its embedded EDRAM surface object,
// the device and its state block, the front buffers and the EDRAM surfaces of
// every registered surface object.
//
// EDRAM placement runs on two counters of the context: A (+44) in tiles of
// 5,120 bytes, B (+48) in blocks of 32 x 16 depth samples. Each registered
// object, in registration order, places its colour surface at counter A, its
// depth surface right after it, and moves both counters on when its +28 flag
// is set.
#include "core/engine/render_context.h"
#include "platform/kernel/kernel_exports.h"

using namespace velra::game::engine;

namespace {

constexpr uint32_t kRecordTable = 0x823E95CC;
constexpr uint32_t kRecordBaseTable = 0x823E96CC;
constexpr uint32_t kSurfaceTable = 0x823E95D8;
constexpr uint32_t kAnchorWord = 0x8202ECAC;
constexpr uint32_t kSamplerDefaultBlock = 0x8218B8C8;
constexpr uint32_t kInitialTiling = 0x82E54FE8;
constexpr uint32_t kEdramTile = 5120;
constexpr uint32_t kEdramBytes = 0xA00000;
constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kDepthFormat = 0x2D200196;
constexpr uint32_t kDeviceBlockSize = 20608;
constexpr uint32_t kStateBlockSize = 10156;
constexpr uint32_t kAllocAttributes = 0x24800000;

uint32_t allocate(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  ctx.r4 = kAllocAttributes;
  sub_827855A0(ctx, base);
  return r32(ctx.r3);
}

void zero(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size) {
  ctx.r3 = address;
  ctx.r4 = 0;
  ctx.r5 = size;
  sub_829F0480(ctx, base);
}

// The current record's clear values from the context's clear parameters.
void apply_clear_values(PPCContext& ctx, uint8_t* base, uint32_t context_address) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t colour = frame.local(0x50);
  auto& context = render_context(base, context_address);
  ctx.r3 = colour;
  ctx.r4 = context_address + 1236;
  sub_8273BAC8(ctx, base);
  ctx.v[1] = guest::load_v128(base, colour);
  ctx.r3 = context.current_target;
  ctx.r5 = context.clear_stencil;
  ctx.f1 = context.clear_depth;
  sub_82754B78(ctx, base);
}

// Slot 3 of the record's surface object with the record's sizes and formats.
void set_record_parameters(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const auto& target = guest::at<RenderTargetRecord>(base, record);
  ctx.r4 = target.tile_width;
  ctx.r5 = target.tile_height;
  ctx.r6 = target.colour_format;
  ctx.r7 = target.depth_format;
  ctx.r8 = target.multisample;
  call_virtual(ctx, base, record + offsetof(RenderTargetRecord, surfaces), 3);
}

}  // namespace

// Builds an empty list at r3: a 12-byte sentinel linked to itself at +4, count 0.
PPC_FUNC_IMPL(__imp__sub_8273CB10) {
  const uint32_t list = r32(ctx.r3);
  ctx.r3 = 12;
  sub_829A5078(ctx, base);
  const uint32_t sentinel = r32(ctx.r3);
  if (sentinel != 0) {
    guest::store_u32(base, sentinel, sentinel);
    guest::store_u32(base, sentinel + 4, sentinel);
  }
  guest::store_u32(base, list + 4, sentinel);
  guest::store_u32(base, list + 8, 0);
  ctx.r3 = list;
}

// Constructs the render context; r3 = its address.
PPC_FUNC_IMPL(__imp__sub_8273BB60) {
  ctx.r3 = kRenderContext;
  sub_8273CB10(ctx, base);
  auto& context = render_context(base, kRenderContext);
  const float one = guest::load_f32(base, kImageOne);
  context.clear_depth = one;
  context.one = one;
  context.zero = guest::load_f32(base, kImageZero);
  context.surface_anchor = kAnchorWord;
  context.surface_first = 0;
  context.surface_last = kRenderContext + offsetof(RenderContext, surface_anchor);
  context.clear_params[0] = 0;
  context.clear_params[1] = 0;
  context.clear_params[2] = 0x3F;
  context.clear_colour = 0xFF000000u;
  context.clear_stencil = 0;
  context.cpu_times = kCpuTimes;
  context.gpu_times = kGpuTimes;
  context.current_target = kMainTarget;
  context.device = 0;
  context.initialised = 0;
  context.state_block = 0;
  context.word16 = 0;
  context.word20 = 0;
  context.width = guest::load_u32(base, kPresentParams);
  context.height = guest::load_u32(base, kPresentParams + 4);
  context.state_change_count = 0;
  context.sampler_change_count = 0;
  for (auto& defaults : context.sampler_defaults) defaults = kSamplerDefaultBlock;
  context.tracking = 0;
  context.reset_request = 0;
  context.front_buffers[0] = 0;
  context.front_buffers[1] = 0;
  context.front_index = 1;
  context.clear_on_resolve = 0;
  ctx.r3 = kRenderContext + offsetof(RenderContext, video_mode);
  XGetVideoMode(ctx, base);
  ctx.r3 = kRenderContext;
}

// Constructs the main render-target record; r3 = its address.
PPC_FUNC_IMPL(__imp__sub_8273B960) {
  auto& target = guest::at<RenderTargetRecord>(base, kMainTarget);
  target.vtable = kRecordTable;
  for (auto& lane : target.clear_colour) lane = 0.0f;
  target.clear_depth = guest::load_f32(base, kImageOne);
  target.mode = 0;
  target.toggle = 0;
  target.word24 = 0;
  target.word28 = 0;
  target.word160 = 0;
  target.word164 = 1;
  target.clear_stencil = 0;
  target.multisample = 0;
  target.tiling = guest::load_u32(base, kInitialTiling);
  auto& surfaces = target.surfaces;
  surfaces.vtable = kSurfaceTable;
  surfaces.link = 0;
  surfaces.colour_width = 0;
  surfaces.colour_height = 0;
  surfaces.colour_format = kColourFormat;
  surfaces.colour_multisample = 0;
  surfaces.colour_surface = 0;
  surfaces.advances = 1;
  surfaces.depth_width = 0;
  surfaces.depth_height = 0;
  surfaces.depth_format = kDepthFormat;
  surfaces.depth_multisample = 0;
  surfaces.depth_surface = 0;
  ctx.r3 = kMainTarget + offsetof(RenderTargetRecord, list);
  sub_8273CB10(ctx, base);
  ctx.r3 = kMainTarget;
}

// Destructor of a render-target record: r3 = record, r4 = flags (bit 0 frees).
PPC_FUNC_IMPL(__imp__sub_8273BA58) {
  const uint32_t record = r32(ctx.r3), flags = r32(ctx.r4);
  guest::store_u32(base, record, kRecordTable);
  ctx.r3 = record + offsetof(RenderTargetRecord, list);
  sub_8252C498(ctx, base);
  guest::store_u32(base, record, kRecordBaseTable);
  if (flags & 1) {
    ctx.r3 = record;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = record;
}

// Record release: slot 2 of the object at +232.
PPC_FUNC_IMPL(__imp__sub_8273B918) {
  call_virtual(ctx, base, r32(ctx.r3) + offsetof(RenderTargetRecord, surfaces), 2);
}

// Record set-parameters: slot 3 of the object at +232 with the record's values.
PPC_FUNC_IMPL(__imp__sub_8273B930) { set_record_parameters(ctx, base, r32(ctx.r3)); }

// Create, depth half: r3 = object, r4 / r5 = addresses of counters A and B.
PPC_FUNC_IMPL(__imp__sub_8273B710) {
  const uint32_t object = r32(ctx.r3), counter_a = r32(ctx.r4), counter_b = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t params = frame.local(0x50);
  call_virtual(ctx, base, object, 2);
  ctx.r4 = counter_a;
  ctx.r5 = counter_b;
  const uint32_t a = guest::load_u32(base, counter_a), b = guest::load_u32(base, counter_b);
  ctx.r3 = object;
  sub_826263B8(ctx, base);
  auto& surfaces = guest::at<EdramSurfaceObject>(base, object);
  const uint32_t colour = surfaces.colour_surface;
  const uint32_t colour_tiles = colour != 0 ? guest::load_u32(base, colour + 44) / kEdramTile : 0;
  guest::store_u32(base, params, a + colour_tiles);
  guest::store_u32(base, params + 4, b);
  guest::store_u32(base, params + 8, 0);
  const uint32_t stored_multisample = surfaces.depth_multisample;
  const uint32_t multisample = stored_multisample == 0xFFFF
                                   ? guest::load_u32(base, kPresentParams + 16)
                                   : stored_multisample;
  ctx.r3 = surfaces.depth_width;
  ctx.r4 = surfaces.depth_height;
  ctx.r5 = surfaces.depth_format;
  ctx.r6 = multisample;
  ctx.r7 = params;
  sub_826F6CA0(ctx, base);
  const uint32_t depth = r32(ctx.r3);
  surfaces.depth_surface = depth;
  if (surfaces.advances != 0) {
    // A missing depth surface takes no EDRAM.
    if (depth != 0) {
      const uint32_t tiles = guest::load_u32(base, depth + 44) / kEdramTile;
      guest::store_u32(base, counter_a, guest::load_u32(base, counter_a) + tiles);
    }
    uint32_t w = surfaces.depth_width, h = surfaces.depth_height;
    if (stored_multisample == 2) w *= 2;
    if (static_cast<int32_t>(stored_multisample) > 0) h *= 2;
    const uint32_t blocks = ((w + 31) / 32) * ((h + 15) / 16);
    guest::store_u32(base, counter_b, guest::load_u32(base, counter_b) + (blocks & 0x7FFFFF));
  }
}

// Set parameters: r3 = object, r4 width, r5 height, r6 colour format, r7 depth
// format, r8 multisample type. Creates the surfaces when there is no depth
// surface, on copies of the context's counters.
PPC_FUNC_IMPL(__imp__sub_8273B830) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t width = r32(ctx.r4), height = r32(ctx.r5), depth_format = r32(ctx.r7);
  const uint32_t multisample = r32(ctx.r8);
  ctx.r7 = multisample;
  sub_82626478(ctx, base);
  auto& surfaces = guest::at<EdramSurfaceObject>(base, object);
  surfaces.depth_width = width;
  surfaces.depth_height = height;
  surfaces.depth_format = depth_format;
  surfaces.depth_multisample = multisample;
  if (surfaces.depth_surface != 0) return;
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t copies = frame.local(0x50);
  guest::store_u32(base, copies, guest::load_u32(base, kRenderContext + 44));
  guest::store_u32(base, copies + 4, guest::load_u32(base, kRenderContext + 48));
  ctx.r4 = copies;
  ctx.r5 = copies + 4;
  call_virtual(ctx, base, object, 0);
}

// Release, depth half: r3 = object. The depth surface goes to the render
// context's deferred-release list; the present routine frees it once unbound.
PPC_FUNC_IMPL(__imp__sub_8273B8B0) {
  const uint32_t object = r32(ctx.r3);
  sub_826264E0(ctx, base);
  if (guest::load_u32(base, object + 48) == 0) return;
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t position = frame.local(0x50);
  guest::store_u32(base, position, kRenderContext);
  guest::store_u32(base, position + 4, guest::load_u32(base, kRenderContext + 4));
  ctx.r3 = kRenderContext;
  ctx.r4 = position;
  ctx.r5 = object + 48;
  sub_82628118(ctx, base);
  guest::store_u32(base, object + 48, 0);
}

// Device callback: r3 = address of a word, stored atomically at 0x8398A40C.
PPC_FUNC_IMPL(__imp__sub_8273CAE8) {
  const uint32_t value = guest::load_u32(base, r32(ctx.r3));
  auto* target = reinterpret_cast<uint32_t*>(guest::host_ptr(base, kDeviceCallbackWord.address));
  __atomic_store_n(target, guest::byteswap(value), __ATOMIC_SEQ_CST);
}

// Front buffers and EDRAM surfaces: r3 = context. Runs at initialisation and
// on every reset request.
PPC_FUNC_IMPL(__imp__sub_8273BFC0) {
  const uint32_t address = r32(ctx.r3);
  auto& context = render_context(base, address);
  for (auto& front : context.front_buffers) {
    if (front != 0) {
      ctx.r3 = front;
      sub_826F4DB0(ctx, base);
      front = 0;
    }
  }
  for (auto& front : context.front_buffers) {
    ctx.r3 = guest::load_u32(base, kPresentParams);
    ctx.r4 = guest::load_u32(base, kPresentParams + 4);
    ctx.r5 = 1;
    ctx.r6 = 1;
    ctx.r7 = 0;
    ctx.r8 = 0x28280106;
    ctx.r9 = 0;
    ctx.r10 = 3;
    sub_826F6B80(ctx, base);
    front = r32(ctx.r3);
  }
  apply_clear_values(ctx, base, address);
  const uint32_t record = context.current_target;
  auto& target = guest::at<RenderTargetRecord>(base, record);
  target.depth_format = guest::load_u32(base, kPresentParams + 40);
  target.colour_format = guest::load_u32(base, kPresentParams + 8);
  ctx.r3 = record;
  ctx.r4 = guest::load_u32(base, kPresentParams);
  ctx.r5 = guest::load_u32(base, kPresentParams + 4);
  ctx.r6 = guest::load_u32(base, kPresentParams + 16);
  ctx.r7 = kTilingMode(base);
  sub_82754F30(ctx, base);
  // A tile of more than half of EDRAM keeps the record's old parameters.
  if (2ull * r32(ctx.r3) <= kEdramBytes) set_record_parameters(ctx, base, record);
  context.edram_tiles = 0;
  context.edram_depth = 0;
  for (uint32_t object = context.surface_first; object != 0;
       object = guest::load_u32(base, object + 4)) {
    ctx.r4 = address + offsetof(RenderContext, edram_tiles);
    ctx.r5 = address + offsetof(RenderContext, edram_depth);
    call_virtual(ctx, base, object, 0);
  }
}

// Graphics initialisation: r3 = context.
PPC_FUNC_IMPL(__imp__sub_8273BDD0) {
  const uint32_t address = r32(ctx.r3);
  auto& context = render_context(base, address);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t params = frame.local(0x50);

  // Register the current record's surface object at the end of the list.
  const uint32_t node = context.current_target + offsetof(RenderTargetRecord, surfaces);
  auto& list = render_context(base, kRenderContext);
  guest::store_u32(base, list.surface_last + 4, node);
  list.surface_last = node;

  guest::store_u32(base, kPresentParams + 124, 0);
  guest::store_u32(base, kPresentParams + 36, 0);
  guest::store_u32(base, kPresentParams + 56, 1);
  guest::store_u32(base, kPresentParams + 60, 1);
  ctx.r3 = address;
  sub_8273BFC0(ctx, base);
  context.initialised = 1;

  // The device lives in a 128-byte aligned part of its block; the word before
  // it keeps the block's own address.
  const uint32_t block = allocate(ctx, base, kDeviceBlockSize);
  kCreatedDevice(base) = 0;
  if (block != 0) {
    const uint32_t device = (block + 131) & ~127u;
    guest::store_u32(base, device - 4, block);
    zero(ctx, base, device, 20480);
    guest::store_u32(base, device + 20416, 0x04000000);
    ctx.r3 = device;
    ctx.r4 = kPresentParams;
    sub_8270E180(ctx, base);
    if (r32(ctx.r3) != 0) {
      kCreatedDevice(base) = device;
    } else {
      ctx.r3 = device;
      sub_827055C0(ctx, base);
    }
  }
  const uint32_t device = kCreatedDevice(base);
  context.device = device;
  if (device == 0) {
    // Nothing below can work without a device; the game goes on with the
    // context's device word 0, as a failed creation leaves it.
    guest::log_cpu("graphics initialisation: no device was created");
  }

  const uint32_t state_block = allocate(ctx, base, kStateBlockSize);
  if (state_block != 0) {
    zero(ctx, base, state_block, 328);
    guest::store_u32(base, state_block + 4, 1);
    guest::store_u32(base, state_block + 12, 1);
    guest::store_u32(base, state_block + 8, device);
    guest::store_u32(base, state_block, 0x44337362);
    ctx.r3 = device;
    ctx.r4 = state_block;
    sub_82766258(ctx, base);
  }
  context.state_block = state_block;
  if (state_block != 0) {
    ctx.r3 = state_block;
    sub_827661B8(ctx, base);
    ctx.r3 = guest::load_u32(base, state_block + 8);
    ctx.r4 = state_block;
    sub_82766258(ctx, base);
  }

  context.word16 = 0;
  context.word20 = 0;
  context.zero = guest::load_f32(base, kImageZero);
  context.one = guest::load_f32(base, kImageOne);
  context.width = guest::load_u32(base, kPresentParams);
  context.height = guest::load_u32(base, kPresentParams + 4);
  apply_clear_values(ctx, base, address);

  for (uint32_t i = 0; i < 12; i += 4) guest::store_u32(base, params + i, 0);
  ctx.r3 = guest::load_u32(base, kPresentParams);
  ctx.r4 = guest::load_u32(base, kPresentParams + 4);
  ctx.r5 = kColourFormat;
  ctx.r6 = 0;
  ctx.r7 = params;
  sub_826F6CA0(ctx, base);
  kOverrideSurface(base) = r32(ctx.r3);

  if (device != 0) guest::store_u32(base, device + 15120, 0x8273CAE8);
  ctx.r3 = address;
  sub_8273CA68(ctx, base);
  ctx.r3 = address;
  sub_8273CA00(ctx, base);
}
