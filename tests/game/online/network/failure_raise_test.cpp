// Raising a failure object: the raise hook, the object's own raise step and
// the runtime's failure dispatch, in that order.
#include <string>
#include <vector>

#include "platform/crt/crt_test.h"

namespace velra::test {
namespace {

// Runs the raise routine sub_825254E8 on a hand-built object whose table holds the message
// function at +4 and the raise step at +8. Fakes stand at those addresses and at the hook, and
// append their names to steps as they are called. The tests compare that list with the expected
// order and expect TitleEnded instead of a return.
constexpr uint32_t kObject = 0x83100000, kTable = 0x83100100, kText = 0x83100200;
constexpr uint32_t kHook = 0x82500000, kRaiseStep = 0x82500010, kMessage = 0x82500020;

class FailureRaiseTest : public CrtTest {
 protected:
  void SetUp() override {
    CrtTest::SetUp();
    put_u32(kObject, kTable);
    put_u32(kTable + 4, kMessage);
    put_u32(kTable + 8, kRaiseStep);
    put_bytes(kText, "index out of range", 19);
    auto step = [this](const char* name, uint32_t answer) {
      return [this, name, answer](PPCContext& c, uint8_t*) {
        // A wrong object in r3 adds a "?" to the name, so comparing the list checks the argument
        // as well as the order.
        steps.push_back(std::string(name) + (guest::r32(c.r3) == kObject ? "" : "?"));
        if (answer) c.r3 = answer;
      };
    };
    fake(kHook, step("hook", 0));
    fake(kRaiseStep, step("raise", 0));
    fake(kMessage, step("message", kText));
  }
  void raise() {
    ctx.r3 = kObject;
    EXPECT_THROW(sub_825254E8(ctx, base), TitleEnded);
  }
  std::vector<std::string> steps;
};

TEST_F(FailureRaiseTest, HookThenRaiseStepThenDispatchWithTheObject) {
  put_u32(0x82E73844, kHook);
  raise();
  EXPECT_EQ(steps, (std::vector<std::string>{"hook", "raise", "message"}));
  EXPECT_TRUE(logged("crt", "index out of range"));
}

TEST_F(FailureRaiseTest, WithoutAHookTheObjectIsRaisedDirectly) {
  raise();
  EXPECT_EQ(steps, (std::vector<std::string>{"raise", "message"}));
}

}  // namespace
}  // namespace velra::test
