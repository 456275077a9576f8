// Model preview: one 3D model drawn at once on a menu page, turning under a
// camera of its own that orbits it.
//
// The preview records (`ModelPreviewRecord`, 16 x 680 bytes at 0x834237A8)
// are filled by the item and shop screens; this drawing changes only record
// 0's animation counter (+8, up to 30 while its animate flag +12 is set) and
// the animated values +20/+28/+40 that it rewrites on every draw. The
// preview's camera goes into camera slots 0 to 2 and the scene camera is put
// back into slots 0 and 1 when the model has been drawn and flushed.
#include "core/engine/shader_state.h"
#include "core/render_root/render_root.h"

using namespace velra::game;

namespace {

constexpr uint32_t kPreviewRecords = 0x834237A8;
constexpr uint32_t kPreviewRecordCount = 16;
constexpr uint32_t kEmptyModel = 0xFFFF;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kSpecialMaterial = 0x83984110;
constexpr uint32_t kSpecialMaterialLevel = 0x82C330E4;

// Image constants of the preview.
constexpr uint32_t kOffsetC1 = 0x823EBBA8;
constexpr uint32_t kYawScale = 0x823EB8F8;
constexpr uint32_t kAngleScale = 0x823EBAC8;
constexpr uint32_t kAspectNormal = 0x82E71AB4;
constexpr uint32_t kAspectOther = 0x823EBBCC;
constexpr uint32_t kAspectFactor = 0x823EBE58;
constexpr uint32_t kNearPlane = 0x8228BBA8;
constexpr uint32_t kFarPlane = 0x821CE7D4;

struct ModelPreviewRecord {
  be<uint32_t> model;   // +0: 0xFFFF = empty; low 16 bits = asset id
  be<int32_t> yaw;      // +4
  be<int32_t> counter;  // +8: animation time in frames
  be<int32_t> animate;  // +12
  uint8_t pad16[4];
  be<float> value;       // +20: animated value of most models
  be<float> value_base;  // +24
  be<float> value_alt;   // +28: animated value of models 706..755
  uint8_t pad32[4];
  be<float> value_rate;  // +36
  be<float> angle;       // +40
  be<float> angle_base;  // +44
  be<float> angle_rate;  // +48
  uint8_t rest[680 - 52];
};
static_assert(sizeof(ModelPreviewRecord) == 680);
static_assert(offsetof(ModelPreviewRecord, value) == 20 &&
              offsetof(ModelPreviewRecord, angle_rate) == 48);

// Orbit, pitch and projection of a group of models.
struct PreviewViewParams {
  be<float> centre[4];  // +0
  be<float> distance;   // +16
  be<float> pitch;      // +20: radians
  be<float> fov;        // +24
  uint8_t pad28[4];
};
static_assert(sizeof(PreviewViewParams) == 32);

ModelPreviewRecord& preview(uint8_t* base, uint32_t index) {
  return guest::at<ModelPreviewRecord>(base, kPreviewRecords + 680 * index);
}

uint32_t view_params_of(uint32_t model) {
  if (model >= 696 && model <= 704) return 0x82BF5D50;
  return model < 312 ? 0x82BF5D10 : 0x82BF5D30;
}
uint32_t camera_record_of(uint32_t model) {
  return model >= 696 && model <= 705 ? 0x82B9BB50 : 0x82B9B9F0;
}

using Matrix = float[4][4];

void load_matrix(uint8_t* base, uint32_t address, Matrix& m) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = guest::load_f32(base, address + 16 * r + 4 * c);
  }
}

void set_vector(PPCContext& ctx, int reg, const float (&v)[4]) {
  for (int lane = 0; lane < 4; ++lane) guest::v128_set_element(ctx.v[reg], lane, v[lane]);
}

// The identity, from the image's unit and zero values.
void store_identity(uint8_t* base, uint32_t out) {
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t c = 0; c < 4; ++c) {
      guest::store_u32(base, out + 16 * r + 4 * c,
                       guest::load_u32(base, r == c ? kConstOne : kConstZero));
    }
  }
}

void publish(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t matrix) {
  engine::pass_matrix(ctx, base, engine::load_mat4(base, matrix), 2);
  ctx.r3 = kCameraSlots;
  ctx.r4 = slot;
  sub_82740E08(ctx, base);
}

// The eye of the orbit: the offset (c0, distance, c0) turned by the pitch,
// then by the yaw, around the orbit centre.
void orbit_eye(PPCContext& ctx, uint8_t* base, uint32_t params, int32_t yaw_word, uint32_t ry,
               uint32_t rx, float (&eye)[4]) {
  const auto& p = guest::at<PreviewViewParams>(base, params);
  const float c0 = guest::load_f32(base, kConstZero);
  ctx.r3 = ry;
  ctx.f1 = guest::load_f32(base, kYawScale) * static_cast<float>(-yaw_word);
  sub_82417A58(ctx, base);
  ctx.r3 = rx;
  ctx.f1 = p.pitch.get();
  sub_82417988(ctx, base);
  Matrix mx, my, r;
  load_matrix(base, rx, mx);
  load_matrix(base, ry, my);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r[i][j] =
          mx[i][0] * my[0][j] + mx[i][1] * my[1][j] + mx[i][2] * my[2][j] + mx[i][3] * my[3][j];
    }
  }
  const float offset[3] = {c0, p.distance.get(), c0};
  for (int j = 0; j < 4; ++j) {
    const float turned = offset[0] * r[0][j] + offset[1] * r[1][j] + offset[2] * r[2][j] + r[3][j];
    eye[j] = p.centre[j].get() + turned;
  }
}

}  // namespace

