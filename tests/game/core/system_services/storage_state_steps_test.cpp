// The state routines of the storage operation and of a save context: each
// state's step as its own routine, reached by the per-frame step and on its
// own alike, and the states that go on into the next one in the same frame.
#include "core/system_services/system_services.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::services;

uint32_t status_of(uint32_t user, uint32_t device, uint32_t listing, uint32_t open) {
  return with_field(with_field(with_field(with_field(0, kUserState, user), kDeviceState, device),
                               kEnumState, listing),
                    kOpenState, open);
}

class StorageStateStepsTest : public GameTest {
 protected:
  StorageOperation& op() { return guest::at<StorageOperation>(base, kStorageOperation); }
  SystemListManager& manager() { return guest::at<SystemListManager>(base, kSystemListManager); }
  // The operation open for user 0 (its context opened as the game opens it,
  // with a listener) in `state` with the given request states.
  void open_operation(uint32_t state, uint32_t status, uint32_t device_id) {
    ctx.r3 = kStorageOperation;
    sub_8273FE48(ctx, base);
    ctx.r3 = kStorageOperation;
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_8273FCF0(ctx, base);
    ASSERT_NE(op().context.listener.get(), 0u);
    op().context.status = status;
    op().context.user = 0;
    op().context.device_id = device_id;
    op().state = state;
    manager().context = 0;
    manager().count = 0;
  }
  void run(PPCFunc* routine) {
    ctx.r3 = kStorageOperation;
    routine(ctx, base);
  }

  static constexpr uint32_t kContext = kSaveContextBase;  // player 0, kind 0
  SaveContext& save() { return guest::at<SaveContext>(base, kContext); }
  SaveListManager& save_list() { return guest::at<SaveListManager>(base, kSaveListManager); }
  void open_save_context(uint32_t state, uint32_t status, uint32_t device_id) {
    save().context.status = status;
    save().context.user = 0;
    save().context.device_id = device_id;
    save().state = state;
    save_list().context = 0;
    save_list().item_count = 0;
  }
  void run_save(PPCFunc* routine) {
    ctx.r3 = kContext;
    routine(ctx, base);
  }
};

TEST_F(StorageStateStepsTest, ASignedInUserGoesThroughTheDeviceToTheListingInOneStep) {
  // Signed in (userState 4), a device chosen (deviceState 8), a listing step
  // that has ended (enumState 4 with nothing returned): one frame takes the
  // operation from state 0 through 1 and 2 to idle, the context still open.
  const uint32_t status = status_of(4, 8, 4, 1);
  open_operation(0, status, 0x1234);
  manager().context = kStorageOperation;
  sub_824137C0(ctx, base);
  EXPECT_EQ(op().state.get(), kStorageIdle);
  EXPECT_NE(op().context.status.get(), 0u) << "not closed: the listing ended the operation";

  // The sign-in state on its own: the same road.
  open_operation(0, status, 0x1234);
  manager().context = kStorageOperation;
  sub_82413AD0(ctx, base);
  EXPECT_EQ(op().state.get(), kStorageIdle);
  EXPECT_NE(op().context.status.get(), 0u);

  // Anyone (user 254) is not signed in: the context is closed in state 0.
  open_operation(0, status, 0x1234);
  op().context.user = 254;
  sub_82413AD0(ctx, base);
  EXPECT_EQ(op().state.get(), kStorageIdle);
  EXPECT_EQ(op().context.status.get(), 0u);
}

TEST_F(StorageStateStepsTest, EachOperationStateRunsOnItsOwn) {
  // Device choice closed without a device and nothing listed: closed.
  open_operation(1, status_of(4, 8, 1, 1), 0);
  sub_82413C18(ctx, base);
  EXPECT_EQ(op().state.get(), kStorageIdle);
  EXPECT_EQ(op().context.status.get(), 0u);

  // Listing (enumState 1): the listing is started for the operation.
  open_operation(2, status_of(4, 8, 1, 1), 0x1234);
  sub_82413D88(ctx, base);
  EXPECT_EQ(manager().context.get(), kStorageOperation);

  // Open state 1 (the content is closed): idle, the busy count given back.
  open_operation(3, status_of(4, 8, 1, 1), 0x1234);
  guest::store_u32(base, kBusyCounter, 2);
  sub_82413ED0(ctx, base);
  EXPECT_EQ(op().state.get(), kStorageIdle);
  EXPECT_EQ(guest::load_u32(base, kBusyCounter), 1u);
}

TEST_F(StorageStateStepsTest, ASaveContextSignedInOrWithADeviceGoesOnToTheSearchAtOnce) {
  // Sign-in (userState 4, signed in, no question up): state 2, whose search
  // starts the listing for this context in the same call.
  for (PPCFunc* routine : {sub_824141C0, sub_82414618}) {
    open_save_context(0, status_of(4, 8, 1, 1), 0x1234);
    run_save(routine);
    EXPECT_EQ(save_list().context.get(), kContext);
    EXPECT_EQ(save_list().item_count.get(), 64u);
  }
  // Device choice with a device (deviceState 8): confirmed, then the search.
  open_save_context(1, status_of(4, 8, 1, 1), 0x1234);
  save().device_confirmed = 0;
  run_save(sub_82414850);
  EXPECT_EQ(save().device_confirmed.get(), 1u);
  EXPECT_EQ(save_list().context.get(), kContext);
  // Without a device, the primary player is asked again and nothing is listed.
  open_save_context(1, status_of(4, 8, 1, 1), 0);
  save().primary_player = 1;
  run_save(sub_82414850);
  EXPECT_EQ(save().state.get(), 1u);
  EXPECT_EQ(save_list().context.get(), 0u);
}

TEST_F(StorageStateStepsTest, EachSaveContextStateRunsOnItsOwn) {
  open_save_context(2, status_of(4, 8, 1, 1), 0x1234);
  run_save(sub_82414A78);
  EXPECT_EQ(save_list().context.get(), kContext);
  open_save_context(3, status_of(4, 8, 1, 1), 0x1234);
  run_save(sub_82414EF0);
  EXPECT_EQ(save().state.get(), kSaveContextIdle);
}

}  // namespace
}  // namespace velra::test
