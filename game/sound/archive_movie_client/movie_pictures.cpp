// The movie picture presentation: the per-frame movie service of the render
// root, the plane textures of the MovieFrameSet (two buffers of three planes:
// a full-size first plane, two half-size planes), the upload of each decoded
// picture, the screen quad the picture fills, its draw, the shaders built at
// start-up and the fatal stop when the textures cannot be made.
#include <fmt/format.h>

#include <algorithm>

#include "core/engine/render_context.h"
#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "sound/archive_movie_client/movie_client.h"
#include "velra_pch.h"

using namespace velra::game::movie_client;
namespace rh = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;
using guest::r32;

namespace {

constexpr uint32_t kFatalText = 0x823E6D60;
constexpr uint32_t kClearScale = 0x823E7CE0;
constexpr uint32_t kClearBias = 0x823E7CD0;
constexpr uint32_t kClearTargetAndDepth = 3;
constexpr uint32_t kPlaneFormat = 0x04900002;
constexpr uint32_t kQuadList = 13;
constexpr uint32_t kVertexStride = 20;

// Quad constants of the image.
constexpr uint32_t kWidthFactor = 0x82E71AB4;
constexpr uint32_t kDeviceScale = 0x820BD90C;
constexpr uint32_t kLowCoordinate = 0x823E9434;
constexpr uint32_t kHighCoordinate = 0x82063DE0;
constexpr uint32_t kScreenWidth = 0x834A3244;
constexpr uint32_t kScreenHeight = 0x834A324C;

// Draw state of the engine.
constexpr uint32_t kShaderStateCache = 0x83DC5D40;
constexpr uint32_t kBoundVertexShader = 0x83DC672C;

// Shader texts of the image: {text, length, profile}; one entry name.
struct ShaderText {
  uint32_t text, length, profile;
};
constexpr ShaderText kVertexText{0x823E69A8, 920, 0x823E6D44};
constexpr ShaderText kPixelText{0x823E6550, 1108, 0x823E6D54};
constexpr ShaderText kPixelKind2Text{0x823E58E0, 3182, 0x823E6D54};
constexpr uint32_t kEntryName = 0x823E6D4C;
constexpr uint32_t kNoErrorText = 0x822A7F9C;
// Buffer object methods.
constexpr uint32_t kBufferRelease = 2, kBufferPointer = 3;
// The compiler's answer when the platform has none.
constexpr uint32_t kNoCompiler = 0x80004001u;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }

// Signed division of the guest: a zero divisor (or INT_MIN / -1) gives 0.
int32_t divide(int32_t a, int32_t b) {
  if (b == 0 || (b == -1 && a == INT32_MIN)) return 0;
  return a / b;
}
int32_t wrap_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t scaled(int32_t value, float factor) {
  return guest::to_s32(static_cast<float>(value) * factor);
}

// Locks level 0 of a texture: its {row pitch, data address}, or {0, 0}.
struct Lock {
  uint32_t pitch = 0, data = 0;
};
Lock lock_level0(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t texture) {
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = record;
  ctx.r8 = 0;
  sub_826F60D0(ctx, base);
  return {guest::load_u32(base, record), guest::load_u32(base, record + 4)};
}
// Unlocks the texture after `bytes` from its data were written, handing the
// range (start and end rounded down to whole 4096-byte pages) on.
void unlock(PPCContext& ctx, uint8_t* base, uint32_t texture, const Lock& lock, uint32_t bytes) {
  ctx.r3 = texture;
  ctx.r4 = lock.data & ~4095u;
  ctx.r5 = (lock.data + bytes) & ~4095u;
  sub_826F4C28(ctx, base);
}

// Level-0 height of a texture in rows, 0 when it has none.
uint32_t texture_rows(PPCContext& ctx, uint8_t* base, uint32_t desc, uint32_t texture) {
  guest::store_u32(base, desc + 28, 0);
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = desc;
  sub_826F5BD0(ctx, base);
  return r32(ctx.r3) == 0 ? guest::load_u32(base, desc + 28) : 0;
}

