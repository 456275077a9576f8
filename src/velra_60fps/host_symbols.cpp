// Host code addresses as text and one step up a host call stack.
#include "host_symbols.h"

#include <fmt/format.h>

#include <cstring>
#include <mutex>

#include "orun/host_sync.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h first: dbghelp.h builds on its types.
#include <dbghelp.h>
#endif

namespace velra::native60::host_symbols {

std::string Describe(uint64_t address, const Lookup& lookup) {
  if (lookup) {
    if (std::optional<Symbol> symbol = lookup(address)) {
      return fmt::format("{}+{:X}", symbol->name, symbol->displacement);
    }
  }
  return fmt::format("{:X}", address);
}

#if defined(_WIN32)

namespace {

// The symbol handler is not safe for concurrent calls: one lock around all of
// them. Loaded at the first Initialize and kept for the process.
struct SymbolHandler {
  orun::HostMutex mutex;
  bool ready = false;
  DWORD(WINAPI* set_options)(DWORD) = nullptr;
  BOOL(WINAPI* initialize)(HANDLE, PCSTR, BOOL) = nullptr;
  BOOL(WINAPI* from_addr)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO) = nullptr;
};

SymbolHandler& handler() {
  static SymbolHandler instance;
  return instance;
}

template <typename F>
void resolve(HMODULE module, const char* name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

bool Initialize(const char* search_path) {
  SymbolHandler& h = handler();
  std::lock_guard lock(h.mutex);
  if (!h.set_options) {
    HMODULE module = LoadLibraryA("dbghelp.dll");
    if (!module) return false;
    resolve(module, "SymSetOptions", h.set_options);
    resolve(module, "SymInitialize", h.initialize);
    resolve(module, "SymFromAddr", h.from_addr);
    if (!h.set_options || !h.initialize || !h.from_addr) {
      h.set_options = nullptr;
      return false;
    }
  }
  h.set_options(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS);
  const bool ok = h.initialize(GetCurrentProcess(), search_path, TRUE) != FALSE;
  // A second initialisation of the same process fails while the first one
  // stays usable.
  h.ready = true;
  return ok;
}

std::optional<Symbol> Find(uint64_t address) {
  SymbolHandler& h = handler();
  std::lock_guard lock(h.mutex);
  if (!h.ready) return std::nullopt;
  alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + 256] = {};
  auto* info = reinterpret_cast<SYMBOL_INFO*>(storage);
  info->SizeOfStruct = sizeof(SYMBOL_INFO);
  info->MaxNameLen = 255;
  DWORD64 displacement = 0;
  if (!h.from_addr(GetCurrentProcess(), address, &displacement, info)) return std::nullopt;
  return Symbol{std::string(info->Name, strnlen(info->Name, 255)), displacement};
}

uint64_t UnwindOne(void* context) {
  auto& ctx = *static_cast<CONTEXT*>(context);
  DWORD64 image_base = 0;
  if (PRUNTIME_FUNCTION entry = RtlLookupFunctionEntry(ctx.Rip, &image_base, nullptr)) {
    void* handler_data = nullptr;
    DWORD64 establisher = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, ctx.Rip, entry, &ctx, &handler_data,
                     &establisher, nullptr);
  } else {
    ctx.Rip = *reinterpret_cast<const DWORD64*>(ctx.Rsp);
    ctx.Rsp += 8;
  }
  return ctx.Rip;
}

#else

bool Initialize(const char*) { return false; }

std::optional<Symbol> Find(uint64_t) { return std::nullopt; }

#endif

}  // namespace velra::native60::host_symbols
