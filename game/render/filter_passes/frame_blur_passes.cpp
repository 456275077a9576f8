// The full-frame blur-and-combine passes and their combine draw: the frame
// is copied, filtered to half size, blurred (or streaked) down to a quarter
// and laid back over the frame blended with the sharp copy. And the
// queued-mesh blur overlay: the meshes the deformation front-end queued are
// drawn at half size, blurred to a quarter, mixed into a persistent quarter
// texture that builds up over the frames and laid over the whole frame.
#include "core/engine/render_context.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace engine = velra::game::engine;
namespace platform = velra::platform;

namespace {

// Resources of the captured-target effect set (made by sub_82540508).
constexpr uint32_t kVertexShader = 0x83984AB4;
constexpr uint32_t kCombineShader = 0x83984ABC;
constexpr uint32_t kDeclaration = 0x83456428;
constexpr uint32_t kHalfSurface = 0x8345639C;         // A, W/2 x H/2
constexpr uint32_t kQuarterHalfSurface = 0x834566C8;  // B, W/4 x H/2
constexpr uint32_t kQuarterSurface = 0x83456474;      // C, W/4 x H/4
constexpr uint32_t kFullWord = 0x834566C0;
constexpr uint32_t kHalfWord = 0x834566C4;
constexpr uint32_t kQuarterHalfWord = 0x834563A0;  // QH
constexpr uint32_t kQuarterWord = 0x83456470;      // Q2, sharing QH's memory
// Inputs of the two passes.
constexpr uint32_t kBlurRecord = 0x83456630;
constexpr uint32_t kBlurRecordAlternate = 0x834565F0;
constexpr uint32_t kStreakHalfSource = 0x834563A4;
constexpr uint32_t kStreakRecord = 0x83456430;
constexpr uint32_t kStreakMode = 0x834566CC;

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

// Sampler s: the texture, clamped addressing and linear filters.
void bind_combine_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  set_texture(ctx, base, sampler, texture);
  set_sampler_address_uv(base, sampler, 2);
  set_sampler_filters(ctx, base, sampler, 1);
}

void call_filter_draw(PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t record,
                      uint32_t second) {
  ctx.r3 = source;
  ctx.r4 = record;
  ctx.r5 = second;
  sub_82540DB8(ctx, base);
}

void combine(PPCContext& ctx, uint8_t* base, uint32_t sharp) {
  ctx.r3 = sharp;
  ctx.r4 = word(base, kQuarterWord);
  sub_825413D8(ctx, base);
}

}  // namespace

namespace {

// ---- The queued-mesh blur overlay ----

// MeshQueueEntry (80 bytes from 0x83C206F0, count 0x83456248, at most 64).
constexpr uint32_t kMeshQueue = 0x83C206F0;
constexpr uint32_t kMeshQueueCount = 0x83456248;
struct MeshQueueEntry {
  be<float> matrix[16];
  be<uint32_t> mesh;   // +64
  be<uint32_t> owner;  // +68
  uint8_t pad72[8];
};
static_assert(sizeof(MeshQueueEntry) == 80);

// The draw command run for each entry, and the command that ends its list.
struct MeshDrawCommand {
  be<uint32_t> vtable;  // +0
  be<uint32_t> next;    // +4
  be<uint32_t> mesh;    // +8
  be<uint32_t> word12;  // +12
  be<uint32_t> owner;   // +16
  uint8_t pad20[12];
  be<float> matrix[16];  // +32
};
static_assert(sizeof(MeshDrawCommand) == 96);
constexpr uint32_t kMeshDrawVtable = 0x822A7930;
constexpr uint32_t kListEndVtable = 0x823BD41C;

// Textures (pointer words), surfaces and shaders of the overlay.
constexpr uint32_t kMeshTexture = 0x83456208;          // T0, W/2 x H/2
constexpr uint32_t kMeshQuarterHalf = 0x83456200;      // T1, W/4 x H/2
constexpr uint32_t kMeshQuarter = 0x8345620C;          // T2, W/4 x H/4
constexpr uint32_t kMeshSurface = 0x83456280;          // S1, W/2 x H/2
constexpr uint32_t kMeshQuarterHalfSurf = 0x83456204;  // S2, W/4 x H/2
constexpr uint32_t kMeshQuarterSurface = 0x83456210;   // S3, W/4 x H/4
constexpr uint32_t kPersistentTexture = 0x83984A40;    // P, W/4 x H/4
constexpr uint32_t kMixVertexShader = 0x83984A48;
constexpr uint32_t kMixPixelShader = 0x83984A50;
constexpr uint32_t kMeshSampler5Texture = 0x839849A4;
constexpr uint32_t kMeshSampler = 5;

constexpr uint32_t kC30X = 0x82194838;
constexpr uint32_t kC30Y = 0x821CD7A4;
constexpr uint32_t kMeshBlurWidth = 0x821CE6A4;

constexpr uint32_t kTrackSlotIndex = 0x839BC4B8;
constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kTrackSlotSize = 4144;

constexpr uint32_t kScreenQuad = 0x83DC7748;

// Sampler s: the filters through the device, then the mip filter and the
// addressing straight into the fetch constant, each under the sampler change
// rule.
void set_mesh_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t filter) {
  const uint32_t device = rh::gpu_device(base);
  set_sampler_filters(ctx, base, sampler, filter);
  rh::set_sampler_mip_filter(base, device, sampler, 2);
  set_sampler_address_uv(base, sampler, 2);
}

