// Construction of the sound manager: its fields, the free heap block, the
// command-handler objects and their method tables, and a second call that
// changes nothing.
#include <set>

#include "game_test.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;

// Runs the sound manager's constructor and checks what it publishes: an empty voice list, a free
// heap block and one handler object for each opcode from 1 to 33. construct() returns the address
// the routine leaves in r3, so a test can call it twice and compare both the results and the
// manager's bytes.
class ManagerConstructionTest : public GameTest {
 protected:
  uint32_t construct() {
    sub_82666A10(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(ManagerConstructionTest, BuildsThePublishedManagerWithAFreeHeapAndItsHandlers) {
  const uint32_t m = sm::kSoundManager;
  ASSERT_EQ(construct(), m);
  EXPECT_EQ(u32(sm::kSoundManagerWord), m);
  const auto& manager = sm::manager_at(base, m);
  EXPECT_EQ(manager.voices.count, 0u);
  EXPECT_EQ(manager.voices.heap, m + 664);
  // Both sentinel links hold the same address, as in a circular list with no entries.
  EXPECT_EQ(manager.voices.sentinel_next, m + 36);
  EXPECT_EQ(manager.voices.sentinel_prev, m + 36);
  EXPECT_EQ(manager.handle_counter, 0u);
  EXPECT_EQ(manager.update_enable, 1u);
  EXPECT_EQ(manager.ready, 1u);
  EXPECT_EQ(manager.heap_word, 1u);
  const uint32_t heap = manager.heap_block;
  ASSERT_NE(heap, 0u);
  EXPECT_EQ(heap % 16, 0u);
  EXPECT_EQ(u32(heap), 0x0003FFF0u);
  EXPECT_EQ(u32(heap + 4), 0u);
  EXPECT_EQ(u32(heap + 8), 1u);

  EXPECT_EQ(manager.handlers[0], 0u) << "opcode 0 has no handler";
  std::set<uint32_t> objects;
  for (uint32_t k = 1; k <= 33; ++k) {
    const uint32_t object = manager.handlers[k];
    ASSERT_NE(object, 0u) << k;
    objects.insert(object);
    uint32_t table = 0x823C23C8 + 12 * (k - 1);
    // Up to opcode 29 the tables lie 12 bytes apart. Then 30, 31 and 33 share one, and 32 takes
    // the address the step would give 30: 0x823C23C8 + 12 * 29 = 0x823C2524.
    if (k == 30 || k == 31 || k == 33) table = 0x823C2530;
    if (k == 32) table = 0x823C2524;
    EXPECT_EQ(u32(object), table) << k;
  }
  EXPECT_EQ(objects.size(), 33u) << "every opcode has an object of its own";
}

TEST_F(ManagerConstructionTest, ASecondCallReturnsTheManagerAndChangesNothing) {
  const uint32_t m = construct();
  auto& manager = sm::manager_at(base, m);
  // These differ from the 0, 0 and 1 that construction leaves, so a second initialisation would
  // show in the byte comparison.
  manager.handle_counter = 41;
  manager.voices.count = 2;
  manager.ready = 0;
  const uint32_t heap = manager.heap_block;
  const auto before = bytes(m, sizeof(sm::SoundManager));
  EXPECT_EQ(construct(), m);
  EXPECT_EQ(bytes(m, sizeof(sm::SoundManager)), before);
  EXPECT_EQ(manager.heap_block, heap);
}

}  // namespace
}  // namespace velra::test
