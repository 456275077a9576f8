// Effect drawing: the per-kind blend, texture and inline quad draws of the
// geometry pass, read back from the Direct3D call log (render states through
// logging setters in the device record); a failed begin ends the pass and
// keeps the parity; the state pass's states, camera upload and shader vectors.
#include <ostream>
#include <string>
#include <vector>

#include "core/engine/shader_state_test.h"
#include "scene/effect_emitters/effect_records.h"

namespace velra::test {
namespace {

namespace fx = velra::game::effects;

constexpr uint32_t kDrawMode = 0x839478AC;
constexpr uint32_t kCameraMatrix = 0x839BC250;
constexpr uint32_t kCommands = 0x83E20000;
constexpr uint32_t kQuads = 0x83E40000;
constexpr uint32_t kSetters = 0x82500000;  // one logging setter per render state
constexpr uint32_t kDeclaration = 0x83E0F000;

// One entry of the merged log: a render state, a texture on sampler 0, or a
// begun block {vertices, where}.
struct Event {
  std::string what;
  uint32_t a = 0, b = 0;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << e.what << "(" << e.a << ", " << e.b << ")";
}

class EffectDrawingTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    put_u32(game::engine::kRenderContext + 72, kDevice);
    auto& device = d3d::device_record(base, kDevice);
    set_command_space(0x10000);
    for (uint32_t state : {40u, 48u, 56u, 60u, 72u, 76u, 80u}) {
      device.state_setters[state / 4] = kSetters + 16 * state;
      fake(kSetters + 16 * state, [state](PPCContext& c, uint8_t*) {
        d3d::record_call(0, "State", {state, static_cast<uint32_t>(c.r4)});
      });
    }
    put_u32(0x83984F1C, kDeclaration);  // the quad declaration exists
    put_u32(0x83984F04, 0x83E0F100);    // the effect shaders exist
    put_u8(fx::kActiveSlotByte, 1);
    put_u32(kDrawMode, 1);
  }
  void set_command_space(uint32_t bytes) {
    auto& device = d3d::device_record(base, kDevice);
    device.command_reset = kCommands;
    device.command_write = kCommands;
    device.command_limit = kCommands + bytes;
  }
  // n quads of kind k at parity p for the active slot, each byte telling
  // the kind and parity.
  void put_kind(uint32_t p, uint32_t k, uint32_t n, uint32_t texture, uint32_t blend) {
    const uint32_t quads = kQuads + 0x1000 * (2 * k + p);
    put_u32(fx::quad_array_slot(1, p, k), quads);
    put_u32(fx::quad_array_slot(0, p, k), 0x83E3F000);  // the other slot's array
    put_u32(fx::quad_count_slot(p, k), n);
    for (uint32_t i = 0; i < n * fx::kQuadSize; ++i) put_u8(quads + i, (k << 1 | p) + i % 7);
    put_u32(fx::kKindTexture + 4 * k, texture);
    put_u32(fx::kKindBlendWord + 4 * k, blend);
  }
  // Destination blends, sampler 0 textures and begun blocks since the last
  // clear; with geometry_only false, every render state and nothing else.
  std::vector<Event> events(bool geometry_only = true) const {
    std::vector<Event> out;
    for (const auto& r : d3d::CallLog().records()) {
      if (r.name == "State" && (!geometry_only || r.args[0] == 76))
        out.push_back(
            {"state", static_cast<uint32_t>(r.args[0]), static_cast<uint32_t>(r.args[1])});
      if (r.name == "SetTexture" && r.args[1] == 0 && geometry_only)
        out.push_back({"texture", static_cast<uint32_t>(r.args[2]), 0});
      if (r.name == "BeginVertices" && geometry_only) {
        EXPECT_EQ(r.args[1], 13u);
        EXPECT_EQ(r.args[3], 24u);
        out.push_back({"begin", static_cast<uint32_t>(r.args[2]), 0});
      }
    }
    return out;
  }
  std::vector<float> matrix(uint32_t a) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < 16; ++i) out.push_back(f32(a + 4 * i));
    return out;
  }
  static std::vector<float> flat(const Mat4& m) { return {&m.m[0][0], &m.m[0][0] + 16}; }
  // Every begun block holds the bytes of its kind's array.
  void expect_copied(const std::vector<std::pair<uint32_t, uint32_t>>& kinds, uint32_t p) {
    const auto begun = d3d::CallLog().records("BeginVertices");
    ASSERT_EQ(begun.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
      const uint32_t at = static_cast<uint32_t>(begun[i].args[4]);
      const auto [k, n] = kinds[i];
      EXPECT_EQ(bytes(at, n * fx::kQuadSize), bytes(kQuads + 0x1000 * (2 * k + p), n * 96)) << k;
    }
  }
};