// The current scene track slot asks for the persistent texture to be reset
// while it is active and its word +3664 is set.
bool track_slot_resets(const uint8_t* base) {
  const uint32_t index = word(base, kTrackSlotIndex);
  if (index >= 8) return false;
  const uint32_t slot = word(base, kTrackSlots) + index * kTrackSlotSize;
  return word(base, slot + 3620) != 0 && word(base, slot + 3664) != 0;
}

// Draws the queued meshes into S1 over sampler 5's texture and copies S1
// into T0.
void draw_queued_meshes(PPCContext& ctx, uint8_t* base, const guest::Frame& frame) {
  const uint32_t device = rh::gpu_device(base);
  set_render_target(ctx, base, 0, word(base, kMeshSurface));
  set_depth_surface(ctx, base, 0);
  {
    ep::SavedClearRecord saved(base);
    const uint32_t rectangle = frame.local(kPassLocals);
    aim_clear_record(base, rectangle, display_width(base) >> 1, display_height(base) >> 1);
    clear_with_context_values(ctx, base, rectangle, frame.local(kPassLocals + 0x10));
  }
  set_render_states(ctx, base,
                    {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}});
  set_texture(ctx, base, kMeshSampler, word(base, kMeshSampler5Texture));
  set_mesh_sampler(ctx, base, kMeshSampler, 0);
  platform::d3d::write_pixel_constant(base, device, 30, guest::load_f32(base, kC30X),
                                      guest::load_f32(base, kC30Y), guest::load_f32(base, ep::kK0),
                                      guest::load_f32(base, ep::kK0));
  const uint32_t list = frame.local(kPassLocals + 0x20);
  for (uint32_t i = 0; i < word(base, kMeshQueueCount); ++i) {
    ctx.r3 = sizeof(MeshDrawCommand);
    sub_8275A6E0(ctx, base);
    const uint32_t command = guest::r32(ctx.r3);
    ctx.r3 = 8;
    sub_8275A6E0(ctx, base);
    const uint32_t end = guest::r32(ctx.r3);
    // The frame's scratch ring is used up: no later entry gets memory either.
    if (command == 0 || end == 0) break;
    const uint32_t entry = kMeshQueue + sizeof(MeshQueueEntry) * i;
    const auto& queued = guest::at<MeshQueueEntry>(base, entry);
    auto& draw = guest::at<MeshDrawCommand>(base, command);
    draw.vtable = kMeshDrawVtable;
    draw.next = end;
    draw.mesh = queued.mesh;
    draw.word12 = 0;
    draw.owner = queued.owner;
    guest::copy_guest(base, command + offsetof(MeshDrawCommand, matrix), entry, 64);
    guest::store_u32(base, end, kListEndVtable);
    guest::store_u32(base, end + 4, 0);
    guest::store_u32(base, list, command);
    ctx.r3 = list;
    sub_8248EB08(ctx, base);
  }
  sub_8275AE18(ctx, base);
  resolve_with_clear_values(ctx, base, frame, 0, word(base, kMeshTexture));
  rebind_render_targets(ctx, base);
  set_sampler_filters(ctx, base, kMeshSampler, 1);
}

