// How busy the sound system is: counts of engine-level sounds over all the
// manager's voices, and the query of the stream an event's script names. They
// change nothing but scratch memory on the stack.
#include <optional>

#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kEveryCategory = 12;
constexpr uint32_t kAnyKey = 0xFFFFFFFF;

// Sound record table (the word at 0x83CAB72C holds its start): 8-byte entries
// whose first word is the offset of a record {id, source id, second id}.
constexpr uint32_t kSoundRecordTableWord = 0x83CAB72C;
constexpr uint32_t kSoundRecordLimit = 9727;
constexpr uint32_t kStreamSource = 1;
constexpr uint16_t kNamesRecordOpcode = 1;

// The query steps the script from its start once more on every pass; a
// script that never reaches an answer is given up after this many passes,
// the command budget of one script in one frame.
constexpr uint32_t kQueryPassLimit = kScriptStepLimit;

// Frame of the query: a scratch voice and the definition word.
constexpr uint32_t kScratchVoice = 96;
constexpr uint32_t kDefinitionWord = kScratchVoice + kVoiceBlockSize;
constexpr uint32_t kQueryFrame = kDefinitionWord + 16;

// Instances of category `category` (12 = every one) in the voices of `key`
// (-1 = every voice).
uint32_t count_instances(PPCContext& ctx, uint8_t* base, uint32_t key, uint32_t category) {
  const uint32_t manager = guest::load_u32(base, kSoundManagerWord);
  uint32_t total = 0;
  for_each_node(base, manager + offsetof(SoundManager, voices), [&](uint32_t voice) {
    if (key != kAnyKey && static_cast<uint32_t>(voice_at(base, voice).key.get()) != key) {
      return true;
    }
    if (category == kEveryCategory) {
      for_each_node(base, voice + offsetof(SoundVoice, instances), [&](uint32_t) {
        ++total;
        return true;
      });
    } else {
      ctx.r3 = voice;
      ctx.r4 = category;
      sub_82662B00(ctx, base);
      total += r32(ctx.r3);
    }
    return true;
  });
  return total;
}

// The second id of record `id` when its source is the stream source;
// nullopt when the id is not among the table's first 9,727 records or its
// source is another.
std::optional<uint32_t> stream_of_record(uint8_t* base, uint32_t id) {
  const uint32_t table = guest::load_u32(base, kSoundRecordTableWord);
  if (table == 0) return std::nullopt;
  for (uint32_t i = 0; i < kSoundRecordLimit; ++i) {
    const uint32_t record = table + guest::load_u32(base, table + 8 * i);
    if (guest::load_u32(base, record) != id) continue;
    if (guest::load_u32(base, record + 4) != kStreamSource) return std::nullopt;
    return guest::load_u32(base, record + 8);
  }
  return std::nullopt;
}

}  // namespace

// Instances of category r3 (12 = every one) in all voices of the game's
// manager; stopped instances still linked count.
PPC_FUNC_IMPL(__imp__sub_826698A0) {
  const uint32_t category = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = count_instances(ctx, base, kAnyKey, category);
}

// Instances of category r4 (12 = every one) in the voices of key r3 (-1 =
// every voice).
PPC_FUNC_IMPL(__imp__sub_826699B8) {
  const uint32_t key = r32(ctx.r3), category = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = count_instances(ctx, base, key, category);
}

// Every linked instance of every voice: the held-sound scripts refuse another
// sound at 35 or more. The game's category filter here is a stack word it
// never writes; counting every category is the reading that keeps that limit
// on all playing sounds.
PPC_FUNC_IMPL(__imp__sub_82669780) {
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = count_instances(ctx, base, kAnyKey, kEveryCategory);
}

// Stream of event r4 on manager r3: the second id of the first sound record of
// the stream source that the event's script names with an opcode-1 command,
// -1 for event -1, for a script that reaches opcode 0 or one above 32 first,
// or when no answer comes within the pass limit. Each pass starts a scratch
// voice on the stack, steps it as many commands as passes went before and
// reads the command it stops at.
PPC_FUNC_IMPL(__imp__sub_82668040) {
  const uint32_t manager = r32(ctx.r3), event = r32(ctx.r4);
  if (event == kNoEvent) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::Frame frame(ctx, base, kQueryFrame);
  const uint32_t scratch = frame.local(kScratchVoice);
  const uint32_t definition_word = frame.local(kDefinitionWord);
  ctx.r3 = event;
  sub_82668F58(ctx, base);
  guest::store_u32(base, definition_word, r32(ctx.r3));
  auto tear_down = [&] {
    ctx.r3 = scratch;
    sub_82662110(ctx, base);
  };
  for (uint32_t pass = 0; pass < kQueryPassLimit; ++pass) {
    ctx.r3 = scratch;
    ctx.r4 = definition_word;
    ctx.r5 = guest::sign_extend(-1);
    sub_82662058(ctx, base);
    ctx.r3 = scratch;
    ctx.r4 = manager + offsetof(SoundManager, handlers);
    ctx.r5 = pass;
    ctx.r6 = 0;
    sub_82662748(ctx, base);
    const uint32_t command = voice_at(base, scratch).script;
    const uint16_t opcode = command != 0 ? guest::load_u16(base, command + 2) : 0;
    if (opcode == kNamesRecordOpcode) {
      const auto stream = stream_of_record(base, guest::load_u32(base, command + 8));
      if (stream) {
        tear_down();
        ctx.r3 = *stream;
        return;
      }
    } else if (opcode == 0 || opcode > kLastOpcode) {
      break;
    }
    tear_down();
  }
  tear_down();
  ctx.r3 = guest::sign_extend(-1);
}
