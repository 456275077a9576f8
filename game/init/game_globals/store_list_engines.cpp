// Engines of the store-list initialisers (see store_lists.h).
#include "init/game_globals/store_lists.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::game_globals {

namespace {

// kZ and kPairThird are guest addresses, read at run time with load_u32, while kOne is already a
// value, the bit pattern of 1.0f. The loaded floats are copied as raw 32-bit words, so their bits
// reach the destination unchanged.
constexpr uint32_t kZ = 0x823E9434;          // the float most vectors take as components
constexpr uint32_t kPairThird = 0x8228A5C0;  // third component of the pair's second vector
constexpr uint32_t kOne = 0x3F800000;

// A source address of 0 stands for the integer 0, which is also the bits of 0.0f, so guest address
// 0 is not read. Callers that use load_u32 directly do not get this rule.
uint32_t source_word(uint8_t* base, uint32_t src) {
  return src == 0 ? 0 : guest::load_u32(base, src);
}

// A vector built from four words: staged word by word in the scratch area
// just below r1 (r1-32 to r1-17), then written with one aligned store.
void store_vector(PPCContext& ctx, uint8_t* base, uint32_t dst, const uint32_t (&words)[4]) {
  // The staging store is a visible effect on guest memory: the 16 bytes at r1-32 keep the vector's
  // words afterwards. The destination is written from `words`, not read back from the scratch
  // area.
  const uint32_t scratch = static_cast<uint32_t>(ctx.r1) - 32;
  for (int i = 0; i < 4; ++i) guest::store_u32(base, scratch + 4 * i, words[i]);
  for (int i = 0; i < 4; ++i) guest::store_u32(base, dst + 4 * i, words[i]);
}

// Carries out one step; the meaning of the step's fields depends on its op. `count` is a number of
// elements in the looping cases, but a number of bytes for Zero. `src` holds addresses to load
// from, except in LiteralVector, where it holds the values themselves, and in the routine calls,
// which receive src[0] as an address.
void run_step(PPCContext& ctx, uint8_t* base, const StoreStep& s) {
  switch (s.op) {
    case StoreOp::Word:
      for (uint32_t k = 0; k < s.count; ++k) {
        guest::store_u32(base, s.dst + k * s.stride, source_word(base, s.src[0]));
      }
      break;
    case StoreOp::Literal:
      for (uint32_t k = 0; k < s.count; ++k) guest::store_u32(base, s.dst + k * s.stride, s.value);
      break;
    case StoreOp::Zero:
      // Here `count` is in bytes and `stride` is ignored: 12 clears three words at +0, +4 and +8.
      // A count that is not a multiple of 4 is rounded up to a whole word, so 10 also clears 12
      // bytes.
      for (uint32_t k = 0; k < s.count; k += 4) guest::store_u32(base, s.dst + k, 0);
      break;
    case StoreOp::Vector:
      for (uint32_t k = 0; k < s.count; ++k) {
        const uint32_t words[4] = {source_word(base, s.src[0]), source_word(base, s.src[1]),
                                   source_word(base, s.src[2]), source_word(base, s.src[3])};
        store_vector(ctx, base, s.dst + k * s.stride, words);
      }
      break;
    case StoreOp::Copy16:
      for (uint32_t k = 0; k < s.count; ++k) {
        // Source and destination advance by separate strides, so a `src_stride` of 0 repeats one
        // block across all the destinations. Each block is read whole before it is written, but
        // blocks go in ascending order, so a later block sees what earlier ones wrote.
        const uint32_t from = s.src[0] + k * s.src_stride, to = s.dst + k * s.stride;
        uint32_t words[4];
        for (int i = 0; i < 4; ++i) words[i] = guest::load_u32(base, from + 4 * i);
        for (int i = 0; i < 4; ++i) guest::store_u32(base, to + 4 * i, words[i]);
      }
      break;
    case StoreOp::Identity:
      for (uint32_t k = 0; k < s.count; ++k) {
        for (uint32_t i = 0; i < 16; ++i) {
          // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix. Each matrix takes 64
          // bytes, so a smaller stride would make the next one overwrite the tail of the one
          // before.
          guest::store_u32(base, s.dst + k * s.stride + 4 * i, i % 5 == 0 ? kOne : 0);
        }
      }
      break;
    case StoreOp::ByteFill:
    case StoreOp::PlatformFill:
      // Guest addresses from 0x80000000 up are sign-extended into the 64-bit register, so
      // 0x83C24D30 becomes 0xFFFFFFFF83C24D30. Both fills take the same three arguments and differ
      // only in the routine called.
      ctx.r3 = guest::sign_extend(static_cast<int32_t>(s.dst));
      ctx.r4 = s.value;
      ctx.r5 = s.count;
      if (s.op == StoreOp::ByteFill) {
        sub_829F0480(ctx, base);
      } else {
        sub_82782250(ctx, base);
      }
      break;
    case StoreOp::PlatformCopy:
      ctx.r3 = guest::sign_extend(static_cast<int32_t>(s.dst));
      ctx.r4 = guest::sign_extend(static_cast<int32_t>(s.src[0]));
      ctx.r5 = s.count;
      sub_82781618(ctx, base);
      break;
    case StoreOp::ConstructEach:
      // The called routine gets the whole array at once: its first address, the element stride,
      // the element count and, in r6, the address in src[0], which is passed on and not loaded
      // from.
      ctx.r3 = guest::sign_extend(static_cast<int32_t>(s.dst));
      ctx.r4 = s.stride;
      ctx.r5 = s.count;
      ctx.r6 = guest::sign_extend(static_cast<int32_t>(s.src[0]));
      sub_82410000(ctx, base);
      break;
    case StoreOp::Half:
      for (uint32_t k = 0; k < s.count; ++k) {
        // Only the low 16 bits of the value are kept: 0x12345 stores 0x2345.
        guest::store_u16(base, s.dst + k * s.stride, static_cast<uint16_t>(s.value));
      }
      break;
    case StoreOp::Byte:
      for (uint32_t k = 0; k < s.count; ++k) {
        guest::store_u8(base, s.dst + k * s.stride, static_cast<uint8_t>(s.value));
      }
      break;
    case StoreOp::LiteralVector: {
      // Staged as four words just below the stack pointer, then loaded back
      // as one vector: r1 is a multiple of 16, so the load takes them whole.
      const uint32_t scratch = static_cast<uint32_t>(ctx.r1) - 16;
      // The four `src` entries are the lane values themselves, so 0 is simply a zero lane. One
      // vector is written; `count` and `stride` play no part.
      for (int i = 0; i < 4; ++i) guest::store_u32(base, scratch + 4 * i, s.src[i]);
      for (int i = 0; i < 4; ++i) {
        guest::store_u32(base, s.dst + 4 * i, guest::load_u32(base, (scratch & ~15u) + 4 * i));
      }
      break;
    }
    case StoreOp::Through16: {
      // src[0] is the address of a pointer, read when the step runs, so an earlier step may have
      // set it. The pointer is rounded down to 16 bytes, as 0x82001238 to 0x82001230; the
      // destination is used as given.
      const uint32_t from = guest::load_u32(base, s.src[0]) & ~15u;
      uint32_t words[4];
      for (int i = 0; i < 4; ++i) words[i] = guest::load_u32(base, from + 4 * i);
      for (int i = 0; i < 4; ++i) guest::store_u32(base, s.dst + 4 * i, words[i]);
      break;
    }
    case StoreOp::WordSum:
      // The sum wraps modulo 2^32, so a value of 0xFFFFFFFC subtracts 4.
      guest::store_u32(base, s.dst, guest::load_u32(base, s.src[0]) + s.value);
      break;
  }
}

// A content set of the vector parameter records: p, s, q, t per record.
struct ParamContent {
  // Guest addresses of floats, not the floats. param_records puts p and s in lanes 0 and 2 of a
  // record's first vector, q in lanes 0 and 1 of its second and t in lane 3; the float at kZ fills
  // the rest.
  uint32_t p, s, q, t;
};
// The number of rows fixes how much param_records writes, at 32 bytes a row: 160 bytes for this
// set, 96 for kSetB and 352 for kSetC.
constexpr ParamContent kSetA[] = {
    {0x823ECAB0, 0x823E9434, 0x821CD6DC, 0x821CE10C},
    {0x823ECAAC, 0x823E9434, 0x82200B94, 0x821CE10C},
    {0x823ECAA4, 0x823ECAA8, 0x82064468, 0x821CE10C},
    {0x823ECA9C, 0x823ECAA0, 0x821CD7A8, 0x821CE10C},
    {0x823ECA94, 0x823ECA98, 0x82200B94, 0x821CE4A4},
};
constexpr ParamContent kSetB[] = {
    {0x823ECA8C, 0x823ECA90, 0x821CE10C, 0x821CE10C},
    {0x823ECA84, 0x823ECA88, 0x821CE10C, 0x821CE10C},
    {0x823ECA7C, 0x823ECA80, 0x821CE10C, 0x821CE10C},
};
constexpr ParamContent kSetC[] = {
    {0x823ECA74, 0x823ECA78, 0x821CE4A4, 0x821CB16C},
    {0x823ECA6C, 0x823ECA70, 0x821CE4A4, 0x821CB16C},
    {0x823ECA64, 0x823ECA68, 0x821CB16C, 0x821CB16C},
    {0x823ECA5C, 0x823ECA60, 0x82064468, 0x821CB16C},
    {0x823ECA5C, 0x823ECA58, 0x82064468, 0x821CB16C},
    {0x823ECA54, 0x823E9434, 0x82064468, 0x821CB16C},
    {0x823ECA4C, 0x823ECA50, 0x82200B94, 0x821CB16C},
    {0x823ECA44, 0x823ECA48, 0x82200B94, 0x821CB16C},
    {0x823ECA3C, 0x823ECA40, 0x82200B94, 0x821CB16C},
    {0x823ECA34, 0x823ECA38, 0x82200B94, 0x821CB16C},
    {0x823ECA2C, 0x823ECA30, 0x82200B94, 0x821CB16C},
};

// The 45 words +0x3C to +0xEC of a sequence table: the source of each word
// (0: the integer 0).
constexpr uint32_t kSequenceCommon[45] = {
    0,          0x82063DE0, 0x82063DE0, 0x821E277C, 0x82194E68, 0x821CB160, 0x821E277C, 0x823EEC68,
    0x823EEC64, 0x823EEC80, 0x821CE7D4, 0x823EEC7C, 0,          0x82063DE0, 0x82063DE0, 0x822A77C4,
    0x82194E70, 0x821CE7D4, 0x82063E7C, 0x823EC71C, 0x823EEC64, 0x823EEC78, 0x821CE688, 0x823EEC74,
    0,          0x82063DE0, 0x82063DE0, 0x821E2840, 0x82200B4C, 0x821CE35C, 0x822A77C4, 0x823EC71C,
    0x823EEC50, 0x823EEC70, 0x821CE35C, 0x823EEC6C, 0,          0x82063DE0, 0x82063DE0, 0x821E277C,
    0x821CE538, 0x8228B9D8, 0x821E277C, 0x823EC71C, 0x823EEC50,
};
// Has the zeros of kSequenceCommon at indices 0, 12, 24 and 36, and differs from it at indices 6,
// 33, 35 and 40 to 43, which are table words +0x54, +0xC0, +0xC8 and +0xDC to +0xE8.
constexpr uint32_t kSequenceTwin[45] = {
    0,          0x82063DE0, 0x82063DE0, 0x821E277C, 0x82194E68, 0x821CB160, 0x821E28D0, 0x823EEC68,
    0x823EEC64, 0x823EEC80, 0x821CE7D4, 0x823EEC7C, 0,          0x82063DE0, 0x82063DE0, 0x822A77C4,
    0x82194E70, 0x821CE7D4, 0x82063E7C, 0x823EC71C, 0x823EEC64, 0x823EEC78, 0x821CE688, 0x823EEC74,
    0,          0x82063DE0, 0x82063DE0, 0x821E2840, 0x82200B4C, 0x821CE35C, 0x822A77C4, 0x823EC71C,
    0x823EEC50, 0x823EEC88, 0x821CE35C, 0x823EEC84, 0,          0x82063DE0, 0x82063DE0, 0x821E277C,
    0x823E9438, 0x821CE350, 0x821CE488, 0x823EEC68, 0x823EEC50,
};
constexpr uint32_t kSequenceTable1[45] = {
    0,          0x82063DE0, 0x82063DE0, 0x822A77C4, 0x82200B4C, 0x821CE7D4, 0x82063E7C, 0x823EEC68,
    0x823EEC64, 0x823EEC60, 0x821CE7D4, 0x823EEC5C, 0,          0x82063DE0, 0x82063DE0, 0x821E277C,
    0x82194E68, 0x821CE034, 0x821E2790, 0x823EC71C, 0x823EEC64, 0x823EEC58, 0x821CE688, 0x823EEC54,
    0,          0x82063DE0, 0x82063DE0, 0x821E2840, 0x82200B4C, 0x821CE5A0, 0x821E277C, 0x823EC71C,
    0x823EEC50, 0x823EEC4C, 0x821CE35C, 0x823EEC48, 0,          0x82063DE0, 0x82063DE0, 0x821E277C,
    0x821CB10C, 0x821CE034, 0x821E2778, 0x823EC71C, 0x823EEC50,
};

// The span refers to constant arrays of static lifetime, so it stays valid after the return. A
// value that matches no label also yields kSetC.
std::span<const ParamContent> param_set(ParamSet set) {
  switch (set) {
    case ParamSet::A: return kSetA;
    case ParamSet::B: return kSetB;
    case ParamSet::C: break;
  }
  return kSetC;
}

}  // namespace