// Draw: r3 = record index, f1 = preview width, f2 = preview height. An index
// of 16 or more or an empty record draws nothing and touches no camera slot.
PPC_FUNC_IMPL(__imp__sub_82506DC8) {
  const uint32_t index = r32(ctx.r3);
  if (index >= kPreviewRecordCount) return;
  ModelPreviewRecord& rec = preview(base, index);
  const uint32_t model = rec.model;
  if (model == kEmptyModel) return;
  const float width = static_cast<float>(ctx.f1);
  const float height = static_cast<float>(ctx.f2);

  guest::Frame frame(ctx, base, 0x1C0);
  const uint32_t ry = frame.local(0x70), rx = frame.local(0xB0);
  const uint32_t view = frame.local(0xF0), projection = frame.local(0x130);
  const uint32_t identity = frame.local(0x170);

  const uint32_t params = view_params_of(model);
  const auto& p = guest::at<PreviewViewParams>(base, params);
  float eye[4];
  orbit_eye(ctx, base, params, rec.yaw, ry, rx, eye);

  const bool normal_display = guest::load_u32(base, kRenderContext + 1200) == 0 &&
                              guest::load_u32(base, kRenderContext + 1204) == 0;
  float aspect = guest::load_f32(base, normal_display ? kAspectNormal : kAspectOther) / height;
  aspect = aspect * width;
  aspect = aspect * guest::load_f32(base, kAspectFactor);

  float centre[4];
  for (int i = 0; i < 4; ++i) centre[i] = p.centre[i].get();
  ctx.r3 = view;
  set_vector(ctx, 1, eye);
  set_vector(ctx, 2, centre);
  ctx.f1 = guest::load_f32(base, kConstZero);
  sub_824199B0(ctx, base);
  ctx.r3 = projection;
  ctx.f1 = p.fov.get();
  ctx.f2 = aspect;
  ctx.f3 = guest::load_f32(base, kNearPlane);
  ctx.f4 = guest::load_f32(base, kFarPlane);
  sub_82419DF0(ctx, base);

  ctx.r3 = kRenderContext;
  sub_8273CA00(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273CA68(ctx, base);

  store_identity(base, identity);
  publish(ctx, base, 2, identity);
  publish(ctx, base, 0, view);
  publish(ctx, base, 1, projection);

  ctx.r3 = index;
  sub_82506C60(ctx, base);

  ctx.r3 = model & 0xFFFF;
  ctx.r4 = 255;
  ctx.r5 = model;
  sub_8266F6A8(ctx, base);
  const auto slot = static_cast<int32_t>(r32(ctx.r3));
  bool special = false;
  if (slot != -1) {
    ctx.r3 = camera_record_of(model);
    ctx.r4 = 0;
    sub_82545A68(ctx, base);
    ctx.r3 = model & 0xFFFF;
    sub_8253D070(ctx, base);
    special = r32(ctx.r3) != 0;
    if (special) {
      guest::store_u32(base, kSpecialMaterial, 1);
      guest::store_u32(base, kSpecialMaterialLevel, 255);
    }
    // The identity by value after three words: its first 40 bytes in r6 to
    // r10, the last 24 in the parameter area at r1 + 88.
    engine::pass_matrix(ctx, base, engine::load_mat4(base, identity), 3);
    ctx.r3 = 3;
    ctx.r4 = static_cast<uint32_t>(slot);
    ctx.r5 = 255;
    sub_8248FB60(ctx, base);
  }

  sort_and_dispatch_render_queue(ctx, base, view);
  if (special) guest::store_u32(base, kSpecialMaterial, 0);
  ctx.r3 = kRenderQueue;
  sub_82757028(ctx, base);
  sub_8275AE18(ctx, base);

  if (index == 0 && rec.animate.get() != 0) {
    const int32_t next = rec.counter.get() + 1;
    rec.counter = next > 30 ? 30 : next;
  }

  publish(ctx, base, 0, kSceneViewMatrix);
  publish(ctx, base, 1, kSceneProjectionMatrix);
}

// Animated transform of a preview: r3 = record index (16 or more: nothing).
// The angle and the value move linearly with the counter; the current matrix
// 0x834C1230 is turned by the angle and the yaw and then multiplied by the
// preview's fixed offset matrix.
PPC_FUNC_IMPL(__imp__sub_82506C60) {
  const uint32_t index = r32(ctx.r3);
  if (index >= kPreviewRecordCount) return;
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t offset_matrix = frame.local(0x60);
  ModelPreviewRecord& rec = preview(base, index);
  const float t = static_cast<float>(rec.counter.get());
  const float k_ang = guest::load_f32(base, kAngleScale);

  const float angle = guest::fma(rec.angle_rate.get(), t, rec.angle_base.get());
  rec.angle = angle;
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = sign_extend(guest::to_s32(angle * k_ang));
  sub_8262C4E0(ctx, base);
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = sign_extend(guest::to_s32(static_cast<float>(rec.yaw.get()) * k_ang));
  sub_8262C540(ctx, base);

  const float value = guest::fma(rec.value_rate.get(), t, rec.value_base.get());
  const uint32_t model = rec.model;
  if (model >= 706 && model <= 755) {
    rec.value_alt = value;
  } else {
    rec.value = value;
  }

  const float c0 = guest::load_f32(base, kConstZero);
  ctx.r3 = offset_matrix;
  ctx.f1 = c0;
  ctx.f2 = guest::load_f32(base, kOffsetC1);
  ctx.f3 = c0;
  sub_8278E0F8(ctx, base);
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = offset_matrix;
  ctx.r5 = kCurrentMatrix;
  sub_8278DBE0(ctx, base);
}
