// Store lists: static initialisers that only write data (word copies of image
// constants, literals, zero runs, 16-byte copies, vectors, identity matrices,
// counted fills and byte fills), optionally ending in the registration of an
// exit destructor. Each member's steps are one constexpr list below; the rows
// of store_lists.csv tie a member to its list.
//
// Words are copied as bits: a float that the guest loads and stores as a
// single passes unchanged (denormals, -0.0 and signalling NaNs included).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "guest.h"

namespace velra::game::game_globals {

enum class StoreOp : uint8_t {
  Word,      // dst = the word at src (0: a zero word); count times, dst += stride
  Literal,   // dst = value; count times, dst += stride
  Zero,      // count zero bytes at dst
  Vector,    // dst..dst+15 = the words at src[0..3] (0: a zero word); count times, dst += stride
  Copy16,    // the 16 bytes at src to dst; count times, dst += stride, src += src_stride
  Identity,  // count 4x4 identity matrices of singles, 64 bytes apart, from dst
  ByteFill,  // the runtime's memset: r3 = dst, r4 = value, r5 = count
  PlatformFill,   // the platform byte fill, same arguments
  PlatformCopy,   // the platform memory copy: r3 = dst, r4 = src, r5 = count
  Half,           // 16-bit dst = value; count times, dst += stride
  Byte,           // byte dst = value; count times, dst += stride
  ConstructEach,  // the runtime's vector constructor iterator: r3 = dst, r4 = stride,
                  // r5 = count, r6 = the constructor at src
  LiteralVector,  // dst..dst+15 = the words src[0..3] themselves, staged at r1-16 to r1-1
  Through16,      // the 16 bytes at the address held in the word at src, that address
                  // rounded down to a multiple of 16 as a vector load does, to dst
  WordSum,        // dst = the word at src plus value, as a 32-bit integer (wrapping)
};

struct StoreStep {
  StoreOp op = StoreOp::Word;
  uint32_t dst = 0;
  uint32_t src[4] = {};
  uint32_t count = 1;
  uint32_t stride = 16;
  uint32_t src_stride = 0;
  uint32_t value = 0;
};

constexpr StoreStep word(uint32_t dst, uint32_t src, uint32_t count = 1, uint32_t stride = 4) {
  return {.op = StoreOp::Word, .dst = dst, .src = {src}, .count = count, .stride = stride};
}
constexpr StoreStep literal(uint32_t dst, uint32_t value, uint32_t count = 1, uint32_t stride = 4) {
  return {.op = StoreOp::Literal, .dst = dst, .count = count, .stride = stride, .value = value};
}
constexpr StoreStep zero(uint32_t dst, uint32_t bytes) {
  return {.op = StoreOp::Zero, .dst = dst, .count = bytes};
}
constexpr StoreStep vec(uint32_t dst, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                        uint32_t count = 1, uint32_t stride = 16) {
  return {.op = StoreOp::Vector, .dst = dst, .src = {a, b, c, d}, .count = count, .stride = stride};
}
constexpr StoreStep copy16(uint32_t dst, uint32_t src, uint32_t count = 1, uint32_t stride = 16,
                           uint32_t src_stride = 16) {
  return {.op = StoreOp::Copy16,
          .dst = dst,
          .src = {src},
          .count = count,
          .stride = stride,
          .src_stride = src_stride};
}
constexpr StoreStep identity(uint32_t dst, uint32_t count = 1) {
  return {.op = StoreOp::Identity, .dst = dst, .count = count, .stride = 64};
}
constexpr StoreStep byte_fill(uint32_t dst, uint32_t value, uint32_t bytes) {
  return {.op = StoreOp::ByteFill, .dst = dst, .count = bytes, .value = value};
}

constexpr StoreStep platform_fill(uint32_t dst, uint32_t value, uint32_t bytes) {
  return {.op = StoreOp::PlatformFill, .dst = dst, .count = bytes, .value = value};
}
constexpr StoreStep platform_copy(uint32_t dst, uint32_t src, uint32_t bytes) {
  return {.op = StoreOp::PlatformCopy, .dst = dst, .src = {src}, .count = bytes};
}
constexpr StoreStep half(uint32_t dst, uint32_t value, uint32_t count = 1, uint32_t stride = 2) {
  return {.op = StoreOp::Half, .dst = dst, .count = count, .stride = stride, .value = value};
}
constexpr StoreStep byte(uint32_t dst, uint32_t value, uint32_t count = 1, uint32_t stride = 1) {
  return {.op = StoreOp::Byte, .dst = dst, .count = count, .stride = stride, .value = value};
}

constexpr StoreStep construct_each(uint32_t dst, uint32_t size, uint32_t count,
                                   uint32_t constructor) {
  return {.op = StoreOp::ConstructEach,
          .dst = dst,
          .src = {constructor},
          .count = count,
          .stride = size};
}

constexpr StoreStep literal_vec(uint32_t dst, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return {.op = StoreOp::LiteralVector, .dst = dst, .src = {a, b, c, d}};
}
constexpr StoreStep through16(uint32_t dst, uint32_t pointer) {
  return {.op = StoreOp::Through16, .dst = dst, .src = {pointer}};
}
constexpr StoreStep word_sum(uint32_t dst, uint32_t src, uint32_t addend) {
  return {.op = StoreOp::WordSum, .dst = dst, .src = {src}, .value = addend};
}

// One member: its steps in order and the destructor it registers last (the
// registration's 0 or -1 comes back in r3).
struct StoreListRow {
  std::span<const StoreStep> steps;
  std::optional<uint32_t> destructor;
};
void store_list(PPCContext& ctx, uint8_t* base, const StoreListRow& row);

// ---- Vector pair ----
//
// Two vectors at a 16-byte aligned destination: (z, z, z, z) and
// (z, z, the float at 0x8228A5C0, z), z being the float at 0x823E9434.
struct VectorPairRow {
  uint32_t destination = 0;
};
void vector_pair(PPCContext& ctx, uint8_t* base, const VectorPairRow& row);

// ---- Slot record pair ----
//
// Two records back to back (80 bytes apart unless the row says 88), each: the unit word at +0,
// seven zero words, -1 at +32, zeros at +36 and +40, four zero words from +48, the data words
// 0x82B834FC and 0x82B83518 at +64 and +68, 0 at +72 and the float at 0x823E9434 at +76, the class
// table word last. The word at +44 keeps its value. With a stride of 88 (motion objects) each
// record also gets 0 at +84 and +80 keeps its value; a destructor given is registered after the
// pair. Larger records (184 or 176 bytes) clear up to two words after the block instead, given as
// offsets in clear_first and clear_second (0: none), ascending.
struct SlotRecordPairRow {
  uint32_t pair = 0;
  uint32_t unit_word = 0;
  uint32_t stride = 80;
  std::optional<uint32_t> destructor;
  uint32_t clear_first = 0;
  uint32_t clear_second = 0;
};
void slot_record_pair(PPCContext& ctx, uint8_t* base, const SlotRecordPairRow& row);

// ---- Instance buffer records ----
//
// Records of 200 bytes from first: per record 0 at +4, +8 and +12, the class
// table 0x823C0660 at +0, 3 at +40, 0x823C0654 at +16 and zeros at +196 down
// to +176. Other words keep their values.
struct InstanceBuffersRow {
  uint32_t first = 0;
  uint32_t records = 2;
};
void instance_buffers(PPCContext& ctx, uint8_t* base, const InstanceBuffersRow& row);

// ---- Sequence table ----
//
// The 45 words +0x3C to +0xEC of a 240-byte table of five 48-byte entries,
// in ascending order, from one of three contents; the first 60 bytes keep
// their values.
enum class SequenceContent : uint8_t { Common, Twin, Table1 };
struct SequenceTableRow {
  uint32_t table = 0;
  SequenceContent contents = SequenceContent::Common;
};
void sequence_table(PPCContext& ctx, uint8_t* base, const SequenceTableRow& row);

// ---- Vector constant ----
//
// One vector at a 16-byte aligned destination, each lane the bits of the
// image word at its source address.
struct VectorConstantRow {
  uint32_t destination = 0;
  uint32_t lane0 = 0, lane1 = 0, lane2 = 0, lane3 = 0;
};
void vector_constant(PPCContext& ctx, uint8_t* base, const VectorConstantRow& row);

// ---- Vector parameter records ----
//
// A table of 32-byte records (p, z, s, z, q, q, z, t) from one of three
// content sets, z being the float at 0x823E9434.
enum class ParamSet : uint8_t { A, B, C };
struct ParamRecordsRow {
  uint32_t table = 0;
  ParamSet contents = ParamSet::A;
};
void param_records(PPCContext& ctx, uint8_t* base, const ParamRecordsRow& row);

}  // namespace velra::game::game_globals
