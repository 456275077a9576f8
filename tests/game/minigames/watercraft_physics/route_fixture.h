// The route-driving tests' guest state: the constants every route routine
// reads (zero, the two signs, the angle wrap of one turn, the window spline's
// coefficients of a Catmull-Rom segment), vector helpers, and routes laid
// node by node.
#pragma once

#include <cmath>
#include <initializer_list>

#include "core/engine/shader_state.h"
#include "racer_fixture.h"

namespace velra::test {

using velra::game::engine::Vec4;

class RouteFixture : public RacerFixture {
 protected:
  static constexpr float kPiF = 3.14159265358979323846f;

  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x82064320, kPiF);
    put_f32(0x823EB8E8, -kPiF);
    put_f32(0x821E0854, 2 * kPiF);
    vec(0x822A7640, {-2.5f, 1.5f, -2.0f, -0.5f});
  }

  void vec(uint32_t a, const Vec4& v) { velra::game::engine::store_vec4(base, a, v); }
  Vec4 vec(uint32_t a) const { return velra::game::engine::load_vec4(base, a); }

  // Racer i's route: nodes 0.. at the given points, each linked to the one
  // before and after it; `loop` links the last node back to node 0.
  void lay_route(uint32_t i, std::initializer_list<Vec4> points, bool loop = false) {
    RacerRoute& r = route(base, i);
    RouteNodes& nodes = route_nodes(base, i);
    const auto count = static_cast<int16_t>(points.size());
    for (uint32_t j = 0; j < kRouteNodeLimit; ++j) nodes.prev[j] = nodes.next[j] = -1;
    int16_t n = 0;
    for (const Vec4& p : points) {
      put(nodes.points[n], p);
      nodes.prev[n] = static_cast<int16_t>(n == 0 ? (loop ? count - 1 : -1) : n - 1);
      nodes.next[n] = static_cast<int16_t>(n + 1 == count ? (loop ? 0 : -1) : n + 1);
      ++n;
    }
    r.start_node = 0;
    r.last_index = static_cast<int16_t>(count - 1);
    r.loop_node = static_cast<int16_t>(loop ? count - 1 : -1);
  }
  // Nodes along +z at spacing `step` (x = y = w = 0).
  void lay_straight_route(uint32_t i, int count, float step, bool loop = false) {
    RouteNodes& nodes = route_nodes(base, i);
    lay_route(i, {}, loop);
    for (int n = 0; n < count; ++n) {
      put(nodes.points[n], {0.0f, 0.0f, step * static_cast<float>(n), 0.0f});
      nodes.prev[n] = static_cast<int16_t>(n == 0 ? (loop ? count - 1 : -1) : n - 1);
      nodes.next[n] = static_cast<int16_t>(n + 1 == count ? (loop ? 0 : -1) : n + 1);
    }
    route(base, i).last_index = static_cast<int16_t>(count - 1);
    route(base, i).loop_node = static_cast<int16_t>(loop ? count - 1 : -1);
  }
  // Racer i's window: five points along +z at z = -1 .. 3 (x = y = w = 0).
  void straight_window(uint32_t i) {
    for (uint32_t s = 0; s < 5; ++s) {
      vec(route_curve_address(i) + 16 * s, {0.0f, 0.0f, static_cast<float>(s) - 1.0f, 0.0f});
    }
  }

  // Racer i's curve samples laid so that `position` gives the parameter
  // sample * 0.125: that sample on the position, every other one far away.
  void curve_parameter_at(uint32_t i, int sample, const Vec4& position) {
    put_f32(0x820021F0, 0.125f);  // curve parameter step
    for (int s = 0; s < 16; ++s) {
      vec(route_curve_address(i) + 80 + 16 * s, s == sample ? position : Vec4{0, 0, 1000, 0});
    }
  }

  static void put(RaceVec4& to, const Vec4& v) {
    to.x = v[0];
    to.y = v[1];
    to.z = v[2];
    to.w = v[3];
  }
};

}  // namespace velra::test