TEST_F(EffectDrawingTest, EachKindSetsItsBlendAndOnlyKindsWithQuadsBindAndDraw) {
  for (uint32_t p : {0u, 1u}) {
    SCOPED_TRACE(p);
    // Kind 3 additive with two quads, kind 7 with a null texture, kind 22
    // last; kind 9 additive without quads; the other parity has quads of its
    // own that must not be drawn.
    put_kind(p, 3, 2, 0x83E50000, 1);
    put_kind(p, 7, 1, 0, 0);
    put_kind(p, 9, 0, 0x83E59000, 1);
    put_kind(p, 22, 1, 0x83E52200, 0);
    put_kind(p ^ 1, 5, 3, 0x83E55000, 0);
    put_u32(fx::kDrawParity, p);
    d3d::CallLog().clear();
    ctx.r3 = 1;
    sub_82672CB8(ctx, base);

    std::vector<Event> expected;
    for (uint32_t k = 0; k < fx::kKindCount; ++k) {
      expected.push_back({"state", 76, k == 3 || k == 9 ? 1u : 7u});
      if (k == 3) expected.insert(expected.end(), {{"texture", 0x83E50000}, {"begin", 8}});
      if (k == 7) expected.insert(expected.end(), {{"texture", 0}, {"begin", 4}});
      if (k == 22) expected.insert(expected.end(), {{"texture", 0x83E52200}, {"begin", 4}});
    }
    // The state pass sets 76 = 7 before the kinds.
    expected.insert(expected.begin(), {"state", 76, 7});
    EXPECT_EQ(events(), expected);
    expect_copied({{3, 2}, {7, 1}, {22, 1}}, p);
    EXPECT_EQ(u32(fx::kDrawParity), p ^ 1);
    const auto& device = d3d::device_record(base, kDevice);
    EXPECT_EQ(device.command_write, device.inline_end);
    put_kind(p, 3, 0, 0, 0);
    put_kind(p, 7, 0, 0, 0);
    put_kind(p, 22, 0, 0, 0);
    put_kind(p ^ 1, 5, 0, 0, 0);
  }
}

TEST_F(EffectDrawingTest, NoRoomForABlockEndsThePassAndKeepsTheParity) {
  // 11 quads need 1056 bytes of vertices: more than the command buffer.
  const struct {
    uint32_t parity, space;
    uint32_t begins, drawn, blends, parity_after;
  } rows[] = {
      // Kind 2 drawn, kind 5 refused: no blend state for kinds 6 on.
      {0, 0x400, 2, 1, 1 + 6, 0},
      {1, 0x400, 2, 1, 1 + 6, 1},
      {1, 0x800, 3, 3, 1 + 23, 0},  // room for all
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.parity * 0x10000 + row.space);
    set_command_space(row.space);
    put_kind(row.parity, 2, 1, 0x83E52000, 0);
    put_kind(row.parity, 5, 11, 0x83E55000, 0);
    put_kind(row.parity, 9, 1, 0x83E59000, 1);
    put_u32(fx::kDrawParity, row.parity);
    d3d::CallLog().clear();
    ctx.r3 = 1;
    sub_82672CB8(ctx, base);
    const auto begun = d3d::CallLog().records("BeginVertices");
    ASSERT_EQ(begun.size(), row.begins);
    uint32_t drawn = 0;
    for (const auto& r : begun) drawn += r.args[4] != 0;
    EXPECT_EQ(drawn, row.drawn);
    // One 76 of the state pass, then one per kind up to where the pass ended.
    size_t blends = 0;
    for (const auto& e : events()) blends += e.what == "state";
    EXPECT_EQ(blends, row.blends);
    EXPECT_EQ(u32(fx::kDrawParity), row.parity_after);
    // The draw entry switches blending off in either case.
    const auto all = events(false);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), (Event{"state", 60, 0}));
  }
}

