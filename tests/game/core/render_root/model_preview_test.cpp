// Model preview drawing: its orbit camera, the model's draw and flush, the
// animated transform and the restore of the scene camera.
#include <cmath>
#include <numbers>

#include "core/main_loop/main_loop_test.h"
#include "core/render_root/render_root.h"
#include "render/frame_services/scratch_allocator.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using namespace velra::game;

constexpr uint32_t kRecords = 0x834237A8;
constexpr uint32_t kSlots = 0x83DC7260;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kLightSetLow = 0x82B9B9F0, kLightSetHigh = 0x82B9BB50;
constexpr uint32_t kAppliedLightSet = 0x83C21B30;

class ModelPreviewTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    place_scalar_sine_cosine(base);
    put_u32(kContextDevice, 0x83E00000);
    put_u32(kGpuDevicePointer.address, 0x83E00000);
    put_f32(kConstOne, 1.0f);
    put_f32(0x823EBBA8, 0.25f);           // c1: the offset of the fixed matrix
    put_f32(0x823EB8F8, kPi / 32768.0f);  // K_yaw
    put_f32(0x823EBAC8, 100.0f);          // K_ang
    put_f32(0x82E71AB4, 1.0f);            // aspect constant of the normal display
    put_f32(0x823EBBCC, 2.0f);
    put_f32(0x823EBE58, 1.0f);
    put_f32(0x8228BBA8, 0.1f);   // near
    put_f32(0x821CE7D4, 50.0f);  // far
    put_f32(0x820021E4, 1.0f);   // w of the translation
    put_f32(0x820BD90C, 0.5f);   // half the field of view
    // Three parameter blocks told apart by their field of view.
    const uint32_t blocks[3] = {0x82BF5D10, 0x82BF5D30, 0x82BF5D50};
    for (int i = 0; i < 3; ++i) {
      put_f32(blocks[i] + 4, 1.0f);  // centre (0, 1, 0, 1)
      put_f32(blocks[i] + 12, 1.0f);
      put_f32(blocks[i] + 16, 2.0f);     // distance
      put_f32(blocks[i] + 20, kPi / 2);  // pitch
      put_f32(blocks[i] + 24, 0.1f * static_cast<float>(2 * i + 1));
    }
    for (uint32_t i = 0; i < 16; ++i) put_u32(kRecords + 680 * i, 0xFFFF);
    // The scene camera that the preview puts back.
    for (uint32_t i = 0; i < 16; ++i) {
      put_f32(kSceneViewMatrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
      put_f32(kSceneProjectionMatrix + 4 * i, i % 5 == 0 ? 2.0f : 0.0f);
    }
  }
  // Asset slot 3 holds a one-mesh item model. The item executor draws it on
  // its own (no character) with bone 0 of character slot 3: the mesh's draw
  // is recorded at its first virtual call (r3 = the mesh draw command) with
  // the world matrix it carries.
  void load_item_model() {
    constexpr uint32_t kModel = 0x83E60000, kResource = 0x83E60100, kScratch = 0x83E70000;
    put_u32(0x833B8D98, 17);
    put_u8(0x83947740 + 20 * 3, 0xFF);
    put_u16(0x83947740 + 20 * 3 + 4, 400);
    put_u32(0x834262E8 + 4 * 3, kModel);
    put_u32(kModel, kModel + 0x10);
    put_u32(kModel + 0x10, kResource);
    put_u32(kResource + 0x24, 0x40);
    put_u32(kResource + 0x34, 0x80);
    for (const uint32_t table : {0x40u, 0x80u}) {
      put_u32(kResource + table + 0x20, 1);
      put_u32(kResource + table + 0x2C, kModel + 0x200 + table);
      put_u32(kModel + 0x200 + table, kModel + 0x400 + table);
    }
    auto& ring = velra::game::kScratchRing(base);
    ring.begin = kScratch;
    ring.capacity = 0x1000;
    ring.next = kScratch;
    ring.last = 0;
    ring.requested = 0;
    put_u8(0x82BDDF6C, 0xFF);  // the rest-pose program places no bone
    for (uint32_t i = 0; i < 16; ++i) put_f32(0x833B5310 + 2048 * 3 + 4 * i, float(i + 1));
    constexpr uint32_t kProbe = 0x82A79020;
    put_u32(0x822A7930 + 4, kProbe);
    fake(kProbe, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           drawn_world = floats(static_cast<uint32_t>(c.r3) + 32);
           special_during_draw = guest::load_u32(b, 0x83984110);
           c.f1 = 0.0;
         }));
  }
  // One enabled entry in list 1 of the render queue whose callback leaves a
  // mark: it runs when the queue is dispatched.
  void queue_probe_entry() {
    constexpr uint32_t kEntry = 0x83100000, kList = 0x83101000, kProbe = 0x82A79010;
    fake(kProbe, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext&, uint8_t* b) {
           mark("queue dispatched");
           published_view = floats(kSlots);
           published_projection = floats(kSlots + 64);
           published_world = guest::load_f32(b, kSlots + 128);
         }));
    put_u32(kEntry + 4, kProbe);
    put_u16(kEntry + 12, 1);
    put_u32(kList, kEntry);
    put_u32(kRenderQueue + 16, kList);
    put_u32(kRenderQueue + 20, 4);
    put_u32(kRenderQueue + 24, kList + 4);
    put_u32(kRenderQueue + 116, kList);
  }
  void set_record(uint32_t index, uint32_t model) {
    const uint32_t r = kRecords + 680 * index;
    put_u32(r + 0, model);
    put_u32(r + 4, static_cast<uint32_t>(-16384));  // yaw a quarter turn
    put_u32(r + 8, 2);                              // counter
    put_f32(r + 24, 1.0f);                          // value base, rate
    put_f32(r + 36, 0.5f);
    put_f32(r + 44, 0.25f);  // angle base, rate
    put_f32(r + 48, 0.125f);
  }
  void draw(uint32_t index, float width = 640.0f, float height = 480.0f) {
    // The two light sets the preview chooses from, told apart by a word the
    // application does not read; the applied copy shows which one was applied.
    put_u32(kLightSetLow + 12, 0xA1);
    put_u32(kLightSetHigh + 12, 0xB2);
    put_u32(kAppliedLightSet + 12, 0);
    // Asset slot 3 holds the record's model for character 0xFF, published,
    // when it is loaded.
    constexpr uint32_t kSlot3 = 0x83947740 + 20 * 3, kPublished3 = 0x834262E8 + 4 * 3;
    put_u8(kSlot3, 0xFF);
    put_u8(kSlot3 + 6, 0xFF);
    put_u16(kSlot3 + 4, loaded && index < 16 ? u16(kRecords + 680 * index + 2) : 0xFFFF);
    if (u32(kPublished3) == 0) put_u32(kPublished3, 0x83E68000);  // an empty model
    queue_probe_entry();
    ctx.r3 = index;
    ctx.f1 = width;
    ctx.f2 = height;
    sub_82506DC8(ctx, base);
    const uint32_t applied = u32(kAppliedLightSet + 12);
    camera_record = applied == 0xA1 ? kLightSetLow : applied == 0xB2 ? kLightSetHigh : 0;
  }

  // The view and projection the scene-timeline builders make of the orbit
  // eye and the block's centre (0, 1, 0, 1) with no roll, built at a scratch
  // address; the preview hands the projection builder the vectors of the view
  // call.
  static constexpr uint32_t kReference = 0x83E40000;
  std::vector<float> expected_view(const std::array<float, 4>& eye) {
    const PPCContext saved = ctx;
    set_vectors(eye);
    ctx.r3 = kReference;
    ctx.f1 = 0.0;
    sub_824199B0(ctx, base);
    ctx = saved;
    return floats(kReference);
  }
  std::vector<float> expected_projection(const std::array<float, 4>& eye, float fov, float aspect,
                                         float near, float far) {
    const PPCContext saved = ctx;
    set_vectors(eye);
    ctx.r3 = kReference;
    ctx.f1 = fov, ctx.f2 = aspect, ctx.f3 = near, ctx.f4 = far;
    sub_82419DF0(ctx, base);
    ctx = saved;
    return floats(kReference);
  }
  std::vector<float> floats(uint32_t at) const {
    std::vector<float> m;
    for (uint32_t i = 0; i < 16; ++i) m.push_back(f32(at + 4 * i));
    return m;
  }
  // Element by element within the rounding of the orbit's sines.
  static ::testing::AssertionResult close(const std::vector<float>& a,
                                          const std::vector<float>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < a.size(); ++i) {
      if (!(std::fabs(a[i] - b[i]) <= 1e-5f)) {
        return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
      }
    }
    return ::testing::AssertionSuccess();
  }
  void set_vectors(const std::array<float, 4>& eye) {
    const float centre[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
      guest::v128_set_element(ctx.v[1], i, eye[i]);
      guest::v128_set_element(ctx.v[2], i, centre[i]);
    }
  }
  // Pitch a quarter turn, then yaw a quarter turn: the offset (0, 2, 0) ends on +x.
  static constexpr std::array<float, 4> kOrbitEye{2.0f, 1.0f, 0.0f, 1.0f};
  static constexpr float kAspect = ((1.0f / 480.0f) * 640.0f) * 1.0f;

  bool loaded = false;
  std::vector<float> published_view, published_projection;
  float published_world = 0;
  uint32_t camera_record = 0;
  std::vector<float> drawn_world;
  uint32_t special_during_draw = 0;
};

