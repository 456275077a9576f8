// 2D drawing layer: the list reset, the small state helpers of the draw pass
// (the fixed quad, the batch start, point filtering), and the frame's draw
// pass that draws every queued command layer by layer.
#include "core/engine/render_context.h"
#include "render/render_helpers/render_helpers.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

namespace d2 = velra::game::drawing_2d;
namespace engine = velra::game::engine;
namespace rh = velra::game::render_helpers;
using guest::r32;

constexpr uint32_t kFixedQuad = 0x83DC90C0;  // four 32-byte vertices
constexpr uint32_t kScreenTexture = 0x83984A5C;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// Resets the Draw2DList r3: every layer empty (its head link {0, 0}, its tail
// word at the head link), the link and command pointers at their bases.
PPC_FUNC_IMPL(__imp__sub_824DD890) {
  auto& list = d2::draw_list(base, r32(ctx.r3));
  const int32_t layers = list.layer_count;
  for (int32_t k = 0; k < layers; ++k) {
    const uint32_t head = list.heads + 8 * static_cast<uint32_t>(k);
    guest::store_u32(base, head, 0);
    guest::store_u32(base, head + 4, 0);
    guest::store_u32(base, list.tails + 4 * static_cast<uint32_t>(k), head);
  }
  list.next_node = list.pool.get();
  list.next_command = list.area.get();
}

// Fixed quad: f1..f4 = x, y, width, height. The four vertices at 0x83DC90C0
// {x, y, z, colour, u0, v0, u1, v1} at the 2D layer's screen offset, white,
// both coordinate pairs over the whole texture.
PPC_FUNC_IMPL(__imp__sub_824DCC00) {
  const float x0 = static_cast<float>(ctx.f1) + f32(base, d2::kScreenOffsetX);
  const float y0 = static_cast<float>(ctx.f2) + f32(base, d2::kScreenOffsetY);
  const float x1 = x0 + static_cast<float>(ctx.f3);
  const float y1 = y0 + static_cast<float>(ctx.f4);
  const float c0 = f32(base, d2::kZeroValue), c1 = f32(base, d2::kUnitValue);
  const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
  const float us[4] = {c0, c0, c1, c1}, vs[4] = {c0, c1, c1, c0};
  for (uint32_t v = 0; v < 4; ++v) {
    const uint32_t at = kFixedQuad + 32 * v;
    guest::store_f32(base, at, xs[v]);
    guest::store_f32(base, at + 4, ys[v]);
    guest::store_f32(base, at + 8, c0);
    guest::store_u32(base, at + 12, 0xFFFFFFFF);
    for (uint32_t pair = 0; pair < 2; ++pair) {
      guest::store_f32(base, at + 16 + 8 * pair, us[v]);
      guest::store_f32(base, at + 20 + 8 * pair, vs[v]);
    }
  }
}

// Begin a batch: r3 = draw state, r4 = item kind, r5 = batch mode. Item kinds
// 6 and 10 bind the screen texture to sampler 2 first.
PPC_FUNC_IMPL(__imp__sub_824DE5C0) {
  const uint32_t state = r32(ctx.r3), kind = r32(ctx.r4), mode = r32(ctx.r5);
  if (kind == 6 || kind == 10)
    rh::set_sampler_texture(ctx, base, rh::gpu_device(base), 2,
                            guest::load_u32(base, kScreenTexture));
  ctx.r3 = state;
  ctx.r4 = mode;
  sub_827476A8(ctx, base);
}

// Point filtering on sampler 0 of render context r3 (minification filter 1),
// under the sampler change rule: nothing is set when the tracked change list
// is full.
PPC_FUNC_IMPL(__imp__sub_824DE638) {
  auto& context = engine::render_context(base, r32(ctx.r3));
  if (!engine::record_sampler_change(context, 0, 6)) return;
  ctx.r3 = context.device;
  ctx.r4 = 0;
  ctx.r5 = 1;
  sub_827025B8(ctx, base);
}