TEST_F(EffectDrawingTest, StatesVectorsAndCameraUploadByDrawMode) {
  Mat4 camera = translation(7, 8, 9);
  camera.m[0][1] = 2;
  put_matrix(kCameraMatrix, camera);
  const struct {
    uint32_t mode, gate;
    uint32_t depth_test;  // geometry pass
    Vec4 c68;
  } rows[] = {
      {1, 1, 0, {1, 1, 1, 1}},
      {2, 0, 1, {0, 0, 0, 1}},
      {0, 1, 1, {0, 0, 0, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    put_u32(kShaderStateCache + 2748, row.gate);
    put_u32(kShaderStateCache + 2740, 0);
    put_matrix(kShaderStateCache + 1088, identity());
    put_u32(kDrawMode, row.mode);
    d3d::CallLog().clear();
    sub_826717D8(ctx, base);
    // The state pass alone: declaration, states, camera matrix.
    EXPECT_EQ(d3d::device_record(base, kDevice).vertex_declaration, kDeclaration);
    EXPECT_NE(d3d::device_record(base, kDevice).dirty_mask & 0x0008000000000000ull, 0u);
    const std::vector<Event> shader_states = {{"state", 56, 0}, {"state", 60, 1}, {"state", 48, 0},
                                              {"state", 40, 1}, {"state", 72, 6}, {"state", 76, 7},
                                              {"state", 80, 0}};
    EXPECT_EQ(events(false), shader_states);
    EXPECT_EQ(vertex_constant(68), (Vec4{0, 0, 0, 1}));
    const auto uploads = d3d::CallLog().records("SetVertexShaderConstantF");
    if (row.gate != 0) {
      EXPECT_EQ(matrix(kShaderStateCache + 1088), flat(camera));
      ASSERT_EQ(uploads.size(), 2u);
      EXPECT_EQ(uploads[0].args, (std::vector<uint64_t>{kDevice, 21, kShaderStateCache + 1088, 4,
                                                        0x0600000000000000ull}));
      EXPECT_EQ(uploads[1].args, (std::vector<uint64_t>{kDevice, 25, kShaderStateCache + 1216, 4,
                                                        0x0300000000000000ull}));
    } else {
      EXPECT_EQ(matrix(kShaderStateCache + 1088), flat(identity()));
      EXPECT_TRUE(uploads.empty());
    }

    d3d::CallLog().clear();
    sub_826738A8(ctx, base);
    auto states = events(false);
    states.resize(4);
    EXPECT_EQ(
        states,
        (std::vector<Event>{
            {"state", 72, 6}, {"state", 80, 0}, {"state", 60, 1}, {"state", 40, row.depth_test}}));
    EXPECT_EQ(vertex_constant(68), row.c68);
    // The identity object transform (slot 2).
    EXPECT_EQ(matrix(kTransformSlots + 128), flat(identity()));
    EXPECT_EQ(u32(kShaderStateCache + 2740), 0u);  // only the draw entry sets it
  }
}

}  // namespace
}  // namespace velra::test