TEST_F(ModelPreviewTest, LoadedModelIsDrawnUnderTheOrbitCameraAndTheSceneCameraReturns) {
  loaded = true;
  set_record(0, 7);  // asset 7: the layered material
  queue_probe_entry();
  load_item_model();
  draw(0);

  EXPECT_TRUE(close(published_view, expected_view(kOrbitEye)))
      << "the preview's view is published before the draw";
  EXPECT_TRUE(
      close(published_projection, expected_projection(kOrbitEye, 0.1f, kAspect, 0.1f, 50.0f)))
      << "ids below 312: the first parameter block";
  EXPECT_EQ(published_world, 1.0f) << "slot 2 holds the identity";
  EXPECT_EQ(camera_record, 0x82B9B9F0u);
  // Character slot 3, asset slot 3, no character and the identity: bone 0
  // of slot 3 unchanged.
  std::vector<float> bone0;
  for (uint32_t i = 0; i < 16; ++i) bone0.push_back(float(i + 1));
  EXPECT_EQ(drawn_world, bone0);
  EXPECT_EQ(floats(0x833B5310 + 2048 * 3), bone0) << "the slot's bones are given back";
  EXPECT_EQ(special_during_draw, 1u);
  EXPECT_EQ(u32(0x82C330E4), 255u);
  EXPECT_EQ(u32(0x83984110), 0u) << "the special material ends with the draw";
  EXPECT_GE(position("queue dispatched"), 0) << "the queue is flushed at once";
  EXPECT_EQ(bytes(kSlots, 64), bytes(kSceneViewMatrix, 64));
  EXPECT_EQ(bytes(kSlots + 64, 64), bytes(kSceneProjectionMatrix, 64));
  EXPECT_EQ(f32(kSlots + 128), 1.0f);
  EXPECT_EQ(f32(kSlots + 132), 0.0f);
}

