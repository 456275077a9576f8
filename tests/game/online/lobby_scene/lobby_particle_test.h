// LobbyParticleTest: a device with a command buffer and tracked state setters
// (RenderPassTest), one lobby particle group whose particles the test chains
// in order, the scene camera's track slot, a particle texture bundle, image
// constants of distinct values and readers for the inline draws the particle
// routines begin.
#pragma once

#include <cmath>
#include <vector>

#include "online/lobby_scene/lobby_particles.h"
#include "render/render_passes/render_pass_test.h"
#include "trig_constants.h"

namespace velra::test {

class LobbyParticleTest : public RenderPassTest {
 protected:
  static constexpr uint32_t kGroup = 0x83100000;
  static constexpr uint32_t kParticles = 0x83101000;  // 128 bytes apart
  static constexpr uint32_t kSlots = 0x83300000;      // the track slot array
  static constexpr uint32_t kBundleRef = 0x83108000;  // -> kBundleHolder -> kBundle
  static constexpr uint32_t kBundleHolder = 0x83108010;
  static constexpr uint32_t kBundle = 0x83109000;
  static constexpr uint32_t kTextureNumbers = 0x83108100;
  static constexpr uint32_t kGroupMatrix = 0x83108200;
  static constexpr uint32_t kColourScale = 255, kBlueScale = 100;
  static constexpr float kBandV = 0.375f;
  // Resource 0 of the bundle names entry kFirstTexture as texture 0; the
  // bundle holds kResources resources.
  static constexpr uint32_t kFirstTexture = 2, kResources = 6;

  struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
  };
  struct Particle {
    float x = 0, y = 0, z = 0;     // P0
    float ox = 0, oy = 0, oz = 0;  // P1
    float start = -1, end = 1;     // live window
    uint32_t texture_group = 0;
    float roll = 0, scale_x = 1, scale_y = 1;
    float r = 0.5f, g = 0.25f, b = 0.3f, a = 0.1f;
    float ax = 0, ay = 0, az = 0;  // angles of mode 4
  };

  void SetUp() override {
    RenderPassTest::SetUp();
    place_scalar_sine_cosine(base);  // also K1 = 1
    put_f32(game::online::kLobbyParticleZero, 0.0f);
    put_f32(game::online::kLobbyParticleColourScale, kColourScale);
    put_f32(game::online::kLobbyParticleBlueScale, kBlueScale);
    put_f32(game::online::kLobbyStreakBandV, kBandV);
    put_u32(game::online::kLobbyCameraSlots, kSlots);
    // Rows of the group matrix: a mirror of x.
    const float mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (uint32_t i = 0; i < 16; ++i) put_f32(kGroupMatrix + 4 * i, mirror[i]);
    put_f32(kGroup + 36, -0.5f);  // left
    put_f32(kGroup + 40, 0.25f);  // bottom / streak start
    put_f32(kGroup + 44, 0.75f);  // right
    put_f32(kGroup + 48, 1.5f);   // top / streak cap
    put_bundle();
  }

  static uint32_t particle(uint32_t i) { return kParticles + 128 * i; }
  // The group's list becomes exactly these particles, in order.
  void put_particles(const std::vector<Particle>& list) {
    put_u32(kGroup + 4, list.empty() ? 0 : particle(0));
    for (uint32_t i = 0; i < list.size(); ++i) {
      const Particle& p = list[i];
      const uint32_t at = particle(i);
      put_vec(at, p.x, p.y, p.z, 1);
      put_vec(at + 16, p.ox, p.oy, p.oz, 1);
      put_vec(at + 48, p.ax, p.ay, p.az, 0);
      put_vec(at + 64, p.r, p.g, p.b, p.a);
      put_f32(at + 80, p.roll);
      put_f32(at + 84, p.scale_x);
      put_f32(at + 88, p.scale_y);
      put_f32(at + 92, p.end);
      put_f32(at + 100, p.start);
      put_u32(at + 108, i + 1 < list.size() ? particle(i + 1) : 0);
      put_u32(at + 116, p.texture_group);
    }
  }
  void put_vec(uint32_t at, float x, float y, float z, float w) {
    put_f32(at, x), put_f32(at + 4, y), put_f32(at + 8, z), put_f32(at + 12, w);
  }