// One plane texture of w x h through the platform's creation; 0 when none.
uint32_t create_plane(PPCContext& ctx, uint8_t* base, int32_t width, int32_t height) {
  ctx.r3 = guest::sign_extend(width);
  ctx.r4 = guest::sign_extend(height);
  ctx.r5 = 1;
  ctx.r6 = 1;
  ctx.r7 = 0;
  ctx.r8 = kPlaneFormat;
  ctx.r9 = 0;
  ctx.r10 = 3;
  sub_826F6B80(ctx, base);
  return r32(ctx.r3);
}

// A new texture is locked once and unlocked without being written.
void touch(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t texture) {
  const Lock lock = lock_level0(ctx, base, record, texture);
  unlock(ctx, base, texture, lock, 0);
}

// Copies `rows` rows of a plane into a texture: at most the texture's row
// pitch of each source row and at most the texture's rows, so that neither a
// wider source pitch nor a taller picture writes past the texture.
void upload_plane(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t texture,
                  uint32_t source, uint32_t source_pitch, int32_t rows) {
  if (texture == 0 || rows <= 0) return;
  const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(rows),
                                            texture_rows(ctx, base, scratch + 8, texture));
  const Lock lock = lock_level0(ctx, base, scratch, texture);
  if (lock.data == 0) return;
  const uint32_t row_bytes = std::min(source_pitch, lock.pitch);
  if (source_pitch == lock.pitch) {
    // Rows back to back on both sides: one copy moves the same bytes.
    ctx.r3 = lock.data;
    ctx.r4 = source;
    ctx.r5 = count * row_bytes;
    sub_829EFE60(ctx, base);
  } else {
    for (uint32_t r = 0; r < count; ++r) {
      ctx.r3 = lock.data + r * lock.pitch;
      ctx.r4 = source + r * source_pitch;
      ctx.r5 = row_bytes;
      sub_829EFE60(ctx, base);
    }
  }
  unlock(ctx, base, texture, lock, count * lock.pitch);
}

void set_texture(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                 uint32_t texture) {
  rh::set_sampler_texture(ctx, base, device, sampler, texture);
}

// Compiles one shader text; the compiled-code buffer object, or 0. A text
// that does not compile is written to the debug output and ends the
// program; a platform without a compiler gives 0 after a report, so that
// the game runs on without the movie shaders.
uint32_t compile(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, const ShaderText& s) {
  const uint32_t result = frame.local(0x60), errors = frame.local(0x64);
  guest::store_u32(base, result, 0);
  guest::store_u32(base, errors, 0);
  guest::set_stack_arg<uint32_t>(base, frame.sp(), 8, errors);
  guest::set_stack_arg<uint32_t>(base, frame.sp(), 9, 0);
  ctx.r3 = s.text;
  ctx.r4 = s.length;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = kEntryName;
  ctx.r8 = s.profile;
  ctx.r9 = 0;
  ctx.r10 = result;
  sub_82790210(ctx, base);
  const uint32_t status = r32(ctx.r3);
  if (s32(status) >= 0 && guest::load_u32(base, result) != 0) {
    return guest::load_u32(base, result);
  }
  if (status == kNoCompiler) {
    guest::log_cpu("no shader compiler: the movie shaders are not built");
    return 0;
  }
  const uint32_t error_buffer = guest::load_u32(base, errors);
  uint32_t text = kNoErrorText;
  if (error_buffer != 0) {
    guest::call_virtual(ctx, base, error_buffer, kBufferPointer);
    text = r32(ctx.r3);
  }
  ctx.r3 = text;
  sub_827848A8(ctx, base);
  ctx.r3 = 1;
  sub_829EFCA0(ctx, base);
  return 0;
}

// Makes one shader from a compiled buffer through `create` into `out` and
// releases the buffer.
void create_shader(PPCContext& ctx, uint8_t* base, uint32_t buffer, PPCFunc* create, uint32_t out) {
  guest::call_virtual(ctx, base, buffer, kBufferPointer);
  const uint32_t code = r32(ctx.r3);
  ctx.r3 = velra::game::engine::kRenderContext;
  ctx.r4 = code;
  ctx.r5 = out;
  create(ctx, base);
  guest::call_virtual(ctx, base, buffer, kBufferRelease);
}

}  // namespace

