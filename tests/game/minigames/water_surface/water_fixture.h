// Fixture of the water tests: the routines of the water that are not
// translated yet note each call with r3 ("82657020:834F7ED0"), from any
// thread; the tests give the image's zero constant a value that no literal
// zero would give.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "minigames/water_surface/water_records.h"
#include "orun/host_sync.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test::water_fixture {

namespace water = velra::game::water;

constexpr float kZero = 0.5f;  // the image's zero constant, as the water reads it

class WaterCalls {
 public:
  WaterCalls() {
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      {
        std::lock_guard lock(mutex_);
        calls_.push_back(fmt::format("{:08X}:{:X}", address, static_cast<uint32_t>(c.r3)));
      }
      if (answer) answer(address, c, b);
    });
  }
  ~WaterCalls() { velra::game::set_unbuilt_observer({}); }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }
  // Called after each note (on the calling thread).
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;

 private:
  orun::HostMutex mutex_;
  std::vector<std::string> calls_;
};

inline std::string call(uint32_t address, uint32_t r3) {
  return fmt::format("{:08X}:{:X}", address, r3);
}

// The four kernel calls of one step of the surface record at `surface`.
inline std::vector<std::string> kernel_calls(uint32_t surface) {
  return {call(0x82657020, surface), call(0x826572A0, surface), call(0x82657B60, surface),
          call(0x82657020, surface)};
}

}  // namespace velra::test::water_fixture
