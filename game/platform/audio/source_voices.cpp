// Source voices as the streaming library drives them: creation under the
// engine lock, buffer submission, the state query, pitch, the output level
// matrix, stop, flush and the status, and the engine-wide call that is this layer's
// clock. No sound is produced: a started voice finishes the first buffer of
// its queue on each engine-wide call and then calls its buffer-end routine,
// so the library's ring of buffers keeps moving (see audio.h). The bytes
// played of the current buffer stay 0 on that clock unless a diagnostic or
// test sets them in the voice store.
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace velra::platform::audio {

namespace {

// Size of one submission record: {word data, word byte length, ..., word +84
// context}.
constexpr uint32_t kBufferRecordSize = 88;

// Runs fn on the live voice under the engine lock: false for no voice.
bool with_voice(PPCContext& ctx, uint8_t* base, uint32_t voice, std::string_view what,
                const std::function<void(VoiceInfo&)>& fn) {
  if (voice == 0 || !is_voice(base, voice)) {
    log_error(fmt::format("{}: {:08X} is not a voice", what, voice));
    return false;
  }
  guest::SectionLock locked(ctx, base, kVoiceEngineLock);
  return Voices().update(voice, fn);
}

}  // namespace

void StopVoice(PPCContext& ctx, uint8_t* base) {
  const auto voice = guest::r32(ctx.r3);
  record_call(0, "StopVoice", {voice, ctx.r4});
  const bool known = with_voice(ctx, base, voice, "voice stop", [](VoiceInfo& v) {
    v.started = false;
    ++v.stop_calls;
  });
  if (known) guest::at<VoiceRecord>(base, voice).started = 0;
  ctx.r3 = known ? kResultOk : kResultInvalidArgument;
}

void FlushVoice(PPCContext& ctx, uint8_t* base) {
  const auto voice = guest::r32(ctx.r3);
  record_call(0, "FlushVoice", {voice});
  const bool known = with_voice(ctx, base, voice, "voice flush", [](VoiceInfo& v) {
    v.queue.clear();
    v.played = 0;
    ++v.flush_calls;
  });
  ctx.r3 = known ? kResultOk : kResultInvalidArgument;
}

void VoiceStatus(PPCContext& ctx, uint8_t* base) {
  const auto voice = guest::r32(ctx.r3);
  const auto status = guest::r32(ctx.r4);
  record_call(0, "VoiceStatus", {voice, status});
  uint8_t flags = 0;
  const bool known = status != 0 && with_voice(ctx, base, voice, "voice status", [&](VoiceInfo& v) {
                       if (v.started) flags |= kStatusRunning;
                       if (v.queue.size() < kMostQueuedBuffers) flags |= kStatusAcceptsBuffer;
                     });
  if (known) guest::store_u32(base, status, static_cast<uint32_t>(flags) << 24);
  ctx.r3 = known ? kResultOk : kResultInvalidArgument;
}

}  // namespace velra::platform::audio

using namespace velra::platform::audio;

// Source-voice creation under the engine lock: r3 = parameter block (as
// sub_82718688 reads it), r4 = the word that receives the voice, written only
// on success. The creation's result.
PPC_FUNC_IMPL(__imp__sub_827142F0) {
  const auto block = guest::r32(ctx.r3);
  const auto out = guest::r32(ctx.r4);
  if (out == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t made = frame.local(0x50);
  guest::store_u32(base, made, 0);
  uint64_t result;
  {
    guest::SectionLock locked(ctx, base, kVoiceEngineLock);
    ctx.r3 = block;
    ctx.r4 = 0;
    ctx.r5 = made;
    sub_82718688(ctx, base);
    result = ctx.r3;
  }
  if (result == kResultOk) guest::store_u32(base, out, guest::load_u32(base, made));
  ctx.r3 = result;
}

// Buffer submission: r3 = voice, r4 = the first of r5 submission records
// (88 bytes each). The buffers join the voice's queue in order. 0;
// 0x80070057 for no voice or no records; 0x80004005, with nothing queued,
// when the queue would hold more than kMostQueuedBuffers.
PPC_FUNC_IMPL(__imp__sub_82713DD8) {
  const auto voice = guest::r32(ctx.r3);
  const auto records = guest::r32(ctx.r4);
  const auto count = guest::r32(ctx.r5);
  record_call(0x82713DD8, "SubmitSourceBuffer", {voice, records, count});
  if (records == 0 || count == 0 || count > kMostQueuedBuffers) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  std::vector<QueuedBuffer> buffers;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = records + kBufferRecordSize * i;
    buffers.push_back({guest::load_u32(base, record), guest::load_u32(base, record + 4),
                       guest::load_u32(base, record + 84)});
  }
  bool room = false;
  const bool known = with_voice(ctx, base, voice, "buffer submission", [&](VoiceInfo& v) {
    room = v.queue.size() + buffers.size() <= kMostQueuedBuffers;
    if (!room) return;
    v.queue.insert(v.queue.end(), buffers.begin(), buffers.end());
    v.buffers_submitted += buffers.size();
  });
  ctx.r3 = !known ? kResultInvalidArgument : room ? kResultOk : kResultFail;
}