// The movie service of the render root, r3 = the client: while a player is
// open it keeps the audio track, steps the player and the library, takes a
// new picture into the next buffer (making the textures on the first, a
// failure of which stops the game), lays out its quad and gives it back,
// draws once the status is 2 or more, and keeps the per-frame query's answer.
PPC_FUNC_IMPL(__imp__sub_826B2600) {
  const uint32_t client = r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, client + kHandle);
  if (handle == 0) return;
  guest::Frame frame(ctx, base, 0xA0);
  select_audio_track(ctx, base, client);
  ctx.r3 = handle;
  sub_829C0EC0(ctx, base);
  sub_829A58F0(ctx, base);
  const uint32_t picture = client + kPicture;
  ctx.r3 = handle;
  ctx.r4 = picture;
  sub_829BCEC0(ctx, base);
  ctx.r3 = client;
  sub_826B27B0(ctx, base);

  if (guest::load_u32(base, picture + kPictureWord) != 0) {
    const uint32_t width = guest::load_u32(base, picture + kPictureWidth);
    const uint32_t height = guest::load_u32(base, picture + kPictureHeight);
    if (frame_set(base, kFrameSet).first_plane[0] == 0) {
      ctx.r3 = kFrameSet;
      ctx.r4 = width;
      ctx.r5 = height;
      sub_826B1568(ctx, base);
      if (s32(r32(ctx.r3)) < 0) {
        ctx.r3 = kFatalText;
        sub_826B2168(ctx, base);
        return;
      }
    }
    ctx.r3 = handle;
    ctx.r4 = picture;
    ctx.r5 = kFrameSet;
    sub_826B1798(ctx, base);
    ctx.r3 = kFrameSet;
    ctx.r4 = width;
    ctx.r5 = height;
    sub_826B1268(ctx, base);
    ctx.r3 = handle;
    sub_829BC668(ctx, base);
  }
  ctx.r3 = handle;
  sub_829BDDE0(ctx, base);
  if (s32(r32(ctx.r3)) >= 2) {
    ctx.r3 = kFrameSet;
    sub_826B19D8(ctx, base);
  }
  ctx.r3 = handle;
  ctx.r4 = frame.local(0x50);
  ctx.r5 = 1000;
  ctx.r6 = client + kQueryRecord;
  sub_829BE948(ctx, base);
  guest::store_u32(base, client + kQueryAnswer, r32(ctx.r3) == 1 ? 1 : 0);
}

// Makes the six plane textures of frame set r3 for pictures of r4 x r5 (the
// second and third planes half each way, rounded towards zero) and sets the
// current buffer to 0. r3 = 0, or a negative status when a texture could
// not be made: the third plane's own status, 0x8007000E for the first and
// second, so that every failure leads to the same stop.
PPC_FUNC_IMPL(__imp__sub_826B1568) {
  const uint32_t set = r32(ctx.r3);
  const int32_t width = s32(r32(ctx.r4)), height = s32(r32(ctx.r5));
  const int32_t half_width = width / 2, half_height = height / 2;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t lock_record = frame.local(0x50);
  auto& frames = frame_set(base, set);
  frames.current = 0;
  for (uint32_t b = 0; b < 2; ++b) {
    const uint32_t first = create_plane(ctx, base, width, height);
    frames.first_plane[b] = first;
    if (first == 0) {
      ctx.r3 = 0x8007000Eu;
      return;
    }
    touch(ctx, base, lock_record, first);
    const uint32_t second = create_plane(ctx, base, half_width, half_height);
    frames.second_plane[b] = second;
    if (second == 0) {
      ctx.r3 = 0x8007000Eu;
      return;
    }
    touch(ctx, base, lock_record, second);
    ctx.r3 = velra::game::engine::kRenderContext;
    ctx.r4 = guest::sign_extend(half_width);
    ctx.r5 = guest::sign_extend(half_height);
    ctx.r6 = 1;
    ctx.r7 = 1;
    ctx.r8 = kPlaneFormat;
    ctx.r9 = 0;
    ctx.r10 = set + offsetof(MovieFrameSet, third_plane) + 4 * b;
    sub_824B5A90(ctx, base);
    const uint32_t status = r32(ctx.r3);
    if (s32(status) < 0) {
      ctx.r3 = guest::sign_extend(s32(status));
      return;
    }
    touch(ctx, base, lock_record, frames.third_plane[b]);
  }
  ctx.r3 = 0;
}