  // Track slot s as the camera, eye E and target C, angles A; `active` is the
  // slot's running word.
  void put_camera(uint32_t s, const float (&eye)[3], const float (&target)[3],
                  const float (&angles)[2] = {0, 0}, uint32_t active = 1) {
    put_u32(game::online::kLobbyCameraSlotNumber, s);
    const uint32_t slot = kSlots + 4144 * (s & 7);
    put_u32(slot + 3620, active);
    put_vec(slot + 192, eye[0], eye[1], eye[2], 1);
    put_vec(slot + 208, target[0], target[1], target[2], 1);
    put_vec(slot + 224, angles[0], angles[1], 0, 0);
  }

  // Resource i of the bundle lies at kBundle + 12 + 0x100 + 0x40 i.
  static uint32_t resource(uint32_t i) { return kBundle + 12 + 0x100 + 0x40 * i; }
  // The texture object of texture number n.
  static uint32_t texture(uint32_t n) { return resource(kFirstTexture + n); }
  void put_bundle() {
    put_u32(kBundleRef, kBundleHolder);
    put_u32(kBundleHolder, kBundle);
    put_u32(kBundle + 12, kResources);
    for (uint32_t i = 0; i < kResources; ++i)
      put_u32(kBundle + 16 * (i + 1) + 4, resource(i) - kBundle - 12);
    put_u32(resource(0) + 12, kFirstTexture);
  }

  // The colour word the particle rule gives for a particle's colours.
  static uint32_t colour_word(const Particle& p) {
    const auto scaled = [](float v, uint32_t s) {
      return static_cast<uint32_t>(static_cast<int32_t>(v * static_cast<float>(s)));
    };
    const uint32_t r = scaled(p.r, kColourScale), g = scaled(p.g, kColourScale);
    const uint32_t b = scaled(p.b, kBlueScale), a = scaled(p.a, kColourScale);
    return b - (((a * 256 + r) * 256 + g) * 256);
  }

  // Arguments of the inline draws begun: {primitive, count, size, address}.
  struct Begin {
    uint32_t primitive, count, size, address;
  };
  std::vector<Begin> begins() const {
    std::vector<Begin> out;
    for (const auto& r : platform::d3d::CallLog().records("BeginVertices"))
      out.push_back({static_cast<uint32_t>(r.args[1]), static_cast<uint32_t>(r.args[2]),
                     static_cast<uint32_t>(r.args[3]), static_cast<uint32_t>(r.args[4])});
    return out;
  }
  // The textures bound to sampler 0, in order.
  std::vector<uint32_t> bound_textures() const {
    std::vector<uint32_t> out;
    for (const auto& r : platform::d3d::CallLog().records("SetTexture")) {
      EXPECT_EQ(r.args[1], 0u);
      out.push_back(static_cast<uint32_t>(r.args[2]));
    }
    return out;
  }
  std::vector<Vertex> vertices(uint32_t at, uint32_t n) const {
    std::vector<Vertex> out;
    for (uint32_t i = 0; i < n; ++i, at += 24)
      out.push_back({f32(at), f32(at + 4), f32(at + 8), u32(at + 12), f32(at + 16), f32(at + 20)});
    return out;
  }
  // The vertices of the only inline draw begun.
  std::vector<Vertex> drawn() const {
    const auto b = begins();
    EXPECT_EQ(b.size(), 1u);
    if (b.size() != 1) return {};
    return vertices(b[0].address, b[0].count);
  }

  static void expect_at(const Vertex& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
  }
};

}  // namespace velra::test