namespace {

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kBounds = 0x833EE6C8;  // {x, y, width, height}
constexpr uint32_t kDepthFlag = 0x82BF6E8C;
constexpr uint32_t kRestoreDepth = 0x8340F048;
constexpr uint32_t kDepthSurface = 0x8340F350;
constexpr uint32_t kDeferredFirstPassLayers = 9;

void render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  sub_8273C920(ctx, base);
}

void end_batch(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = mode;
  sub_827477E8(ctx, base);
}

void begin_batch(PPCContext& ctx, uint8_t* base, int32_t item_kind, uint32_t mode) {
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = static_cast<uint32_t>(item_kind);
  ctx.r5 = mode;
  sub_824DE5C0(ctx, base);
}

void blend_preset(PPCContext& ctx, uint8_t* base, uint32_t preset, uint32_t parameter) {
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = preset;
  ctx.r5 = parameter;
  sub_82746B28(ctx, base);
}

void unbind_sampler0(PPCContext& ctx, uint8_t* base) {
  rh::set_sampler_texture(ctx, base, rh::gpu_device(base), 0, 0);
}

void defer(PPCContext& ctx, uint8_t* base, uint32_t command, uint32_t layer) {
  ctx.r3 = d2::kSecondDrawList;
  ctx.r4 = command;
  ctx.r5 = layer;
  ctx.r6 = 0;
  sub_824DD900(ctx, base);
}

// First link of layer `layer` of a list (its head node's next word).
uint32_t first_link(uint8_t* base, const d2::Draw2DList& list, int32_t layer) {
  return guest::load_u32(base, list.heads + 8 * static_cast<uint32_t>(layer));
}

// Kind 6: the screen quad in the local quad with its own blend preset,
// texture coordinates by its UV mode and linear filtering on request.
void draw_screen_quad(PPCContext& ctx, uint8_t* base, uint32_t c, uint32_t quad) {
  const auto& command = guest::at<d2::Draw2DScreenQuadCommand>(base, c);
  blend_preset(ctx, base, command.blend_preset, command.colour);
  const bool linear = command.filter != 0;
  if (linear) {
    ctx.r3 = kRenderContext;
    sub_824DE698(ctx, base);
  }
  const float c0 = f32(base, d2::kZeroValue), c1 = f32(base, d2::kUnitValue);
  const float x0 = command.x + f32(base, d2::kScreenOffsetX);
  const float y0 = command.y + f32(base, d2::kScreenOffsetY);
  const float x1 = x0 + command.width, y1 = y0 + command.height;
  const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
  float us[4] = {c0, c0, c1, c1}, vs[4] = {c0, c1, c1, c0};
  if (command.uv_mode == 1) {
    const float w =
        static_cast<float>(static_cast<int32_t>(guest::load_u32(base, d2::kDisplayWidth)));
    const float h =
        static_cast<float>(static_cast<int32_t>(guest::load_u32(base, d2::kDisplayHeight)));
    for (int i = 0; i < 4; ++i) us[i] = xs[i] / w, vs[i] = ys[i] / h;
  } else if (command.uv_mode > 2) {
    const auto texel = [](uint16_t value) {
      return static_cast<float>(static_cast<int16_t>(value));
    };
    const float l = texel(command.texel_left), t = texel(command.texel_top);
    const float r = texel(command.texel_right), b = texel(command.texel_bottom);
    const float mu[4] = {l, l, r, r}, mv[4] = {t, b, b, t};
    for (int i = 0; i < 4; ++i) us[i] = mu[i], vs[i] = mv[i];
  }
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t at = quad + 24 * i;
    guest::store_f32(base, at + 0, xs[i]);
    guest::store_f32(base, at + 4, ys[i]);
    guest::store_u32(base, at + 12, command.colour);
    guest::store_f32(base, at + 16, us[i]);
    guest::store_f32(base, at + 20, vs[i]);
  }
  if (command.uv_mode == 2) {
    ctx.r3 = quad;
    ctx.r4 = 0;
    ctx.r5 = command.texture;
    ctx.r6 = guest::load_u32(base, c + 0x34);
    ctx.r7 = guest::load_u32(base, c + 0x38);
    ctx.r8 = command.uv_mode_a;
    ctx.r9 = command.uv_mode_b;
    sub_824E62E8(ctx, base);
  }
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = quad;
  ctx.r5 = c + 0x2C;
  ctx.r6 = (command.flags >> 3) & 1;
  sub_82747430(ctx, base);
  if (linear) {
    ctx.r3 = kRenderContext;
    sub_824DE638(ctx, base);
  }
}