// Mixes the blurred T2 into the persistent texture P through S3. False when
// the device gave no vertex block (nothing drawn, P not written).
bool accumulate(PPCContext& ctx, uint8_t* base, const guest::Frame& frame) {
  const uint32_t device = rh::gpu_device(base);
  set_render_target(ctx, base, 0, word(base, kMeshQuarterSurface));
  set_depth_surface(ctx, base, 0);
  {
    ep::SavedClearRecord saved(base);
    const uint32_t rectangle = frame.local(kPassLocals + 0x30);
    aim_clear_record(base, rectangle, display_width(base) >> 2, display_height(base) >> 2);
    const auto& context = engine::render_context(base, engine::kRenderContext);
    ctx.r3 = device;
    ctx.r4 = 1;
    ctx.r5 = rectangle;
    ctx.r6 = 0xF;
    ctx.r7 = context.clear_colour;
    ctx.f1 = float{context.clear_depth};
    ctx.r9 = context.clear_stencil;
    sub_826F8610(ctx, base);
  }
  bind_shaders(ctx, base, word(base, kMixVertexShader), word(base, kMixPixelShader));
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}, {56, 0}});
  set_texture(ctx, base, 0, word(base, kMeshQuarter));
  set_mesh_sampler(ctx, base, 0, 1);
  set_texture(ctx, base, 1, word(base, kPersistentTexture));
  set_sampler_filters(ctx, base, 1, 1);
  rh::set_sampler_mip_filter(base, device, 1, 2);
  for (uint32_t offset : {0u, 4u}) {
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = 1;
    ctx.r5 = offset;
    ctx.r6 = 2;
    sub_8273C998(ctx, base);
  }
  platform::d3d::write_vertex_declaration(base, device, 0);
  if (!draw_screen_quad(ctx, base)) return false;
  resolve_with_clear_values(ctx, base, frame, 0, word(base, kPersistentTexture));
  rebind_render_targets(ctx, base);
  return true;
}

// Lays P over the whole display through the screen-quad routines, added
// with source alpha (blend preset 4).
void overlay_persistent(PPCContext& ctx, uint8_t* base, const guest::Frame& frame) {
  set_texture(ctx, base, 0, word(base, kPersistentTexture));
  ctx.r3 = kScreenQuad;
  sub_82746928(ctx, base);
  ctx.r3 = kScreenQuad;
  ctx.r4 = 4;
  ctx.r5 = 0xFFFFFFFF;
  sub_82746B28(ctx, base);
  const float a = guest::load_f32(base, ep::kK0), b = guest::load_f32(base, ep::kK1);
  const uint32_t quad = frame.local(kPassLocals + 0x40);
  const float corners[8] = {
      a, a, static_cast<float>(display_width(base)), static_cast<float>(display_height(base)), a, a,
      b, b};
  for (uint32_t i = 0; i < 8; ++i) guest::store_f32(base, quad + 4 * i, corners[i]);
  guest::store_u32(base, quad + 32, 0xFFFFFFFF);
  ctx.r3 = kScreenQuad;
  ctx.r4 = quad;
  sub_82746CC0(ctx, base);
  ctx.r3 = kScreenQuad;
  sub_82746AA8(ctx, base);
}

}  // namespace

// Queued-mesh blur overlay, run every frame after the sorted object draws;
// nothing at all while the mesh queue (0x83456248) is empty. Draws the
// queued meshes at half size, blurs them (mode 1) down to a quarter, mixes
// that into the persistent quarter texture 0x83984A40 (reset to the clear
// colour first while the current track slot asks for it) and lays the
// persistent texture over the frame. A refused vertex block ends the pass
// before the persistent texture is written.
PPC_FUNC_IMPL(__imp__sub_8253D7E0) {
  if (word(base, kMeshQueueCount) == 0) return;
  // Locals: the mesh clear's rectangle and colour, the command list word,
  // the quarter clear's rectangle, the overlay's quad record.
  guest::Frame frame(ctx, base, kPassLocals + 0x70);
  sub_8253D5B0(ctx, base);
  if (track_slot_resets(base)) sub_8253E498(ctx, base);
  draw_queued_meshes(ctx, base, frame);
  auto& settings = blur_settings(base);
  settings.mode = 1;
  guest::store_u32(base, kBlurFilterSettings + 4, word(base, kMeshBlurWidth));
  guest::store_u32(base, kBlurFilterSettings + 8, word(base, ep::kK1));
  run_filter_pass(ctx, base, sub_8253EFE8, word(base, kMeshTexture), word(base, kMeshQuarterHalf),
                  word(base, kMeshQuarterHalfSurf));
  run_filter_pass(ctx, base, sub_8253F238, word(base, kMeshQuarterHalf), word(base, kMeshQuarter),
                  word(base, kMeshQuarterSurface));
  if (!accumulate(ctx, base, frame)) return;
  overlay_persistent(ctx, base, frame);
}