// Steps run strictly in list order, so a step that loads a word sees what earlier steps stored
// there. The exit routine is registered only after the last step; a row without one makes no call.
void store_list(PPCContext& ctx, uint8_t* base, const StoreListRow& row) {
  for (const StoreStep& step : row.steps) run_step(ctx, base, step);
  if (row.destructor) {
    ctx.r11 = guest::sign_extend(static_cast<int32_t>(0x82A70000));
    ctx.r3 = guest::sign_extend(static_cast<int32_t>(*row.destructor));
    sub_829ECB08(ctx, base);
  }
}

void vector_pair(PPCContext& ctx, uint8_t* base, const VectorPairRow& row) {
  crt::enter_scalar_mode(ctx);
  const uint32_t z = guest::load_u32(base, kZ);
  // Both vectors are z in every lane but one: the second vector's lane 2, at destination + 24,
  // comes from kPairThird.
  store_vector(ctx, base, row.destination, {z, z, z, z});
  store_vector(ctx, base, row.destination + 16, {z, z, guest::load_u32(base, kPairThird), z});
}

void vector_constant(PPCContext& ctx, uint8_t* base, const VectorConstantRow& row) {
  crt::enter_scalar_mode(ctx);
  // All four lanes are loaded directly, so each must be a real guest address; 0 does not mean a
  // zero lane here.
  store_vector(ctx, base, row.destination,
               {guest::load_u32(base, row.lane0), guest::load_u32(base, row.lane1),
                guest::load_u32(base, row.lane2), guest::load_u32(base, row.lane3)});
}