// Voice state: r3 = voice, r4 = state record {word bytes played of the
// current buffer, word buffers queued, word context of the current buffer (0
// when none)}. 0, or 0x80070057 (record left alone).
PPC_FUNC_IMPL(__imp__sub_82713F98) {
  const auto voice = guest::r32(ctx.r3);
  const auto state = guest::r32(ctx.r4);
  if (state == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  uint32_t played = 0, queued = 0, context = 0;
  const bool known = with_voice(ctx, base, voice, "voice state", [&](VoiceInfo& v) {
    played = v.queue.empty() ? 0 : v.played;
    queued = static_cast<uint32_t>(v.queue.size());
    context = v.queue.empty() ? 0 : v.queue.front().context;
  });
  if (known) {
    guest::store_u32(base, state, played);
    guest::store_u32(base, state + 4, queued);
    guest::store_u32(base, state + 8, context);
  }
  ctx.r3 = known ? kResultOk : kResultInvalidArgument;
}

// Pitch: r3 = voice, f1 = the pitch value, kept with the voice. 0, or
// 0x80070057 for no voice.
PPC_FUNC_IMPL(__imp__sub_82714068) {
  const auto voice = guest::r32(ctx.r3);
  const auto pitch = static_cast<float>(ctx.f1);
  record_call(0x82714068, "SetPitch", {voice, velra::platform::d3d::float_bits(ctx.f1)});
  const bool known = with_voice(ctx, base, voice, "voice pitch", [&](VoiceInfo& v) {
    v.pitch = pitch;
    ++v.pitch_calls;
  });
  ctx.r3 = known ? kResultOk : kResultInvalidArgument;
}

// Output level matrix: r3 = voice, r4 = send list (as read_send_list reads
// it; the first byte of a level entry is its matrix index). Each entry
// replaces the level kept for its index, or joins the matrix. 0, or
// 0x80070057 for no voice or no list.
PPC_FUNC_IMPL(__imp__sub_82713D28) {
  const auto voice = guest::r32(ctx.r3);
  const auto list = guest::r32(ctx.r4);
  record_call(0x82713D28, "SetOutputMatrix", {voice, list});
  if (list == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  const std::vector<Send> sends = read_send_list(base, list);
  const bool known = with_voice(ctx, base, voice, "output matrix", [&](VoiceInfo& v) {
    for (const Send& send : sends) {
      for (const ChannelLevel& level : send.map) {
        auto it = std::find_if(v.matrix.begin(), v.matrix.end(),
                               [&](const ChannelLevel& m) { return m.source == level.source; });
        if (it != v.matrix.end()) {
          it->level = level.level;
        } else {
          v.matrix.push_back(level);
        }
      }
    }
    ++v.matrix_calls;
  });
  ctx.r3 = known ? kResultOk : kResultInvalidArgument;
}

// The engine-wide call, once per pass of the streaming library's output:
// every started source voice finishes the first buffer of its queue. The
// buffer-end routines run after the engine lock is left, each with r3 = the
// address of its voice's context word. 0.
PPC_FUNC_IMPL(__imp__sub_827143B0) {
  record_call(0x827143B0, "EngineCall", {});
  struct Finished {
    uint32_t routine, context_word;
  };
  std::vector<Finished> finished;
  {
    guest::SectionLock locked(ctx, base, kVoiceEngineLock);
    for (const VoiceInfo& info : Voices().voices()) {
      if (info.released || !info.started || info.queue.empty()) continue;
      Voices().update(info.address, [](VoiceInfo& v) {
        v.queue.erase(v.queue.begin());
        v.played = 0;
        ++v.buffers_finished;
      });
      const auto& record = guest::at<VoiceRecord>(base, info.address);
      if (record.buffer_end != 0) {
        finished.push_back({record.buffer_end,
                            info.address + static_cast<uint32_t>(offsetof(VoiceRecord, context))});
      }
    }
  }
  for (const Finished& f : finished) {
    ctx.r3 = f.context_word;
    guest::call_indirect(ctx, base, f.routine);
  }
  ctx.r3 = kResultOk;
}
