#include "guest_test.h"

#include <array>
#include <chrono>
#include <mutex>
#include <utility>

#include "orun/host_sink.h"
#include "orun/kernel/kernel_state.h"
#include "orun/kernel/tick_count.h"
#include "orun/logging.h"
#include "orun/runtime.h"

namespace velra::test {

namespace {

// Captures every log line of every category while a test runs.
class CaptureSink final : public orun::HostSinkBase {
 public:
  std::vector<LogLine> lines() {
    std::lock_guard lock(lines_mutex_);
    return lines_;
  }
  void clear() {
    std::lock_guard lock(lines_mutex_);
    lines_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::lock_guard lock(lines_mutex_);
    lines_.push_back({static_cast<int>(msg.level),
                      std::string(msg.logger_name.begin(), msg.logger_name.end()),
                      std::string(msg.payload.begin(), msg.payload.end())});
  }
  void flush_() override {}

 private:
  orun::HostMutex lines_mutex_;
  std::vector<LogLine> lines_;
};

std::shared_ptr<CaptureSink>& capture() {
  static std::shared_ptr<CaptureSink> sink = [] {
    auto s = std::make_shared<CaptureSink>();
    orun::InitLoggingEarly();
    orun::AddSink(s);
    return s;
  }();
  return sink;
}

// Callables with state reach the indirect-call table through a fixed set of
// plain trampolines.
constexpr size_t kTrampolines = 32;
std::array<std::function<void(PPCContext&, uint8_t*)>, kTrampolines> g_callables;
size_t g_callables_used = 0;

template <size_t N>
void trampoline(PPCContext& ctx, uint8_t* base) {
  g_callables[N](ctx, base);
}
template <size_t... N>
constexpr std::array<PPCFunc*, kTrampolines> make_trampolines(std::index_sequence<N...>) {
  return {&trampoline<N>...};
}
constexpr auto kTrampolineTable = make_trampolines(std::make_index_sequence<kTrampolines>{});

const orun::GuestFunctionEntry kEmptyTable[] = {{0, nullptr}};

// How long a test's tear-down waits for guest threads it has asked to end
// before it counts them as left running. Threads the test joined have ended
// already and need no wait.
constexpr auto kThreadEndLimit = std::chrono::seconds(10);

// Every suite runs with the guest clocks ten minutes in, as in a process that
// has run for a while: a test that reads the tick count without pinning what
// it compares with fails at once, not only once a long run passes a bound.
class LongRunningClocks : public ::testing::Environment {
 public:
  void SetUp() override { orun::AdvanceGuestClocks(10 * 60 * 1000); }
};
::testing::Environment* const kLongRunningClocks =
    ::testing::AddGlobalTestEnvironment(new LongRunningClocks);

}  // namespace

GuestTest::GuestTest() : memory(orun::GlobalMemory()), base(memory.base()) {}

void GuestTest::SetUp() {
  ASSERT_TRUE(memory.initialized()) << "guest memory could not be reserved";
  capture()->clear();
  orun::ResetRepeatedReports();  // a report an earlier test made is a first one again
  memory.Reset();
  // The image is new, so the kernel's allocations of earlier tests are gone.
  orun::GlobalKernelState().virtual_heap().Reset();
  orun::GlobalKernelState().physical_heap().Reset();
  for (auto& c : g_callables) c = nullptr;
  g_callables_used = 0;

  const orun::GuestFunctionEntry* table = function_table();
  orun::PPCImageInfo image{
      kCodeBase, kCodeSize, kImageBase, kImageSize, table ? table : kEmptyTable,
      false,     nullptr,   nullptr};
  ASSERT_EQ(orun::InstallFunctionTable(memory, image), orun::kStatusSuccess);

  ASSERT_TRUE(memory.Commit(kStackTop - kStackSize, kStackSize));
  ctx = PPCContext{};
  ctx.r1 = kStackTop - 0x100;
  threads_at_start_ = orun::GlobalKernelState().RunningThreadCount();
}

void GuestTest::TearDown() {
  // A guest thread that outlives its test runs on into the next test's fresh
  // image, or into the end of the process while guest memory goes away:
  // whatever a test starts, it stops before it ends.
  orun::KernelState& kernel = orun::GlobalKernelState();
  if (!kernel.WaitForRunningThreads(threads_at_start_, kThreadEndLimit)) {
    ADD_FAILURE() << kernel.RunningThreadCount() - threads_at_start_
                  << " guest thread(s) the test started still run after it";
  }
  for (auto& c : g_callables) c = nullptr;
  g_callables_used = 0;
}

void GuestTest::fake(uint32_t guest_address, PPCFunc* fn) {
  PPCFunc** slot = guest::indirect_slot(base, guest_address);
  ASSERT_NE(slot, nullptr) << "fake() target outside the code range";
  std::memcpy(slot, &fn, sizeof(fn));
}

void GuestTest::fake(uint32_t guest_address, std::function<void(PPCContext&, uint8_t*)> fn) {
  ASSERT_LT(g_callables_used, kTrampolines) << "too many stateful fakes in one test";
  const size_t index = g_callables_used++;
  g_callables[index] = std::move(fn);
  fake(guest_address, kTrampolineTable[index]);
}

void GuestTest::put_string(uint32_t a, std::string_view text) {
  put_bytes(a, text.data(), text.size());
  put_u8(a + static_cast<uint32_t>(text.size()), 0);
}

std::vector<uint8_t> GuestTest::bytes(uint32_t a, size_t size) const {
  std::vector<uint8_t> out(size);
  if (size != 0) guest::copy_from_guest(base, a, out.data(), size);  // data() may be null
  return out;
}

std::vector<LogLine> GuestTest::log_lines() const {
  orun::FlushLogging();
  return capture()->lines();
}

std::vector<std::string> GuestTest::log_texts(std::string_view category) const {
  std::vector<std::string> out;
  for (const LogLine& line : log_lines()) {
    if (line.category == category) out.push_back(line.text);
  }
  return out;
}

bool GuestTest::logged(std::string_view category, std::string_view needle) const {
  for (const std::string& text : log_texts(category)) {
    if (text.find(needle) != std::string::npos) return true;
  }
  return false;
}

}  // namespace velra::test