void slot_record_pair(PPCContext& ctx, uint8_t* base, const SlotRecordPairRow& row) {
  crt::enter_scalar_mode(ctx);
  const uint32_t z = guest::load_u32(base, kZ);
  // Visits exactly two records, at `pair` and `pair + stride`. Words +44 and +80 are left as they
  // stand unless a clear offset names them.
  for (uint32_t at = row.pair; at != row.pair + 2 * row.stride; at += row.stride) {
    guest::store_u32(base, at + 76, z);
    for (uint32_t o = 48; o <= 60; o += 4) guest::store_u32(base, at + o, 0);
    guest::store_u32(base, at + 64, 0x82B834FCu);
    guest::store_u32(base, at + 68, 0x82B83518u);
    guest::store_u32(base, at + 72, 0);
    guest::store_u32(base, at + 32, 0xFFFFFFFFu);
    guest::store_u32(base, at + 36, 0);
    guest::store_u32(base, at + 40, 0);
    for (uint32_t o = 4; o <= 28; o += 4) guest::store_u32(base, at + o, 0);
    guest::store_u32(base, at, row.unit_word);  // the class table word last
    if (row.stride == 88) guest::store_u32(base, at + 84, 0);
    // An offset of 0 means nothing to clear, which also keeps these stores off the table word at
    // +0 written just before.
    for (uint32_t o : {row.clear_first, row.clear_second}) {
      if (o != 0) guest::store_u32(base, at + o, 0);
    }
  }
  // One exit routine is registered for the pair, not one per record.
  if (row.destructor) {
    ctx.r3 = guest::sign_extend(static_cast<int32_t>(*row.destructor));
    sub_829ECB08(ctx, base);
  }
}