// Releases the six plane textures of frame set r3 (nothing while the first
// is 0) and clears their words.
PPC_FUNC_IMPL(__imp__sub_826B1720) {
  auto& frames = frame_set(base, r32(ctx.r3));
  if (frames.first_plane[0] == 0) return;
  for (uint32_t b = 0; b < 2; ++b) {
    for (auto* plane : {&frames.first_plane[b], &frames.second_plane[b], &frames.third_plane[b]}) {
      const uint32_t texture = plane->get();
      if (texture == 0) continue;
      ctx.r3 = texture;
      sub_826F4DB0(ctx, base);
      *plane = 0;
    }
  }
}

// Uploads picture r4 of player r3 into the next buffer of frame set r5: the
// buffer switches, its kind word follows the picture kind (2), the player
// names the three planes and their pitches, and each plane is copied row by
// row into its locked texture (upload_plane bounds every row and the rows).
PPC_FUNC_IMPL(__imp__sub_826B1798) {
  const uint32_t picture = r32(ctx.r4), set = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0xA0);
  auto& frames = frame_set(base, set);
  const uint32_t buffer = frames.current == 0 ? 1 : 0;
  frames.current = buffer;
  frames.kind[buffer] = guest::load_u32(base, picture + kPictureKind) == 2 ? 1 : 0;
  const uint32_t width = guest::load_u32(base, picture + kPictureWidth);
  const int32_t height = s32(guest::load_u32(base, picture + kPictureHeight));
  const uint32_t planes = frame.local(0x50);
  guest::fill_guest(base, planes, 0, 24);
  ctx.r3 = guest::load_u32(base, picture + kPictureWord);
  ctx.r4 = width;
  ctx.r5 = guest::sign_extend(height);
  ctx.r6 = planes;
  sub_829BCD70(ctx, base);
  const uint32_t scratch = frame.local(0x70);
  const uint32_t textures[3] = {frames.first_plane[buffer], frames.second_plane[buffer],
                                frames.third_plane[buffer]};
  for (uint32_t p = 0; p < 3; ++p) {
    upload_plane(ctx, base, scratch, textures[p], guest::load_u32(base, planes + 4 * p),
                 guest::load_u32(base, planes + 12 + 4 * p), p == 0 ? height : height / 2);
  }
}

