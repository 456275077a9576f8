// Row types and engines of the exit destructors that differ only in their
// data: the guest C runtime's exit processing calls each of them once, the
// last registered first.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::game_globals {

// ---- Empty destructor ----
//
// The global has nothing to release: returns at once and changes no register.
struct EmptyDestructorRow {};
void empty_destructor(PPCContext& ctx, uint8_t* base, const EmptyDestructorRow& row);

// ---- Base-table reset ----
//
// Stores the base class's table word at the object (and then at the second
// object of a two-element array, which is its first element: the last element
// goes first). The table word stays in r11 and the address of the last store
// in r10.
struct TableResetRow {
  uint32_t table = 0;
  uint32_t first = 0;
  uint32_t second = 0;  // 0: a single object
};
void table_reset(PPCContext& ctx, uint8_t* base, const TableResetRow& row);

// ---- Teardown tail call ----
//
// Continues in the owner's teardown routine with r3 = the global; r11 keeps
// the global's high half. The teardown's return goes straight back to the
// exit processing.
struct DestructorTailRow {
  PPCFunc* teardown = nullptr;
  uint32_t object = 0;
};
void destructor_tail(PPCContext& ctx, uint8_t* base, const DestructorTailRow& row);

// ---- Array destructor ----
//
// Calls the element routine with r3 = each element, from the last element to
// the first, in a 112-byte frame that keeps r30 (the count still to go) and r31
// (the element).
struct DestructorArrayRow {
  uint32_t first = 0;
  uint32_t count = 0;
  uint32_t size = 0;
  PPCFunc* element = nullptr;
};
void destructor_array(PPCContext& ctx, uint8_t* base, const DestructorArrayRow& row);

}  // namespace velra::game::game_globals
