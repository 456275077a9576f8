// The render-queue dispatcher: list order, enabled entries, entries added and
// queues cut by callbacks.
#include <utility>

#include "render_queue_test.h"

namespace velra::test {
namespace {

class RenderQueueDispatchTest : public RenderQueueTest {
 protected:
  static constexpr uint32_t kRecorder = 0x82A79640;
  static constexpr uint32_t kHook = 0x82A79650;

  void SetUp() override {
    RenderQueueTest::SetUp();
    lay_out();
    fake(kRecorder, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           calls.emplace_back(static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
         }));
  }
  void dispatch() {
    ctx.r3 = kQueue;
    ctx.r4 = 1;
    sub_827571F8(ctx, base);
  }
  std::vector<uint32_t> arguments() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls) out.push_back(c.second);
    return out;
  }

  std::vector<std::pair<uint32_t, uint32_t>> calls;  // r3, r4
};

TEST_F(RenderQueueDispatchTest, ListsRunInTheOrder123645WithTheArgumentInR4) {
  for (uint32_t list : {6u, 5u, 4u, 3u, 2u, 1u}) {
    add(list, kRecorder, 10 * list);
    add(list, kRecorder, 10 * list + 1);
  }
  dispatch();
  EXPECT_EQ(arguments(), (std::vector<uint32_t>{10, 11, 20, 21, 30, 31, 60, 61, 40, 41, 50, 51}));
  for (const auto& c : calls) EXPECT_EQ(c.first, 1u);
  // Nothing is removed: a second dispatch runs them again.
  calls.clear();
  dispatch();
  EXPECT_EQ(calls.size(), 12u);
}

TEST_F(RenderQueueDispatchTest, AnEmptyQueueRunsNothing) {
  dispatch();
  EXPECT_TRUE(calls.empty());
}

TEST_F(RenderQueueDispatchTest, EntriesWithFlagBit0ClearAreSkipped) {
  add(1, kRecorder, 1, 0x0001);
  add(1, kRecorder, 2, 0xFFFE);
  add(1, kRecorder, 3, 0x0003);
  add(1, kRecorder, 4, 0x0000);
  add(2, kRecorder, 5, 0x8001);
  dispatch();
  EXPECT_EQ(arguments(), (std::vector<uint32_t>{1, 3, 5}));
}

TEST_F(RenderQueueDispatchTest, TheWalkStartsAtTheMark) {
  add(3, kRecorder, 1);
  add(3, kRecorder, 2);
  queue().marks[3] = record(3).begin + 4;
  dispatch();
  EXPECT_EQ(arguments(), (std::vector<uint32_t>{2}));
}

TEST_F(RenderQueueDispatchTest, EntriesAddedByACallbackRunWhenTheirListIsStillToCome) {
  // The hook, run from list 2, adds to list 2 (runs after the others of list
  // 2), to list 1 (already run: waits) and to list 4 (runs in its turn).
  fake(kHook, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext&, uint8_t*) {
         calls.emplace_back(1, 99);
         add(2, kRecorder, 22);
         add(1, kRecorder, 11);
         add(4, kRecorder, 44);
       }));
  add(2, kHook, 0);
  add(2, kRecorder, 21);
  dispatch();
  EXPECT_EQ(arguments(), (std::vector<uint32_t>{99, 21, 22, 44}));
  calls.clear();
  dispatch();  // the hook adds again: 22 and 44 twice now, 11 runs first
  EXPECT_EQ(arguments(), (std::vector<uint32_t>{11, 99, 21, 22, 22, 44, 44}));
}

TEST_F(RenderQueueDispatchTest, ACallbackCuttingTheQueueEndsTheWalk) {
  struct Case {
    const char* name;
    uint32_t cut;  // 0x82757028 reset, 0x827570C0 rewind
  };
  for (const Case& c : {Case{"reset", 0x82757028}, Case{"rewind", 0x827570C0}}) {
    SCOPED_TRACE(c.name);
    lay_out();
    calls.clear();
    fake(kHook, std::function<void(PPCContext&, uint8_t*)>([this, c](PPCContext& x, uint8_t* b) {
           calls.emplace_back(1, 99);
           x.r3 = kQueue;
           if (c.cut == 0x82757028) {
             sub_82757028(x, b);
           } else {
             sub_827570C0(x, b);
           }
         }));
    add(1, kRecorder, 1);
    add(1, kHook, 0);
    add(1, kRecorder, 2);  // stale after the cut
    add(4, kRecorder, 4);  // its list is empty after the cut
    dispatch();
    EXPECT_EQ(arguments(), (std::vector<uint32_t>{1, 99}));
  }
}

}  // namespace
}  // namespace velra::test
