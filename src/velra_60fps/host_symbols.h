// Host code addresses as text, and one step up a host call stack: what the
// write watch and the crash stack print for the chains of host functions that
// led to an access. Every guest function is one host function, so the symbol
// names of such a chain name the translated guest functions and their callers.
//
// On Windows the symbol handler (dbghelp, loaded when first asked for) names
// the addresses and the system's unwind tables walk the stack. Elsewhere there
// is no symbol handler: every address prints in hexadecimal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velra::native60::host_symbols {

struct Symbol {
  std::string name;
  uint64_t displacement = 0;
};

// Finds the symbol an address lies in; nothing when there is none.
using Lookup = std::function<std::optional<Symbol>(uint64_t address)>;

// "name+DISPLACEMENT" (displacement in upper-case hexadecimal) for an address
// that has a symbol, else the address itself in upper-case hexadecimal.
std::string Describe(uint64_t address, const Lookup& lookup);

// Sets the symbol options to undecorated names with deferred loads and
// initialises the symbol handler for this process with the search path and its
// modules loaded. False when that fails or there is no symbol handler.
bool Initialize(const char* search_path);

// The symbol handler's answer for an address (up to 255 characters of name);
// nothing before Initialize, without a symbol handler or without a symbol.
std::optional<Symbol> Find(uint64_t address);

#if defined(_WIN32)
// One frame up from a thread context (a CONTEXT, changed in place): by the
// function's unwind entry where it has one, else (a leaf function) by taking
// the return address at the stack pointer. Returns the new instruction address.
uint64_t UnwindOne(void* context);
#endif

}  // namespace velra::native60::host_symbols
