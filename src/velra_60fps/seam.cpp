// The host calls behind the hooks' keys, clock and command line, and the
// test take-over of each.
#include "seam.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>

#include "orun/filesystem.h"
#include "orun/host_sync.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#include <timeapi.h>
#endif

namespace velra::native60::seam {

namespace {

// One mutex guards all of these fields. The taken flags stand apart from the values because an
// empty key set and an absent argument list are both answers a test may want. The clock is not
// kept here, so reading the time needs no lock.
struct TestState {
  orun::HostMutex mutex;
  std::set<int> keys_down;
  bool keys_taken = false;
  bool clock_taken = false;
  std::optional<std::vector<std::u16string>> args;
  bool args_taken = false;
  std::filesystem::path diagnostics;  // empty: the executable's folder
};

TestState& test_state() {
  static TestState state;
  return state;
}

// Read without the lock on every clock call: the common case is a host clock.
std::atomic<bool> g_clock_taken{false};
// Holds a meaningful time only while g_clock_taken is true.
std::atomic<int64_t> g_test_clock{0};

// Built on first use because ResetRegistration objects in other source files add to it during
// static initialization, whose order between files is unspecified. There is no lock here.
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> list;
  return list;
}

orun::HostMutex& entry_mutex() {
  static orun::HostMutex m;
  return m;
}
std::vector<std::string>& entry_args() {
  static std::vector<std::string> args;
  return args;
}

#if defined(_WIN32)
// GetAsyncKeyState reports keys whichever program has the focus, so this test keeps typing in
// another window from reaching the hooks. With no foreground window at all the answer is false.
bool ForegroundIsOurs() {
  HWND window = GetForegroundWindow();
  if (!window) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}
#endif

}  // namespace

bool KeyDown(int key) {
  {
    TestState& s = test_state();
    std::lock_guard lock(s.mutex);
    // Once a test has set one key, the host is no longer asked about any key: those absent from
    // the set read as released.
    if (s.keys_taken) return s.keys_down.count(key) != 0;
  }
#if defined(_WIN32)
  // The top bit means the key is down at this moment; the remaining bits are masked off.
  return ForegroundIsOurs() && (GetAsyncKeyState(key) & 0x8000) != 0;
#else
  return false;
#endif
}

