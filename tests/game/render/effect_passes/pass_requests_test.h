// PassRequestTest: a render queue laid out by hand, with the command of the
// n-th request read back from the entry array the requests use.
#pragma once

#include "render/effect_passes/effect_passes.h"
#include "render/effect_passes/pass_requests.h"
#include "render/render_helpers/render_queue_test.h"

namespace velra::test {

class PassRequestTest : public RenderQueueTest {
 protected:
  static constexpr uint32_t kList = game::effect_passes::kPassRequestList;

  void SetUp() override {
    RenderQueueTest::SetUp();
    lay_out();
  }

  // The n-th command queued in the requests' entry array.
  uint32_t command(uint32_t n) { return u32(uint32_t{record(kList).begin} + 4 * n); }
  uint32_t queued() { return (uint32_t{record(kList).next} - record(kList).begin) / 4; }

  // Expects the command at `at` to be {value, callback, 0, 0xFFFF, 0}.
  void expect_command(uint32_t at, uint32_t value, uint32_t callback) {
    EXPECT_EQ(u32(at), value);
    EXPECT_EQ(u32(at + 4), callback);
    EXPECT_EQ(u32(at + 8), 0u);
    EXPECT_EQ(u16(at + 12), 0xFFFFu);
    EXPECT_EQ(u16(at + 14), 0u);
  }
};

}  // namespace velra::test
