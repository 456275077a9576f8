// Test rigs over a player object's graph. Node classes for the nine nodes
// whose every method reaches the test's observer of unbuilt routines as a
// call of the node method routine (r3 player, r4 node, r5 method, r6 and r7
// the method's two arguments), as the movie tests saw node calls while the
// graph was not built; an observer that does not answer leaves 0. Tests
// install them on a player's nodes or write them as a creation's class list.
// And SlotWords: one flag word of the eight stream slots seen as a map by
// slot number, each access reading or writing the player's slot record.
#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>
#include <utility>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"

namespace velra::test::node_class_rig {

constexpr uint32_t kNodeCall = 0x829D1760;
constexpr uint32_t kNodes = 9;
constexpr uint32_t kMethods = 16;
constexpr uint32_t kClasses = 0x82FE0000;  // class k at +64 k
constexpr uint32_t kCode = 0x82A79000;     // method m of class k at +4 (16 k + m)

constexpr uint32_t class_address(uint32_t k) { return kClasses + 4 * kMethods * k; }
constexpr uint32_t code_address(uint32_t k, uint32_t m) { return kCode + 4 * (kMethods * k + m); }

inline void forward(uint32_t k, uint32_t m, PPCContext& ctx, uint8_t* base) {
  auto observer = game::set_unbuilt_observer({});
  game::set_unbuilt_observer(observer);
  PPCContext call = ctx;
  call.r4 = k;
  call.r5 = m;
  call.r6 = ctx.r4;
  call.r7 = ctx.r5;
  if (observer) observer(kNodeCall, call, base);
  ctx.r3 = call.r3 == ctx.r3 ? 0 : call.r3;
}

template <uint32_t I>
void method(PPCContext& ctx, uint8_t* base) {
  forward(I / kMethods, I % kMethods, ctx, base);
}

template <size_t... I>
constexpr std::array<PPCFunc*, sizeof...(I)> method_table(std::index_sequence<I...>) {
  return {&method<I>...};
}
inline constexpr auto kMethodFuncs = method_table(std::make_index_sequence<kNodes * kMethods>());

// Writes the nine classes and puts their methods into the indirect-call
// table through fake(address, function).
template <typename Fake>
void write_classes(uint8_t* base, Fake&& fake) {
  for (uint32_t k = 0; k < kNodes; ++k) {
    for (uint32_t m = 0; m < kMethods; ++m) {
      guest::store_u32(base, class_address(k) + 4 * m, code_address(k, m));
      fake(code_address(k, m), kMethodFuncs[kMethods * k + m]);
    }
  }
}

// The classes on the player's nodes (all nine present).
template <typename Fake>
void install(uint8_t* base, uint32_t player, Fake&& fake) {
  write_classes(base, fake);
  for (uint32_t k = 0; k < kNodes; ++k) {
    guest::store_u32(
        base,
        game::movie_player::component_address(player, k) + game::movie_player::PlayerNode::kTable,
        class_address(k));
  }
}

// The classes as a nine-entry class list at `list`.
template <typename Fake>
void write_list(uint8_t* base, uint32_t list, Fake&& fake) {
  write_classes(base, fake);
  for (uint32_t k = 0; k < kNodes; ++k) guest::store_u32(base, list + 4 * k, class_address(k));
}

}  // namespace velra::test::node_class_rig

namespace velra::test {

// One word (offset `word`) of the eight stream slots of the player whose
// address the fixture keeps in `player`; slots from 8 on read 0 and ignore
// writes.
class SlotWords {
 public:
  SlotWords(uint8_t* const& base, const uint32_t& player, uint32_t word)
      : base_(base), player_(player), word_(word) {}
  class Ref {
   public:
    Ref(const SlotWords& words, uint32_t slot) : words_(words), slot_(slot) {}
    operator uint32_t() const { return words_.get(slot_); }
    Ref& operator=(uint32_t value) {
      words_.set(slot_, value);
      return *this;
    }

   private:
    const SlotWords& words_;
    uint32_t slot_;
  };
  Ref operator[](uint32_t slot) const { return Ref(*this, slot); }
  size_t count(uint32_t slot) const { return slot < game::movie_player::kChannelCount ? 1 : 0; }
  void clear() const {
    for (uint32_t s = 0; s < game::movie_player::kChannelCount; ++s) set(s, 0);
  }
  SlotWords& operator=(std::initializer_list<std::pair<const uint32_t, uint32_t>> values) {
    clear();
    for (const auto& [slot, value] : values) set(slot, value);
    return *this;
  }

 private:
  uint32_t address(uint32_t slot) const {
    return game::movie_player::channel_address(player_, slot) + word_;
  }
  uint32_t get(uint32_t slot) const {
    return count(slot) ? guest::load_u32(base_, address(slot)) : 0;
  }
  void set(uint32_t slot, uint32_t value) const {
    if (count(slot)) guest::store_u32(base_, address(slot), value);
  }
  uint8_t* const& base_;
  const uint32_t& player_;
  uint32_t word_;
};

}  // namespace velra::test