// Kind 4: the fixed quad over the command's rectangle, its coordinates from
// a sprite frame and / or the second texture, in the command's colour.
void draw_fixed_quad(PPCContext& ctx, uint8_t* base, uint32_t c) {
  ctx.f1 = f32(base, c + 4);
  ctx.f2 = f32(base, c + 8);
  ctx.f3 = f32(base, c + 12);
  ctx.f4 = f32(base, c + 16);
  sub_824DCC00(ctx, base);
  if (const uint32_t frame = guest::load_u32(base, c + 0x20); frame != 0xFFFFFFFF) {
    const uint32_t table = guest::load_u32(base, d2::kSpriteBanks + 4 * (frame >> 16));
    ctx.r3 = kFixedQuad;
    ctx.r5 = table + 12 * (frame & 0xFFFF);
    ctx.r6 = 0;
    ctx.r7 = 0;
    sub_824E61A0(ctx, base);
  }
  if (guest::load_u32(base, c + 0x30) == 2) {
    ctx.r3 = kFixedQuad;
    ctx.r4 = 1;
    ctx.r5 = guest::load_u32(base, c + 0x18);
    ctx.r6 = guest::load_u32(base, c + 0x28);
    ctx.r7 = guest::load_u32(base, c + 0x2C);
    ctx.r8 = 0;
    ctx.r9 = 0;
    sub_824E61E8(ctx, base);
  }
  const uint32_t colour = guest::load_u32(base, c + 0x24);
  for (uint32_t v = 0; v < 4; ++v) guest::store_u32(base, kFixedQuad + 32 * v + 12, colour);
  ctx.r4 = guest::load_u32(base, c + 0x1C);
  ctx.r5 = guest::load_u32(base, c + 0x18);
  ctx.r6 = guest::load_u32(base, c + 0x14);
  ctx.r7 = guest::load_u32(base, c + 0x34);
  ctx.r8 = guest::load_u32(base, c + 0x38);
  sub_824E15D8(ctx, base);
}

// One pass over the deferred list's layers [first, end): per layer the blend
// preset of its first command, one batch of mode 1, every command drawn.
void draw_deferred(PPCContext& ctx, uint8_t* base, int32_t first, int32_t end,
                   uint32_t parameter_offset, bool glyphs, uint32_t scratch) {
  const auto& list = d2::draw_list(base, d2::kSecondDrawList);
  for (int32_t layer = first; layer < end; ++layer) {
    uint32_t link = first_link(base, list, layer);
    if (link == 0) continue;
    const uint32_t head = guest::load_u32(base, link + 4);
    const int32_t item_kind = static_cast<int32_t>(guest::load_u32(base, head + 0x14));
    blend_preset(ctx, base, static_cast<uint32_t>(item_kind),
                 guest::load_u32(base, head + parameter_offset));
    begin_batch(ctx, base, item_kind, 1);
    for (; link != 0; link = guest::load_u32(base, link)) {
      ctx.r3 = kRenderContext;
      ctx.r4 = scratch;
      ctx.r5 = guest::load_u32(base, link + 4);
      ctx.r6 = 1;
      ctx.r7 = 1;
      if (glyphs)
        sub_824E2250(ctx, base);
      else
        sub_824E5F90(ctx, base);
    }
    if (item_kind != -1) end_batch(ctx, base, 1);
  }
}

}  // namespace

