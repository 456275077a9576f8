// The guest function table of the app tests: one translated function at the
// start of the code, the entry of the test modules.
#include <atomic>

#include "app_test_support.h"
#include "function_table.h"

namespace velra::test {
std::atomic<int> g_entry_runs{0};
}  // namespace velra::test

namespace {
void test_entry(PPCContext& ctx, uint8_t*) {
  velra::test::g_entry_runs.fetch_add(1);
  ctx.r3 = 0;
}
}  // namespace

namespace velra {
const orun::GuestFunctionEntry kGuestFunctionTable[] = {{test::kTestEntry, test_entry},
                                                         {0, nullptr}};
const size_t kGuestFunctionCount = 1;
}  // namespace velra
