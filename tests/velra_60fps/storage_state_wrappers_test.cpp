// The storage operation's and the save contexts' per-frame steps reach their
// state routines through the function table: with the write attribution on,
// one step whose states run on into each other counts one call under every
// state's name, as a hook over a state routine sees it.
#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "core/system_services/system_services.h"
#include "hook_rows.h"
#include "native60_test.h"
#include "write_attribution.h"
#include "write_attribution_wrappers.h"

namespace velra::test {
namespace {

using namespace velra::game::services;

uint64_t calls_of(uint32_t routine) {
  const std::string name = fmt::format("sub_{:08X}", routine);
  for (const auto& m : game::rows::write_attribution_wrappers) {
    if (m.routine == routine) {
      const auto counts = native60::PosWriterCounts(m.row.name);
      return counts ? counts->calls : 0;
    }
  }
  ADD_FAILURE() << name << " is no wrapper row";
  return 0;
}

uint32_t status_of(uint32_t user, uint32_t device, uint32_t listing) {
  return with_field(with_field(with_field(with_field(0, kUserState, user), kDeviceState, device),
                               kEnumState, listing),
                    kOpenState, 1);
}

class StorageStateWrappersTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_counter_scan", "true");
  }
};

TEST_F(StorageStateWrappersTest, TheOperationStepCallsEachStateItRuns) {
  // Signed in, a device chosen, the listing ended: states 0, 1 and 2 in one
  // step; state 3 is not run.
  auto& op = guest::at<StorageOperation>(base, kStorageOperation);
  ctx.r3 = kStorageOperation;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_8273FCF0(ctx, base);
  op.context.status = status_of(4, 8, 4);
  op.context.device_id = 0x1234;
  op.state = 0;
  guest::at<SystemListManager>(base, kSystemListManager).context = kStorageOperation;
  sub_824137C0(ctx, base);
  EXPECT_EQ(op.state.get(), kStorageIdle);
  EXPECT_EQ(calls_of(0x824137C0), 1u);
  for (const uint32_t state : {0x82413AD0u, 0x82413C18u, 0x82413D88u}) {
    EXPECT_EQ(calls_of(state), 1u) << std::hex << state;
  }
  EXPECT_EQ(calls_of(0x82413ED0), 0u);
}

TEST_F(StorageStateWrappersTest, TheSaveContextStepCallsEachStateItRuns) {
  // Signed in: state 0, then the search of state 2 at once; state 1 is not run.
  constexpr uint32_t kContext = kSaveContextBase;
  auto& save = guest::at<SaveContext>(base, kContext);
  save.context.status = status_of(4, 8, 1);
  save.context.user = 0;
  save.context.device_id = 0x1234;
  save.state = 0;
  ctx.r3 = kContext;
  sub_824141C0(ctx, base);
  EXPECT_EQ(calls_of(0x824141C0), 1u);
  EXPECT_EQ(calls_of(0x82414618), 1u);
  EXPECT_EQ(calls_of(0x82414A78), 1u);
  EXPECT_EQ(calls_of(0x82414850), 0u);
}

}  // namespace
}  // namespace velra::test