// Draws the 2D lists of the frame. The main list's layers go from the top
// one down to layer 0 (layer 0 in front), each in submission order. Runs of
// batchable commands (kinds 16 and up) of one kind, item kind and render
// state share one batch; glyph commands of kinds 18 and 17 (the latter when
// its page word is 9 or 10) are only linked into the deferred list and drawn
// right after their layer, pages 0-8 first and 9 on in a second pass. The
// draw callbacks registered for a layer run after it.
PPC_FUNC_IMPL(__imp__sub_824DD9A8) {
  guest::Frame frame(ctx, base, 0x140);
  const uint32_t quad = frame.local(0x50);     // four 24-byte vertices
  const uint32_t scratch = frame.local(0xB0);  // four 24-byte vertices
  const uint32_t rect_area = frame.local(0x110);
  const float c0 = f32(base, d2::kZeroValue);

  ctx.r3 = d2::kRender2DState;
  sub_82746E40(ctx, base);
  render_state(ctx, base, 44, 1);
  guest::store_u32(base, d2::kItemQuadExtra, 0x72727272);
  for (uint32_t v = 0; v < 4; ++v) guest::store_f32(base, quad + 24 * v + 8, c0);
  sub_824DEF28(ctx, base);
  const float bw = f32(base, kBounds + 8), bh = f32(base, kBounds + 12);
  if (bw > c0 && bh > c0) {
    ctx.f1 = f32(base, kBounds);
    ctx.f2 = f32(base, kBounds + 4);
    ctx.f3 = bw;
    ctx.f4 = bh;
    sub_82747F18(ctx, base);
  }

  uint32_t mode = 1;
  const int32_t layers = d2::draw_list(base, d2::kUiDrawList).layer_count;
  for (int32_t layer = layers - 1; layer >= 0; --layer) {
    ctx.r3 = d2::kSecondDrawList;
    sub_824DD890(ctx, base);
    int32_t open_kind = -1;
    uint32_t previous = 0;
    bool previous_batchable = false;
    const auto& list = d2::draw_list(base, d2::kUiDrawList);
    for (uint32_t link = first_link(base, list, layer); link != 0;
         link = guest::load_u32(base, link)) {
      const uint32_t c = guest::load_u32(base, link + 4);
      const uint32_t word = guest::load_u32(base, c);
      const uint32_t kind = word >> 24, previous_kind = previous >> 24;
      const bool batchable = (kind & 0x10) != 0;
      const int32_t item_kind = static_cast<int32_t>(guest::load_u32(base, c + 0x14));
      const bool state_change =
          ((word ^ previous) & d2::kHeaderBit18) != 0 || (previous & d2::kHeaderBit17) != 0;
      if (state_change || item_kind != open_kind || kind != previous_kind || !batchable) {
        if (previous_batchable && open_kind != -1) end_batch(ctx, base, mode);
        mode = (item_kind == 6 || item_kind == 10) ? 5 : item_kind == 3 ? 2 : 1;
        if (state_change || !batchable) {
          const uint32_t depth = (word & d2::kHeaderBit18) != 0 ? 1 : 0;
          const uint32_t blend = (word & d2::kHeaderBit17) != 0 ? 1 : 0;
          render_state(ctx, base, 40, depth);
          render_state(ctx, base, 48, blend);
          render_state(ctx, base, 44, 1);
          render_state(ctx, base, 96, blend);
        }
        if (batchable) begin_batch(ctx, base, item_kind, mode);
      }

      int32_t next_open = -1;
      switch (kind) {
        case 1:
          if (previous_kind != 1) {
            render_state(ctx, base, 72, 6);
            render_state(ctx, base, 76, 7);
            unbind_sampler0(ctx, base);
          }
          ctx.r3 = kRenderContext;
          ctx.r5 = c;
          ctx.f1 = c0;
          sub_824E1CE8(ctx, base);
          break;
        case 5:
          if (previous_kind != 5) {
            render_state(ctx, base, 72, 6);
            render_state(ctx, base, 76, 7);
            unbind_sampler0(ctx, base);
          }
          ctx.r3 = kRenderContext;
          ctx.r5 = c;
          ctx.f1 = c0;
          sub_824E1AB0(ctx, base);
          next_open = open_kind;
          break;
        case 7:
        case 8:
          if (previous_kind != kind) {
            blend_preset(ctx, base, static_cast<uint32_t>(item_kind),
                         guest::load_u32(base, c + 0x18));
            unbind_sampler0(ctx, base);
          }
          ctx.r3 = kRenderContext;
          ctx.r5 = rect_area;
          ctx.r6 = c;
          sub_824E18C8(ctx, base);
          next_open = open_kind;
          break;
        case 4: draw_fixed_quad(ctx, base, c); break;
        case 6: draw_screen_quad(ctx, base, c, quad); break;
        case 3:
          ctx.r3 = guest::load_u32(base, c + 8);
          guest::call_indirect(ctx, base, guest::load_u32(base, c + 4));
          ctx.r3 = d2::kRender2DState;
          sub_82746E40(ctx, base);
          break;
        case 9:
          for (uint32_t v = 0; v < 4; ++v) guest::store_u32(base, scratch + 24 * v + 8, 0);
          ctx.r3 = kRenderContext;
          ctx.r4 = scratch;
          ctx.r5 = c;
          ctx.r6 = mode;
          sub_824E1F88(ctx, base);
          break;
        case 18:
          defer(ctx, base, c, guest::load_u32(base, c + 0x18) & 0xFF);
          next_open = item_kind;
          break;
        case 17:
        case 16: {
          const uint32_t page = guest::load_u32(base, c + 0x1C);
          next_open = item_kind;
          if (kind == 17 && (page == 9 || page == 10)) {
            defer(ctx, base, c, page);
            break;
          }
          ctx.r3 = kRenderContext;
          ctx.r4 = scratch;
          ctx.r5 = c;
          ctx.r6 = mode;
          ctx.r7 = mode;
          if (item_kind == 6 || item_kind == 10)
            sub_824E5BC8(ctx, base);
          else if (item_kind == 3)
            sub_824E5DA8(ctx, base);
          else
            sub_824E5F90(ctx, base);
          break;
        }
        default: break;
      }
      open_kind = next_open;
      previous = word;
      previous_batchable = batchable;
    }
    if (previous_batchable && open_kind != -1) end_batch(ctx, base, mode);
    render_state(ctx, base, 40, 0);
    render_state(ctx, base, 48, 0);
    render_state(ctx, base, 96, 0);

    const int32_t deferred_layers = d2::draw_list(base, d2::kSecondDrawList).layer_count;
    draw_deferred(ctx, base, 0, std::min<int32_t>(deferred_layers, kDeferredFirstPassLayers), 0x20,
                  true, scratch);
    if (deferred_layers >= 10)
      draw_deferred(ctx, base, kDeferredFirstPassLayers, deferred_layers, 0x28, false, scratch);

    for (int i = 0; i < d2::kDeferredCallCount; ++i) {
      const uint32_t entry = d2::kDeferredCalls + 12 * static_cast<uint32_t>(i);
      const uint32_t function = guest::load_u32(base, entry);
      if (function == 0 || static_cast<int32_t>(guest::load_u32(base, entry + 8)) != layer)
        continue;
      ctx.r3 = guest::load_u32(base, entry + 4);
      guest::call_indirect(ctx, base, function);
      ctx.r3 = d2::kRender2DState;
      sub_82746AA8(ctx, base);
      ctx.r3 = kRenderContext;
      ctx.r4 = 2;
      sub_8273C790(ctx, base);
      ctx.r3 = kRenderContext;
      ctx.r4 = 1;
      sub_8273C790(ctx, base);
      sub_824DEE90(ctx, base);
    }
  }

  if (guest::load_u32(base, kDepthFlag) != 0) {
    ctx.r3 = rh::gpu_device(base);
    ctx.r4 = guest::load_u32(base, kRestoreDepth);
    sub_82703768(ctx, base);
    if (const uint32_t surface = guest::load_u32(base, kDepthSurface); surface != 0) {
      ctx.r3 = surface;
      sub_826F4DB0(ctx, base);
    }
    guest::store_u32(base, kDepthSurface, 0);
  }
  sub_824DEEE0(ctx, base);
}
