// Tear-down of a lobby character's record: part words, load-slot groups, the
// group B buffers forgotten in the loaded-resource table and the group B
// regions made read-write again.
#include "online/lobby_scene/lobby_loading_fixture.h"
#include "support/load_queue_world.h"

namespace velra::test {
namespace {

namespace sm = game::sound_manager;

class LobbyActorTeardownTest : public LobbyLoadingFixture {
 protected:
  void SetUp() override {
    LobbyLoadingFixture::SetUp();
    set_up_free_load_queue(base);
    LobbyActor& a = actor();
    for (uint32_t k = 0; k < 5; ++k) {
      a.group_a_selectors[k] = a.group_b_selectors[k] = 255;
      a.group_a_slots[2 * k] = a.group_a_slots[2 * k + 1] = 255;
      a.group_a_requests[k] = a.group_b_requests[k] = 0xFFFF;
      a.group_a_held[2 * k] = a.group_a_held[2 * k + 1] = 0xFFFF;
      a.group_b_held[2 * k] = a.group_b_held[2 * k + 1] = 0xFFFF;
    }
  }
  LobbyActor& actor() { return lobby_actor(base, 5); }
  void tear_down() {
    ctx.r3 = kLobbySceneBlock;
    ctx.r4 = lobby_actor_address(5);
    sub_82569A18(ctx, base);
  }
  // Buffers still in the loaded-resource table.
  std::vector<uint32_t> loaded_buffers() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) {
      if (sm::loaded_resource(base, i).buffer != sm::kNoBuffer)
        out.push_back(sm::loaded_resource(base, i).buffer);
    }
    return out;
  }
};

TEST_F(LobbyActorTeardownTest, GroupsGoBackToTheirEmptyState) {
  LobbyActor& a = actor();
  for (auto& holder : a.part_holders) holder = 0x1234;
  a.second_pass_node = 0x99;
  // Group A slot 1 with a request and one slot number; slot 2 with held
  // values but no request.
  a.group_a_selectors[1] = 1;
  a.group_a_requests[1] = 0;
  a.group_a_slots[2] = 6;
  a.group_a_held[2] = 0x11;
  a.group_a_held[3] = 0x12;
  a.group_a_selectors[2] = 0;
  a.group_a_held[4] = 0x21;
  // Group B slot 3: a load pending into its first buffer (selector 1), both
  // ids held; slot 4 holds its first id in a buffer no table entry has.
  constexpr uint32_t kA = 0x40500000, kB = 0x40510000, kPending = 0x40520000;
  a.group_b_selectors[3] = 1;
  a.group_b_pending[3] = 1;
  a.group_b_buffers[6] = kPending;
  a.group_b_buffers[7] = kA;
  a.group_b_held[6] = 0x31;
  a.group_b_held[7] = 0x32;
  a.group_b_requests[3] = 0x33;
  a.group_b_held[8] = 0x41;
  a.group_b_buffers[8] = 0x40530000;
  put_loaded_resource(base, 0x31, kPending, 0x100);
  put_loaded_resource(base, 0x32, kA, 0x100);
  put_loaded_resource(base, 0x50, kB, 0x100);
  tear_down();

  for (const auto& holder : a.part_holders) EXPECT_EQ(holder, 0u);
  EXPECT_EQ(a.second_pass_node, 0x99u);
  EXPECT_EQ(a.group_a_held[2], 0xFFFF);
  EXPECT_EQ(a.group_a_held[3], 0x12) << "no slot number for the second value";
  EXPECT_EQ(a.group_a_held[4], 0x21) << "no request";
  for (uint32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(a.group_a_selectors[k], 255);
    EXPECT_EQ(a.group_a_requests[k], 0xFFFF);
    EXPECT_EQ(a.group_b_selectors[k], 255);
    EXPECT_EQ(a.group_b_requests[k], 0xFFFF);
    EXPECT_EQ(a.group_b_held[2 * k], 0xFFFF);
    EXPECT_EQ(a.group_b_held[2 * k + 1], 0xFFFF);
  }
  EXPECT_EQ(loaded_buffers(), std::vector<uint32_t>{kB});
  EXPECT_EQ(a.group_b_pending[3], 1) << "the pending flags stay";
  EXPECT_EQ(a.group_b_buffers[6], kPending) << "the buffer addresses stay";
}

TEST_F(LobbyActorTeardownTest, TwoHeldIdsInOneBufferForgetOneEntryEach) {
  constexpr uint32_t kShared = 0x40600000;
  put_loaded_resource(base, 0x10, kShared, 0x100);
  put_loaded_resource(base, 0x11, kShared, 0x100);
  put_loaded_resource(base, 0x12, kShared, 0x100);
  LobbyActor& a = actor();
  a.group_b_buffers[0] = a.group_b_buffers[1] = kShared;
  a.group_b_held[0] = 0x10;
  a.group_b_held[1] = 0x11;
  tear_down();
  EXPECT_EQ(loaded_buffers(), std::vector<uint32_t>{kShared});
}

TEST_F(LobbyActorTeardownTest, GroupBRegionsAreMadeReadWriteAgain) {
  // Regions of slots 0 to 3 from each buffer word to the next slot's: the
  // first buffers at pages 0, 1, 2, 3 and slot 4's at page 2 (slot 3's first
  // region reversed: left alone, not a wrapped size), the second buffers at
  // pages 5, 5, 6, 7 and 8.
  const uint32_t block =
      kernel.AllocateVirtual(0, 0x10000, orun::kMemCommit | orun::kMemReserve, 2).address;
  ASSERT_NE(block, 0u);
  LobbyActor& a = actor();
  const uint32_t pages_of_words[10] = {0, 5, 1, 5, 2, 6, 3, 7, 2, 8};
  for (uint32_t i = 0; i < 10; ++i) a.group_b_buffers[i] = block + 0x1000 * pages_of_words[i];
  tear_down();
  const uint32_t expected[9] = {4, 4, 4, 2, 2, 4, 4, 4, 2};
  for (uint32_t p = 0; p < 9; ++p)
    EXPECT_EQ(kernel.QueryProtection(block + 0x1000 * p), expected[p]) << "page " << p;
  EXPECT_FALSE(logged("kernel", "not set")) << "no protection of a wrapped size was asked for";
  EXPECT_EQ(loaded_buffers(), std::vector<uint32_t>{});
  kernel.FreeVirtual(block, 0, orun::kMemRelease);
}

}  // namespace
}  // namespace velra::test