TEST_F(ModelPreviewTest, ModelNotLoadedStillPublishesFlushesAndRestores) {
  set_record(2, 0x00000050);
  queue_probe_entry();
  draw(2);
  EXPECT_TRUE(close(published_view, expected_view(kOrbitEye)));
  EXPECT_EQ(camera_record, 0u) << "no light set is applied";
  EXPECT_EQ(count("8248FB60"), 0);
  EXPECT_GE(position("queue dispatched"), 0);
  EXPECT_EQ(bytes(kSlots, 64), bytes(kSceneViewMatrix, 64));
}

TEST_F(ModelPreviewTest, OutOfRangeIndexOrEmptyRecordDoesNothing) {
  set_record(15, 100);
  put_u32(kRecords + 680 * 3, 0xFFFF);
  for (uint32_t index : {16u, 3u, 0xFFFFFFFFu}) draw(index);
  EXPECT_TRUE(marks().empty());
  EXPECT_EQ(f32(kSlots), 0.0f) << "nothing published";
  put_f32(kCurrentMatrix, 3.0f);
  set_record(16, 100);  // the words after the 16 records, laid out like one
  ctx.r3 = 16;
  sub_82506C60(ctx, base);
  EXPECT_EQ(f32(kCurrentMatrix), 3.0f);
  EXPECT_EQ(f32(kRecords + 680 * 15 + 40), 0.0f);
  EXPECT_EQ(f32(kRecords + 680 * 16 + 40), 0.0f) << "no angle written past the records";
}