int64_t SteadyNanoseconds() {
  // The acquire pairs with the release in SetClockForTest: a thread that sees the flag set also
  // sees the time stored before it.
  if (g_clock_taken.load(std::memory_order_acquire)) {
    return g_test_clock.load(std::memory_order_relaxed);
  }
#if defined(_WIN32)
  // The counter's frequency is fixed while the system runs, so it is asked for once.
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  // With a frequency of 10,000,000 and a count of 25,000,001, the two whole seconds give
  // 2,000,000,000, the remainder of 5,000,001 gives 500,000,100, and the sum is 2,500,000,100 ns.
  const int64_t c = counter.QuadPart;
  // Whole seconds and the remainder apart, so that the product cannot overflow.
  return c / frequency * 1'000'000'000 + c % frequency * 1'000'000'000 / frequency;
#else
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
#endif
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes. A stray continuation byte
    // (binary 10xxxxxx) or a lead byte from 0xF8 up matches no pattern and gets -1.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    uint32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    // A sequence cut off by the end of the text fails here, which also keeps the loop below from
    // reading past the end.
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Only one byte is skipped after a failure, so decoding resumes at the earliest possible
    // character: E2 82 41 gives U+FFFD twice and then "A".
    if (!ok || cp > 0x10FFFF) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    if (cp >= 0x10000) {
      // Code points above U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
      // bits, 0x3D, give D83D and its low ten bits, 0x200, give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void SetEntryArguments(const std::vector<std::string>& args) {
  std::lock_guard lock(entry_mutex());
  entry_args() = args;
}

std::optional<std::vector<std::u16string>> CommandLineArguments() {
  {
    TestState& s = test_state();
    std::lock_guard lock(s.mutex);
    // An absent list set by a test is returned as it is, which callers see as a failed split.
    if (s.args_taken) return s.args;
  }
#if defined(_WIN32)
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::nullopt;
  std::vector<std::u16string> args;
  for (int i = 0; i < count; ++i) {
    args.emplace_back(reinterpret_cast<const char16_t*>(wide[i]));
  }
  // The array and its strings are one allocation, freed by this single call, so the arguments are
  // copied out first.
  LocalFree(wide);
  return args;
#else
  std::lock_guard lock(entry_mutex());
  std::vector<std::u16string> args;
  for (const std::string& arg : entry_args()) args.push_back(Utf16FromUtf8(arg));
  return args;
#endif
}

namespace {
std::atomic<uint32_t> g_timer_requests{0};
}  // namespace

uint32_t RequestTimerResolution1ms() {
  // Counted before the system is asked and on every platform, so the count shows requests and not
  // successes.
  g_timer_requests.fetch_add(1, std::memory_order_relaxed);
#if defined(_WIN32)
  return timeBeginPeriod(1);
#else
  return 0;
#endif
}

uint32_t TimerRequestsForTest() { return g_timer_requests.load(std::memory_order_relaxed); }

std::filesystem::path DiagnosticsFolder() {
  {
    TestState& s = test_state();
    std::lock_guard lock(s.mutex);
    // An empty path doubles as "not taken over", which is why this setting has no flag of its own.
    if (!s.diagnostics.empty()) return s.diagnostics;
  }
  return orun::filesystem::GetExecutableFolder() / "logs";
}

void SetDiagnosticsFolderForTest(std::filesystem::path folder) {
  TestState& s = test_state();
  std::lock_guard lock(s.mutex);
  s.diagnostics = std::move(folder);
}

void SetKeyForTest(int key, bool down) {
  TestState& s = test_state();
  std::lock_guard lock(s.mutex);
  // Releasing a key takes the keyboard over too, even if no key was ever held.
  s.keys_taken = true;
  if (down) {
    s.keys_down.insert(key);
  } else {
    s.keys_down.erase(key);
  }
}

void SetClockForTest(int64_t nanoseconds) {
  // The time must be stored before the flag is raised; otherwise a reader could see the flag and
  // return an older test time.
  g_test_clock.store(nanoseconds, std::memory_order_relaxed);
  g_clock_taken.store(true, std::memory_order_release);
}

void AdvanceClockForTest(int64_t nanoseconds) {
  // A clock still running on host time is first frozen at its present value, so the advance counts
  // from now and not from zero.
  if (!g_clock_taken.load(std::memory_order_acquire)) SetClockForTest(SteadyNanoseconds());
  g_test_clock.fetch_add(nanoseconds, std::memory_order_relaxed);
}

void SetArgumentsForTest(std::optional<std::vector<std::u16string>> args) {
  TestState& s = test_state();
  std::lock_guard lock(s.mutex);
  s.args_taken = true;
  s.args = std::move(args);
}

void ResetForTest() {
  {
    TestState& s = test_state();
    std::lock_guard lock(s.mutex);
    s.keys_taken = false;
    s.keys_down.clear();
    s.args_taken = false;
    s.args.reset();
    s.diagnostics.clear();
  }
  // The reset functions below run after the lock is released, so they can use the seam calls that
  // take it. The arguments given to SetEntryArguments are kept.
  g_clock_taken.store(false, std::memory_order_release);
  g_test_clock.store(0, std::memory_order_relaxed);
  g_timer_requests.store(0, std::memory_order_relaxed);
  for (void (*reset)() : resets()) reset();
}

// Nothing removes an entry, so the function must stay callable for the life of the process.
ResetRegistration::ResetRegistration(void (*reset)()) { resets().push_back(reset); }

}  // namespace velra::native60::seam
