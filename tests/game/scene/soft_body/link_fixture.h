// SoftBodyLinkTest: a chain of up to 16 entries in fixture memory. Entry i
// has node i, point i and two constraints: [0] towards entry i + 1 and [1]
// towards entry i - 1 (both wrap around, so a chain is also a closed loop).
// The image constants K0, K1 and K2 are placed as 0, 1 and 0.5.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_test.h"
#include "scene/soft_body/soft_body.h"

namespace velra::test {

using Vec3 = std::array<float, 3>;

class SoftBodyLinkTest : public GameTest {
 protected:
  static constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0, kK2 = 0x820BD90C;
  static constexpr uint32_t kNodes = 0x83E01000, kPoints = 0x83E02000;
  static constexpr uint32_t kConstraints = 0x83E03000, kEntries = 0x83E04000;
  static constexpr uint32_t kLink = 0x83E05000;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    put_f32(kK2, 0.5f);
  }

  static uint32_t node(int i) { return kNodes + 48 * i; }
  static uint32_t point(int i) { return kPoints + 128 * i; }
  static uint32_t constraint(int i, int which) { return kConstraints + 32 * i + 16 * which; }

  // A chain of the given kind through the positions, every constraint of
  // length `length` (stored as maxDistance, scaled by the call's scale).
  void chain(uint32_t kind, const std::vector<Vec3>& positions, float length = 1.0f,
             uint32_t link = kLink) {
    const int n = static_cast<int>(positions.size());
    put_u32(link, kind);
    put_u32(link + 8, kEntries);
    put_u32(link + 12, static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) {
      put_u32(node(i) + 20, constraint(i, 0));
      put_u32(node(i) + 44, point(i));
      put_u32(kEntries + 12 * i, node(i));
      put_u32(kEntries + 12 * i + 4, 0);
      put_u32(kEntries + 12 * i + 8, 1);
      put_u32(constraint(i, 0), node((i + 1) % n));
      put_u32(constraint(i, 1), node((i + n - 1) % n));
      put_f32(constraint(i, 0) + 4, length);
      put_f32(constraint(i, 1) + 4, length);
      set_position(i, positions[i]);
    }
  }
  void set_position(int i, const Vec3& p) {
    for (int l = 0; l < 3; ++l) put_f32(point(i) + 4 * l, p[l]);
  }
  Vec3 position(int i) const { return {f32(point(i)), f32(point(i) + 4), f32(point(i) + 8)}; }
  void lock(int i, uint32_t lanes = 0x7) {
    for (int l = 0; l < 4; ++l) put_u32(point(i) + 64 + 4 * l, (lanes >> l) & 1 ? ~0u : 0u);
  }
  std::vector<float> xs(int n) const {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(position(i)[0]);
    return out;
  }
};

}  // namespace velra::test