TEST_F(ModelPreviewTest, ModelIdRangesPickBlockCameraAndAnimatedField) {
  struct Case {
    uint32_t model;
    float fov;        // which parameter block
    uint32_t camera;  // which camera record
    uint32_t field;   // +20 or +28
  };
  const Case cases[] = {{311, 0.1f, 0x82B9B9F0, 20}, {312, 0.3f, 0x82B9B9F0, 20},
                        {696, 0.5f, 0x82B9BB50, 20}, {704, 0.5f, 0x82B9BB50, 20},
                        {705, 0.3f, 0x82B9BB50, 20}, {706, 0.3f, 0x82B9B9F0, 28},
                        {755, 0.3f, 0x82B9B9F0, 28}, {756, 0.3f, 0x82B9B9F0, 20}};
  loaded = true;
  for (const Case& k : cases) {
    set_record(1, k.model);
    put_f32(kRecords + 680 + 20, 0.0f);
    put_f32(kRecords + 680 + 28, 0.0f);
    draw(1);
    EXPECT_TRUE(
        close(published_projection, expected_projection(kOrbitEye, k.fov, kAspect, 0.1f, 50.0f)))
        << k.model;
    EXPECT_EQ(camera_record, k.camera) << k.model;
    EXPECT_EQ(f32(kRecords + 680 + k.field), 2.0f) << k.model << ": 1 + 0.5 x 2";
    EXPECT_EQ(f32(kRecords + 680 + (k.field == 20 ? 28 : 20)), 0.0f) << k.model;
  }
}

TEST_F(ModelPreviewTest, AnimatedTransformTurnsAndOffsetsTheCurrentMatrix) {
  set_record(4, 100);
  for (uint32_t i = 0; i < 16; ++i) put_f32(kCurrentMatrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  ctx.r3 = 4;
  sub_82506C60(ctx, base);
  EXPECT_EQ(f32(kRecords + 680 * 4 + 40), 0.5f) << "0.25 + 0.125 x 2";
  const float row3[4] = {f32(kCurrentMatrix + 48), f32(kCurrentMatrix + 52),
                         f32(kCurrentMatrix + 56), f32(kCurrentMatrix + 60)};
  EXPECT_EQ(row3[0], 0.0f);
  EXPECT_EQ(row3[1], 0.25f);
  EXPECT_EQ(row3[2], 0.0f);
  EXPECT_EQ(row3[3], 1.0f);
  EXPECT_EQ(f32(kCurrentMatrix), 1.0f);
}

TEST_F(ModelPreviewTest, OnlyRecordZerosCounterAdvancesAndHoldsAtThirty) {
  set_record(0, 100);
  set_record(1, 100);
  put_u32(kRecords + 8, 28);
  put_u32(kRecords + 12, 1);
  put_u32(kRecords + 680 + 12, 1);
  std::vector<uint32_t> counters;
  for (int i = 0; i < 3; ++i) {
    draw(0);
    draw(1);
    counters.push_back(u32(kRecords + 8));
  }
  EXPECT_EQ(counters, (std::vector<uint32_t>{29, 30, 30}));
  EXPECT_EQ(u32(kRecords + 680 + 8), 2u);
  put_u32(kRecords + 12, 0);
  put_u32(kRecords + 8, 5);
  draw(0);
  EXPECT_EQ(u32(kRecords + 8), 5u) << "no animate flag, no advance";
}

}  // namespace
}  // namespace velra::test