// Blur-and-combine pass of request bit 0x8: r3 = source texture (0: a copy
// of the frame), r4 = how many more times the quarter image is blurred in
// place (none when 0 or below), r5 = record selector (0: 0x83456630, else
// 0x834565F0). Filters the source to half size into the surface A, blurs
// that horizontally to W/4 x H/2 and vertically to W/4 x H/4 with the
// record's mode (+48) and width (+52), then combines source and blur.
PPC_FUNC_IMPL(__imp__sub_82540818) {
  uint32_t source = guest::r32(ctx.r3);
  const int32_t repeats = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t record = guest::r32(ctx.r5) == 0 ? kBlurRecord : kBlurRecordAlternate;
  guest::Frame frame(ctx, base, kPassLocals);
  sub_82540508(ctx, base);
  if (source == 0) {
    source = word(base, kFullWord);
    resolve_with_clear_values(ctx, base, frame, 0, source);
  }
  set_render_target(ctx, base, 0, word(base, kHalfSurface));
  set_depth_surface(ctx, base, 0);
  clear_vertex_boolean_1(ctx, base);
  call_filter_draw(ctx, base, source, record, 0);
  const uint32_t half = word(base, kHalfWord);
  const uint32_t quarter_half = word(base, kQuarterHalfWord);
  const uint32_t quarter = word(base, kQuarterWord);
  const uint32_t quarter_surface = word(base, kQuarterSurface);
  resolve_with_clear_values(ctx, base, frame, 0, half);
  guest::store_u32(base, kBlurFilterSettings, word(base, record + 48));
  guest::store_u32(base, kBlurFilterSettings + 4, word(base, record + 52));
  run_filter_pass(ctx, base, sub_8253EFE8, half, quarter_half, word(base, kQuarterHalfSurface));
  run_filter_pass(ctx, base, sub_8253F238, quarter_half, quarter, quarter_surface);
  for (int32_t i = 0; i < repeats; ++i) {
    run_filter_pass(ctx, base, sub_8253EFE8, quarter, quarter, quarter_surface);
    run_filter_pass(ctx, base, sub_8253F238, quarter, quarter, quarter_surface);
  }
  combine(ctx, base, source);
}

// Streak-and-combine pass of request bit 0x10 (registers not read): copies
// the frame, filters it to half size with the record 0x83456430 and the
// mode word 0x834566CC (or takes the ready half-size texture 0x834563A4
// instead), draws the directional streaks of that into the quarter surface,
// and combines the frame copy with them.
PPC_FUNC_IMPL(__imp__sub_82540B28) {
  guest::Frame frame(ctx, base, kPassLocals);
  sub_82540508(ctx, base);
  const uint32_t full = word(base, kFullWord);
  resolve_with_clear_values(ctx, base, frame, 0, full);
  set_render_target(ctx, base, 0, word(base, kHalfSurface));
  uint32_t half = word(base, kStreakHalfSource);
  if (half == 0) {
    call_filter_draw(ctx, base, full, kStreakRecord, word(base, kStreakMode));
    half = word(base, kHalfWord);
    resolve_with_clear_values(ctx, base, frame, 0, half);
  }
  set_render_target(ctx, base, 0, word(base, kQuarterSurface));
  ctx.r3 = half;
  sub_825419C8(ctx, base);
  resolve_with_clear_values(ctx, base, frame, 0, word(base, kQuarterWord));
  rebind_render_targets(ctx, base);
  combine(ctx, base, full);
}

// Combine draw: r3 = the sharp texture (sampler 0); the blurred quarter
// image Q2 (word 0x83456470) goes on sampler 1, r4 is not read. One quad
// over the bound target, alpha-blended; the filters of both samplers are
// set to linear again after the draw. A refused reservation draws nothing.
PPC_FUNC_IMPL(__imp__sub_825413D8) {
  const uint32_t sharp = guest::r32(ctx.r3);
  bind_shaders(ctx, base, word(base, kVertexShader), word(base, kCombineShader));
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 0}, {56, 0}});
  bind_combine_sampler(ctx, base, 0, sharp);
  bind_combine_sampler(ctx, base, 1, word(base, kQuarterWord));
  platform::d3d::write_vertex_declaration(base, rh::gpu_device(base), word(base, kDeclaration));
  if (!draw_screen_quad(ctx, base)) return;
  set_sampler_filters(ctx, base, 0, 1);
  set_sampler_filters(ctx, base, 1, 1);
}
