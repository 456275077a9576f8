// The guest function table of the app tests: one translated function at the
// start of the code, the entry of the test modules.
#include <atomic>
#include <chrono>
#include <thread>

#include "app_test_support.h"
#include "function_table.h"
#include "ppc/ppc_memory.h"

namespace velra::test {
std::atomic<int> g_entry_runs{0};
std::atomic<int> g_entry_reports{0};
std::atomic<bool> g_release_blocking_entry{false};
}  // namespace velra::test

namespace {
void test_entry(PPCContext& ctx, uint8_t*) {
  velra::test::g_entry_runs.fetch_add(1);
  for (int i = 0; i < velra::test::g_entry_reports.load(); ++i) guest::log_cpu("entry report");
  ctx.r3 = 0;
}
// Runs until the test lets it go, as a game's main loop runs until the end.
void blocking_entry(PPCContext& ctx, uint8_t*) {
  velra::test::g_entry_runs.fetch_add(1);
  while (!velra::test::g_release_blocking_entry.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
}  // namespace

namespace velra {
const orun::GuestFunctionEntry kGuestFunctionTable[] = {
    {test::kTestEntry, test_entry}, {test::kBlockingEntry, blocking_entry}, {0, nullptr}};
const size_t kGuestFunctionCount = 2;
}  // namespace velra
