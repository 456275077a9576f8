// PathFollowerFixture: a keyed path follower in guest memory with a method
// table of test functions that log each call, and a curve whose key step the
// test sets and whose value at a fraction f is (selected key, f, 0, 1) (the
// second value: (selected key, f, 2, 1)).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {

class PathFollowerFixture : public GameTest {
 protected:
  static constexpr uint32_t kFollower = 0x83E10000;
  static constexpr uint32_t kMethods = 0x83E10100;
  static constexpr uint32_t kCurve = 0x83E10200;
  static constexpr uint32_t kCurveMethods = 0x83E10300;
  static constexpr uint32_t kKeyData = 0x83E10400;
  static constexpr uint32_t kOut = 0x83E10500;
  static constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
  static constexpr uint32_t kSegmentEnd = 0x821CB0B8, kLookAhead = 0x821CE7D4;
  static constexpr uint32_t kPause = 0x82E2DD3C;

  // One logged call: which method, its r4 and its f1.
  struct Call {
    std::string method;
    int32_t key;
    float value;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    put_f32(kSegmentEnd, 0.0f);
    put_f32(kLookAhead, 0.25f);
    put_u32(kFollower, kMethods);
    put_u32(kFollower + 16, 1);
    put_u32(kFollower + 96, kKeyData);
    put_u32(kFollower + 100, kCurve);
    put_u32(kCurve, kCurveMethods);
    method(kMethods + 0x34, 0x82A00000, "select",
           [this](PPCContext& c, uint8_t*) { selected = static_cast<int32_t>(guest::r32(c.r4)); });
    method(kMethods + 0x40, 0x82A00010, "advance",
           [this](PPCContext& c, uint8_t*) { put_u32(kFollower + 88, guest::r32(c.r4)); });
    method(kMethods + 0x58, 0x82A00020, "end");
    method(kMethods + 0x5C, 0x82A00030, "hook");
    method(kMethods + 0x60, 0x82A00040, "late hook");
    method(kCurveMethods + 4, 0x82A00100, "step",
           [this](PPCContext& c, uint8_t*) { c.r3 = guest::sign_extend(key_step); });
    method(kCurveMethods + 8, 0x82A00110, "value", [this](PPCContext& c, uint8_t*) {
      put_vec(guest::r32(c.r4), {static_cast<float>(selected), static_cast<float>(c.f1), 0, 1});
    });
    method(kCurveMethods + 12, 0x82A00120, "second", [this](PPCContext& c, uint8_t*) {
      put_vec(guest::r32(c.r4), {static_cast<float>(selected), static_cast<float>(c.f1), 2, 1});
    });
  }

  // Puts a test function into `slot` at code address `at`; every call is
  // logged before `body` runs.
  void method(uint32_t slot, uint32_t at, std::string name,
              std::function<void(PPCContext&, uint8_t*)> body = {}) {
    put_u32(slot, at);
    fake(at, [this, name, body](PPCContext& c, uint8_t* b) {
      calls.push_back({name, static_cast<int32_t>(guest::r32(c.r4)), static_cast<float>(c.f1)});
      if (body) body(c, b);
    });
  }
  void set_keys(int32_t key, int32_t count, float duration, float left) {
    put_u32(kFollower + 88, static_cast<uint32_t>(key));
    put_u32(kFollower + 92, static_cast<uint32_t>(count));
    put_f32(kFollower + 80, duration);
    put_f32(kFollower + 84, left);
    selected = key;
  }
  void put_vec(uint32_t a, const std::array<float, 4>& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  std::array<float, 4> vec(uint32_t a) const {
    return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)};
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.method);
    return out;
  }
  int32_t key() const { return static_cast<int32_t>(u32(kFollower + 88)); }
  float left() const { return f32(kFollower + 84); }

  std::vector<Call> calls;
  int32_t selected = 0;
  int32_t key_step = 1;
};

}  // namespace velra::test