void instance_buffers(PPCContext& ctx, uint8_t* base, const InstanceBuffersRow& row) {
  for (uint32_t k = 0; k < row.records; ++k) {
    // Records lie 200 bytes apart. Only words +0 to +16, +40 and +176 to +196 are set; the bytes
    // between keep their contents.
    const uint32_t at = row.first + 200 * k;
    guest::store_u32(base, at + 4, 0);
    guest::store_u32(base, at + 8, 0);
    guest::store_u32(base, at + 12, 0);
    guest::store_u32(base, at, 0x823C0660u);
    guest::store_u32(base, at + 40, 3);
    guest::store_u32(base, at + 16, 0x823C0654u);
    for (uint32_t o = 196; o >= 176; o -= 4) guest::store_u32(base, at + o, 0);
  }
}

void sequence_table(PPCContext& ctx, uint8_t* base, const SequenceTableRow& row) {
  (void)ctx;
  // Anything other than Common or Twin selects kSequenceTable1.
  const uint32_t* sources = row.contents == SequenceContent::Common ? kSequenceCommon
                            : row.contents == SequenceContent::Twin ? kSequenceTwin
                                                                    : kSequenceTable1;
  for (uint32_t i = 0; i < 45; ++i) {
    // Writing starts at +0x3C and leaves the words before it alone. For example, i = 12 has source
    // 0 and stores 0 at +0x6C, and i = 44 writes the last word, +0xEC.
    guest::store_u32(base, row.table + 0x3C + 4 * i, source_word(base, sources[i]));
  }
}

void param_records(PPCContext& ctx, uint8_t* base, const ParamRecordsRow& row) {
  const uint32_t z = guest::load_u32(base, kZ);
  uint32_t at = row.table;
  for (const ParamContent& c : param_set(row.contents)) {
    // The first vector is (p, z, s, z) and the stores below make the second (q, q, z, t), so a
    // record fills its 32 bytes with no gap and the next begins directly after it.
    store_vector(ctx, base, at, {guest::load_u32(base, c.p), z, guest::load_u32(base, c.s), z});
    const uint32_t q = guest::load_u32(base, c.q);
    guest::store_u32(base, at + 4, z);
    guest::store_u32(base, at + 16, q);
    guest::store_u32(base, at + 20, q);
    guest::store_u32(base, at + 24, z);
    guest::store_u32(base, at + 28, guest::load_u32(base, c.t));
    at += 32;
  }
}

}  // namespace velra::game::game_globals
