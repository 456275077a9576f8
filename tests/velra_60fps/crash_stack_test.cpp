// The crash stack: which violations it reports, its limit of four reports, the
// chain text and the read/write word. Under Windows also the handler on a
// synthetic exception and a live first touch of the image's low 64 KiB, which
// is reported and then committed by the runtime's commit-on-touch handler.
#include "crash_stack.h"

#include "native60_common.h"
#include "native60_test.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace velra::test {
namespace {

namespace crash = native60::crash_stack;

// Feeds access violations to the crash stack and checks what it counts, what it logs and how it
// words the call chain. Most tests hand OnException or ChainText made-up addresses and a function
// that yields the next frame, so the results don't depend on the real stack. The Windows tests go
// through the handler itself, first with a hand-built exception and then with a real fault on
// decommitted memory. The violation count is shared between calls, so loops that expect a count of
// one reset it for each case.
class CrashStackTest : public Native60Test {
 protected:
  // Violations carry host addresses, so a guest offset has to be added to the base first.
  uint64_t host(uint64_t offset) const { return reinterpret_cast<uint64_t>(base) + offset; }

  // A stack of two frames above the faulting instruction.
  void raise(const crash::Violation& violation) {
    // The closing 0 ends the walk; without it the lambda below would read past the vector.
    std::vector<uint64_t> frames{0x140002000, 0x140003000, 0};
    size_t next = 0;
    crash::OnException(violation, base, 0x140001000, [&] { return frames[next++]; });
  }
  std::vector<std::string> reports() const { return core_lines("VELRA crash stack:"); }
};

TEST_F(CrashStackTest, OnlyAccessViolationsInTheLowSixtyFourKilobytesAreCounted) {
  struct Case {
    crash::Violation violation;
    bool reported;
  };
  // The fields are code, parameter count, access and address. The first four cases sit on the
  // edges: 0xFFFF is the last offset reported, 0x10000 the first one beyond, and one byte below
  // the base is outside too.
  const Case cases[] = {
      {{0xC0000005, 2, 1, host(0xFFFF)}, true},   {{0xC0000005, 2, 1, host(0)}, true},
      {{0xC0000005, 2, 1, host(0x10000)}, false}, {{0xC0000005, 2, 1, host(0) - 1}, false},
      {{0x80000004, 2, 1, host(0x10)}, false},  // not an access violation
      {{0xC0000005, 1, 1, host(0x10)}, false},  // without the address parameter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.violation.address - host(0));
    native60::seam::ResetForTest();
    // The reset clears the count but the test does not rely on it clearing the log, so reports are
    // compared with the number before.
    const size_t before = reports().size();
    raise(c.violation);
    EXPECT_EQ(crash::CountedViolations(), c.reported ? 1 : 0);
    EXPECT_EQ(reports().size() - before, c.reported ? 1u : 0u);
  }
}

TEST_F(CrashStackTest, ReportNamesTheAccessTheAddressAndTheChain) {
  struct Case {
    uint64_t access;
    const char* word;
  };
  // Access 8, which Windows uses for an execute fault, is worded as a write as well.
  for (const Case c : {Case{0, "read"}, Case{1, "write"}, Case{8, "write"}}) {
    native60::seam::ResetForTest();
    const size_t before = reports().size();
    raise({0xC0000005, 2, c.access, host(0x1234)});
    const auto all = reports();
    ASSERT_EQ(all.size(), before + 1);
    const std::vector<std::string> lines{all.back()};
    EXPECT_NE(lines[0].find(fmt::format(
                  "VELRA crash stack: access violation {} {:016X}: <- 140001000 <- 140002000 <- "
                  "140003000",
                  c.word, host(0x1234))),
              std::string::npos)
        << lines[0];
    // The frame of 0 ends the chain without an entry or a trailing arrow.
    EXPECT_EQ(lines[0].find("140003000 <-"), std::string::npos) << lines[0];
  }
  const LogLine last = log_lines().back();
  EXPECT_EQ(last.category, "core");
  EXPECT_EQ(last.level, static_cast<int>(::spdlog::level::err));
}

TEST_F(CrashStackTest, FifthViolationIsCountedNotLogged) {
  for (int k = 0; k < 5; ++k) raise({0xC0000005, 2, 0, host(0x40)});
  EXPECT_EQ(crash::CountedViolations(), 5);
  // The limit of four holds back only the log line; the count goes on to five.
  EXPECT_EQ(reports().size(), 4u);
}

TEST_F(CrashStackTest, ChainStopsAtSixteenFramesOrAtAddressZero) {
  uint64_t next = 0x140001000;
  const std::string deep = crash::ChainText(
      next, [&] { return next += 0x10; }, nullptr);
  size_t entries = 0;
  for (size_t at = deep.find(" <- "); at != std::string::npos; at = deep.find(" <- ", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 16u);
  // The starting address is the first entry, so the sixteenth is 0x140001000 + 15 * 0x10 =
  // 0x1400010F0.
  EXPECT_EQ(deep.substr(deep.size() - 13), " <- 1400010F0");

  // A start address of 0 gives an empty chain, even though the next frame would not be 0.
  EXPECT_EQ(crash::ChainText(
                0, [] { return uint64_t{0x10}; }, nullptr),
            "");
  // Knows one address only, so the chain below shows both forms: the bare number where the lookup
  // finds nothing, and name plus hexadecimal offset where it does.
  const native60::host_symbols::Lookup lookup =
      [](uint64_t address) -> std::optional<native60::host_symbols::Symbol> {
    if (address == 0x140002000) return native60::host_symbols::Symbol{"sub_8258E500", 0x1C};
    return std::nullopt;
  };
  int calls = 0;
  EXPECT_EQ(crash::ChainText(
                0x140001000, [&] { return ++calls == 1 ? 0x140002000 : 0; }, lookup),
            " <- 140001000 <- sub_8258E500+1C");
}

#if defined(_WIN32)

TEST_F(CrashStackTest, HandlerOnASyntheticExceptionPassesItOn) {
  CONTEXT context{};
  // Captures this thread's real registers, so that the handler has a valid stack to walk.
  RtlCaptureContext(&context);
  EXCEPTION_RECORD record{};
  record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  record.NumberParameters = 2;
  record.ExceptionInformation[0] = 8;
  record.ExceptionInformation[1] = static_cast<ULONG_PTR>(host(0x20));
  EXCEPTION_POINTERS pointers{&record, &context};
  // The handler receives only the exception pointers, so it needs the base set beforehand.
  crash::SetBaseForTest(base);
  EXPECT_EQ(crash::Handler(&pointers), EXCEPTION_CONTINUE_SEARCH);
  record.ExceptionInformation[1] = static_cast<ULONG_PTR>(host(0x10000));
  EXPECT_EQ(crash::Handler(&pointers), EXCEPTION_CONTINUE_SEARCH);
  const auto lines = reports();
  // The second address, 0x10000, is passed on like the first but leaves no report.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(fmt::format("access violation write {:016X}: <- ", host(0x20))),
            std::string::npos)
      << lines[0];
}

TEST_F(CrashStackTest, LiveFirstTouchIsReportedThenCommitted) {
  set_flag("velra_crash_stack", "true");
  native60::Native60CrashStackStep(base);
  crash::SetBaseForTest(base);
  // Takes the pages away so that the next store really faults.
  ASSERT_TRUE(VirtualFree(base, 0x10000, MEM_DECOMMIT));
  // The crash stack reports the fault and passes it on; the commit-on-touch handler then commits
  // the memory and the store is run again.
  guest::store_u32(base, 0x100, 0xCAFEF00D);
  EXPECT_EQ(guest::load_u32(base, 0x100), 0xCAFEF00Du);
  const auto lines = reports();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(fmt::format("access violation write {:016X}: <- ", host(0x100))),
            std::string::npos)
      << lines[0];
  // The load found the memory already committed, so it raised no second violation.
  EXPECT_EQ(crash::CountedViolations(), 1);
}

#endif

}  // namespace
}  // namespace velra::test