// Lays out the quad of frame set r3 for a picture of r4 x r5: the aspect
// mode's width (mode 2 scaled by the image's factor, mode 1 with 720 as 640
// and 960 as 853), the fit mode's size on the screen, the picture scale with
// the display word set, centred; corners in device coordinates.
PPC_FUNC_IMPL(__imp__sub_826B1268) {
  const uint32_t set = r32(ctx.r3);
  const int32_t w = s32(r32(ctx.r4)), h = s32(r32(ctx.r5));
  const float k = guest::load_f32(base, kWidthFactor);
  const auto& state = render_state(base);
  const int32_t screen_w = s32(guest::load_u32(base, kScreenWidth));
  const int32_t screen_h = s32(guest::load_u32(base, kScreenHeight));

  int32_t w1 = w, h1 = h;
  switch (state.aspect_mode.get()) {
    case 2: w1 = scaled(w, k); break;
    case 1: w1 = w == 720 ? 640 : w == 960 ? 853 : w; break;
    default: break;
  }
  int32_t w2 = w1, h2 = h1;
  switch (state.fit_mode.get()) {
    case 1:
      w2 = divide(wrap_mul(screen_h, w1), h1);
      h2 = screen_h;
      break;
    case 2:
      w2 = screen_w;
      h2 = divide(wrap_mul(screen_w, h1), w1);
      break;
    case 3:
      w2 = screen_w;
      h2 = screen_h;
      break;
    case 4:
      w2 = scaled(screen_w, k);
      h2 = screen_h;
      break;
    default: break;
  }
  int32_t w3 = w2, h3 = h2;
  if (guest::load_u32(base, kDisplayWord) != 0) {
    const float s = state.scale.get();
    w3 = scaled(w2, s);
    h3 = scaled(h2, s);
  }
  const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(screen_w) - w3) / 2;
  const int32_t y = static_cast<int32_t>(static_cast<uint32_t>(screen_h) - h3) / 2;

  const float c = guest::load_f32(base, kDeviceScale);
  const float z0 = guest::load_f32(base, kLowCoordinate);
  const float t1 = guest::load_f32(base, kHighCoordinate);
  const float cw = c * static_cast<float>(screen_w), ch = c * static_cast<float>(screen_h);
  auto to_x = [&](int32_t p) { return (static_cast<float>(p) - c - cw) / cw; };
  auto to_y = [&](int32_t p) { return (static_cast<float>(p) - c - ch) / ch; };
  const int32_t right = static_cast<int32_t>(static_cast<uint32_t>(x) + w3);
  const int32_t bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + h3);
  const float corners[4][4] = {{to_x(x), to_y(bottom), z0, z0},
                               {to_x(right), to_y(bottom), t1, z0},
                               {to_x(right), to_y(y), t1, t1},
                               {to_x(x), to_y(y), z0, t1}};
  auto& frames = frame_set(base, set);
  for (uint32_t v = 0; v < 4; ++v) {
    frames.quad[5 * v + 0] = corners[v][0];
    frames.quad[5 * v + 1] = corners[v][1];
    frames.quad[5 * v + 2] = z0;
    frames.quad[5 * v + 3] = corners[v][2];
    frames.quad[5 * v + 4] = corners[v][3];
  }
}

// Draws the current buffer of frame set r3: shaders (the second pixel
// shader for a picture of kind 2) and declaration, the three planes on
// samplers 0-2 with the filter word's filters (word 0: 0 on sampler 0, 1 on
// the half-size planes), the quad as one quad list from memory, then
// sampler 0 unbound.
PPC_FUNC_IMPL(__imp__sub_826B19D8) {
  const uint32_t set = r32(ctx.r3);
  const uint32_t device = guest::load_u32(base, kDeviceWord);
  const auto& state = render_state(base);
  const auto& frames = frame_set(base, set);
  const uint32_t buffer = frames.current & 1;
  const uint32_t vertex_shader = state.vertex_shader;
  if (guest::load_u32(base, kBoundVertexShader) != vertex_shader) {
    ctx.r3 = device;
    ctx.r4 = vertex_shader;
    sub_826FB018(ctx, base);
    guest::store_u32(base, kBoundVertexShader, vertex_shader);
  }
  ctx.r3 = kShaderStateCache;
  ctx.r4 = frames.kind[buffer] == 1 ? state.pixel_shader_kind2.get() : state.pixel_shader.get();
  sub_8273EEF0(ctx, base);
  d3d::write_vertex_declaration(base, device, state.vertex_declaration);

  const uint32_t planes[3] = {frames.first_plane[buffer], frames.second_plane[buffer],
                              frames.third_plane[buffer]};
  for (uint32_t s = 0; s < 3; ++s) set_texture(ctx, base, device, s, planes[s]);
  const uint32_t filter = state.filter;
  for (uint32_t s = 0; s < 3; ++s) {
    const uint32_t value = filter != 0 ? filter : (s == 0 ? 0 : 1);
    rh::set_sampler_mip_filter(base, device, s, value & 3);
    rh::set_sampler_filter(ctx, base, s, rh::kSamplerMinFilter, value);
    rh::set_sampler_filter(ctx, base, s, rh::kSamplerMagFilter, value);
  }
  ctx.r3 = device;
  ctx.r4 = kQuadList;
  ctx.r5 = 4;
  ctx.r6 = set;
  ctx.r7 = kVertexStride;
  sub_826FA310(ctx, base);
  set_texture(ctx, base, device, 0, 0);
}

