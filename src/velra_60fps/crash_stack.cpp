// The crash stack handler and its one-time installation.
#include "crash_stack.h"

#include <atomic>
#include <mutex>
#include <string_view>
#include <system_error>

#include "native60_common.h"
#include "seam.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace velra::native60::crash_stack {

namespace {

constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint64_t kLowGuestBytes = 0x10000;
constexpr int32_t kReports = 4;
constexpr int kFrames = 16;

// Written by Install and read by the handler on whichever thread faults, hence atomic. While it is
// null, OnException returns before counting anything.
std::atomic<const uint8_t*> g_base{nullptr};
// Goes on counting past kReports; only the log output stops there.
std::atomic<int32_t> g_counted{0};

// Tests leave the handler of an earlier test without an image to watch.
void reset_state() {
  g_counted.store(0);
  // The once flag in Install outlives a reset, so a later Install in the same process does not
  // store a base again; SetBaseForTest does.
  g_base.store(nullptr);
}
const seam::ResetRegistration g_reset{&reset_state};

#if defined(_WIN32)
// The symbol handler, set up at the first report with the executable's folder
// as its search path.
void prepare_symbols() {
  static std::once_flag once;
  std::call_once(once, [] {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length < MAX_PATH ? length : MAX_PATH);
    const size_t cut = folder.find_last_of("\\/");
    // "C:\game\app.exe" becomes "C:\game"; a path without a separator is passed on whole.
    if (cut != std::string::npos) folder.resize(cut);
    host_symbols::Initialize(folder.c_str());
  });
}

host_symbols::Lookup symbol_lookup() {
  return [](uint64_t address) { return host_symbols::Find(address); };
}
#else
void prepare_symbols() {}
host_symbols::Lookup symbol_lookup() { return nullptr; }
#endif

}  // namespace

std::string ChainText(uint64_t first, const std::function<uint64_t()>& unwind,
                      const host_symbols::Lookup& lookup) {
  std::string text;
  uint64_t address = first;
  for (int frame = 0; frame < kFrames && address != 0; ++frame) {
    text += " <- ";
    text += host_symbols::Describe(address, lookup);
    // No unwind follows the last frame that fits, so 16 frames take at most 15 calls.
    if (frame + 1 < kFrames) address = unwind();
  }
  return text;
}

void OnException(const Violation& violation, const uint8_t* base, uint64_t first,
                 const std::function<uint64_t()>& unwind) {
  if (violation.code != kAccessViolation || violation.parameter_count < 2 || base == nullptr) {
    return;
  }
  const auto low = reinterpret_cast<uint64_t>(base);
  // The lower bound is tested first because the unsigned subtraction would wrap for an address
  // below the image. With the base at 0x100000000, 0x10000FFFF is still counted and 0x100010000 is
  // not.
  if (violation.address < low || violation.address - low >= kLowGuestBytes) return;
  // fetch_add returns the count before this violation: 0 to 3 go on to the log, the fifth gets 4
  // and stops here. Threads faulting together each get their own number.
  if (g_counted.fetch_add(1) >= kReports) return;
  prepare_symbols();
  const std::string chain = ChainText(first, unwind, symbol_lookup());
  ORUN_LOG_ERROR(CoreLog(), "VELRA crash stack: access violation {} {:016X}:{}",
                 violation.access == 0 ? "read" : "write", violation.address, chain);
}

int32_t CountedViolations() { return g_counted.load(); }

void SetBaseForTest(const uint8_t* base) { g_base.store(base); }

#if defined(_WIN32)

long __stdcall Handler(::_EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  Violation violation{static_cast<uint32_t>(record.ExceptionCode), record.NumberParameters};
  if (violation.parameter_count >= 2) {
    violation.access = record.ExceptionInformation[0];
    violation.address = record.ExceptionInformation[1];
  }
  // The unwinding steps through a copy, so the context that later handlers see stays as it was at
  // the fault.
  CONTEXT copy = *info->ContextRecord;
  OnException(violation, g_base.load(), copy.Rip,
              [&copy] { return host_symbols::UnwindOne(&copy); });
  return EXCEPTION_CONTINUE_SEARCH;
}

void Install(uint8_t* base) {
  static std::once_flag once;
  try {
    std::call_once(once, [base] {
      // Stored before the registration, so that the handler has its base from the first exception
      // it sees.
      g_base.store(base);
      // A failed registration still returns normally from the lambda, which uses up the once flag:
      // later calls do not try again.
      if (!AddVectoredExceptionHandler(1, Handler)) {
        ORUN_LOG_WARN(CoreLog(),
                      "VELRA crash stack: the exception handler could not be "
                      "registered; going on without it");
      }
    });
  } catch (const std::system_error& error) {
    ORUN_LOG_WARN(CoreLog(), "VELRA crash stack: installation failed ({}); going on without it",
                  error.what());
  }
}

#else

void Install(uint8_t* base) {
  static std::once_flag once;
  std::call_once(once, [base] {
    g_base.store(base);
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA crash stack not available: exception handlers are installed "
                  "on Windows only");
  });
}

#endif

}  // namespace velra::native60::crash_stack

namespace velra::native60 {

void Native60CrashStackStep(uint8_t* base) {
  // Repeated calls are harmless, as Install acts once; turning the flag off later does not
  // unregister the handler.
  if (VELRA_FLAG(velra_crash_stack)) crash_stack::Install(base);
}

}  // namespace velra::native60
