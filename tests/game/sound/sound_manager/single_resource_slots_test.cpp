// The indexed load: queued (1), held already (0) or refused by the load
// queue (-1), and its waiting form, which waits only for a load on its way.
#include "asset_streaming_fixture.h"
#include "load_queue_world.h"
#include "task_frames.h"

namespace velra::test {
namespace {

constexpr uint32_t kIndexedIds = 0x82B2B070;  // u16 resource id per index
constexpr uint32_t kIndexByte = 0x833B745C;
constexpr uint32_t kPlanIndexedBuffer = 0x5BC;

class IndexedLoadTest : public AssetStreamingTest {};

TEST_F(IndexedLoadTest, ARefusedIndexedLoadIsReportedAndNotWaitedFor) {
  const uint32_t buffer = plan_buffer(kPlanIndexedBuffer);
  put_u16(kIndexedIds + 2 * 3, 0x0456);
  put_u16(kIndexedIds + 2 * 4, 0xFFFF);
  EXPECT_EQ(call(sub_8266B4C0, 3), 1u);
  EXPECT_EQ(request(0).resource_id, 0x0456u);
  EXPECT_EQ(call(sub_8266B4C0, 4), 0xFFFFFFFFu) << "no resource: never queued";
  fill_load_queue(base);
  EXPECT_EQ(call(sub_8266B4C0, 3), 0xFFFFFFFFu) << "the queue is full";
  put_loaded(0, 0x0456, buffer, 0x800);
  EXPECT_EQ(call(sub_8266B4C0, 3), 0u) << "held already";

  put_loaded(0, 0xFFFF, 0xFFFFFFFF, 0);
  put_u8(kIndexByte, 3);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
  call(sub_8266B538);
  EXPECT_EQ(task.frames, 0);
}

}  // namespace
}  // namespace velra::test