// Builds the picture shaders (a vertex shader and two pixel shaders from the
// image's shader texts) and the vertex declaration of the quad {position:
// three floats, texture coordinate: two floats}. A text that does not
// compile ends the program with code 1 after its errors went to the debug
// output; without a compiler the shader words stay 0.
PPC_FUNC_IMPL(__imp__sub_826B0FA8) {
  guest::Frame frame(ctx, base, 0xA0);
  const ShaderText texts[3] = {kVertexText, kPixelText, kPixelKind2Text};
  const uint32_t outs[3] = {kRenderState + 8, kRenderState + 16, kRenderState + 20};
  PPCFunc* const creates[3] = {sub_824B5B00, sub_824B5B60, sub_824B5B60};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t buffer = compile(ctx, base, frame, texts[i]);
    if (buffer != 0) create_shader(ctx, base, buffer, creates[i], outs[i]);
  }
  const uint32_t elements = frame.local(0x70);
  rh::write_element(base, elements, 0, 0, rh::kTypeFloat3, rh::kUsagePosition, 0);
  rh::write_element(base, elements + 8, 0, 12, rh::kTypeFloat2, rh::kUsageTexcoord, 0);
  rh::write_end_marker(base, elements + 16);
  ctx.r3 = velra::game::engine::kRenderContext;
  ctx.r4 = elements;
  ctx.r5 = kRenderState + 12;
  sub_82410D68(ctx, base);
}

// The fatal stop of the movie service: r3 = format text, r4.. its values.
// The message is formatted and written to the error log, the screen is
// cleared to black once on the render context's targets, and the title
// ends (code 1) instead of clearing the screen for ever.
PPC_FUNC_IMPL(__imp__sub_826B2168) {
  const uint32_t sp = r32(ctx.r1);
  // The values go to their home slots of the caller's frame, where the
  // argument list of the formatter starts.
  const uint64_t values[7] = {ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
  for (uint32_t n = 0; n < 7; ++n) guest::set_stack_arg<uint64_t>(base, sp, n + 1, values[n]);
  const uint32_t format = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x260);
  const uint32_t message = frame.local(0x50);
  guest::store_u8(base, message, 0);
  ctx.r3 = message;
  ctx.r4 = format;
  ctx.r5 = guest::stack_arg_address(sp, 1);
  sub_82784838(ctx, base);
  const std::string text = guest::read_cstring(base, message, 0x1FF);
  velra::crt::log_error(fmt::format("fatal stop: {}", text));

  ctx.r3 = velra::game::engine::kRenderContext;
  sub_8273C720(ctx, base);
  // Black (0xFF000000) through the image's colour scale and bias, lanes
  // red, green, blue, alpha.
  const uint32_t colour = frame.local(0x250) & ~15u;
  const float lanes[4] = {0.0f, 0.0f, 0.0f, 255.0f};
  for (uint32_t i = 0; i < 4; ++i) {
    const float scaled_lane = lanes[i] * guest::load_f32(base, kClearScale + 4 * i);
    guest::store_f32(base, colour + 4 * i, scaled_lane + guest::load_f32(base, kClearBias + 4 * i));
  }
  ctx.r3 = guest::load_u32(base, kDeviceWord);
  ctx.r4 = kClearTargetAndDepth;
  ctx.r5 = 0;
  ctx.r6 = colour;
  ctx.f1 = guest::load_f32(base, kHighCoordinate);
  ctx.r8 = 0;
  sub_826F86D0(ctx, base);
  velra::crt::end_title(1, fmt::format("the movie service stopped: {}", text));
}
