// The crash stack: reports guest null-pointer accesses. Translated code reaches
// guest address a at the guest memory base plus a, so an access through a null
// or small guest pointer lands in the first 64 KiB of the image. While
// velra_crash_stack is on, the dispatcher installs an exception handler that
// logs, for the first four access violations there in the process, whether it
// was a read or a write, the host address and the host call chain (up to 16
// frames: the translated guest functions and their callers). It never handles
// the exception: the next handler, or the process's normal crash handling,
// goes on with it. On Windows the image is committed on first touch, so a first
// touch of the low 64 KiB is reported too and then served by the commit
// handler; elsewhere the image never faults and nothing is reported.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host_symbols.h"

#if defined(_WIN32)
// The system's exception pointers (windows.h), named here at global scope.
struct _EXCEPTION_POINTERS;
#endif

namespace velra::native60::crash_stack {

// What the handler reads of an exception.
struct Violation {
  uint32_t code = 0;             // the exception code
  uint32_t parameter_count = 0;  // how many of the two parameters below exist
  uint64_t access = 0;           // 0 read, anything else (1 write, 8 execute) "write"
  uint64_t address = 0;          // the host address accessed
};

// The chain text: for each frame from the faulting instruction outwards, " <- "
// and the frame's address as host_symbols::Describe gives it; `first` is the
// faulting instruction, `unwind` gives the next frame's instruction address;
// the chain ends at an address 0 or after 16 frames.
std::string ChainText(uint64_t first, const std::function<uint64_t()>& unwind,
                      const host_symbols::Lookup& lookup);

// The handler's work on one exception, against the guest memory base: an
// access violation at base to base + 0xFFFF is counted, and the first four
// counted in the process are logged at error level with their chain (from
// `first` and `unwind`, as in ChainText). Anything else is neither counted nor
// logged. The exception is always left to the next handler.
void OnException(const Violation& violation, const uint8_t* base, uint64_t first,
                 const std::function<uint64_t()>& unwind);

// The violations counted so far.
int32_t CountedViolations();

// Points the installed handler at an image (tests: the reset between tests
// leaves it without one).
void SetBaseForTest(const uint8_t* base);

// Once per process: stores the guest memory base and registers the handler
// first among the vectored exception handlers (Windows; elsewhere one "not
// available" line). A failure is logged and the game goes on without it.
void Install(uint8_t* base);

#if defined(_WIN32)
// The vectored exception handler over OnException.
long __stdcall Handler(::_EXCEPTION_POINTERS* info);
#endif

}  // namespace velra::native60::crash_stack

namespace velra::native60 {

// The dispatcher's crash-stack step: installs the handler while
// velra_crash_stack is on.
void Native60CrashStackStep(uint8_t* base);

}  // namespace velra::native60
