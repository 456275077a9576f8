// For tests of code that queues resource loads: the load queue and the
// loaded-resource table free, and readers of what was queued and loaded.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "guest.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

// The recording of a finished load, which the completer below calls.
PPC_EXTERN_FUNC(sub_8266A410);

namespace velra::test {

// Every request record free.
inline void free_load_requests(uint8_t* base) {
  namespace sm = game::sound_manager;
  for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) {
    sm::LoadRequest& r = sm::load_queue(base).requests[i];
    r.priority = sm::kFreePriority;
    r.state = sm::kRequestFree;
    r.resource_id = sm::kNoResource;
    r.buffer = sm::kNoBuffer;
    r.parameter = 0;
  }
}

// Every request record queued for loads of nobody's (ids 0x7000 on, buffers
// 0x7F000000 on): the queue is full and refuses any new load with -1.
inline void fill_load_queue(uint8_t* base) {
  namespace sm = game::sound_manager;
  for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) {
    sm::LoadRequest& r = sm::load_queue(base).requests[i];
    r.priority = 0;
    r.state = sm::kRequestQueued;
    r.resource_id = static_cast<uint16_t>(0x7000 + i);
    r.buffer = 0x7F000000 + 0x1000 * i;
    r.parameter = 0;
  }
}

// Every request record and loaded-resource record free.
inline void set_up_free_load_queue(uint8_t* base) {
  namespace sm = game::sound_manager;
  free_load_requests(base);
  for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) {
    sm::LoadedResource& r = sm::loaded_resource(base, i);
    r.resource_id = sm::kNoResource;
    r.buffer = sm::kNoBuffer;
    r.byte_size = 0;
  }
}

// The queued requests in queue order as "queue <id> <buffer> <priority>" (hex id and
// buffer), with " <parameter>" after them when asked for.
inline std::vector<std::string> queued_loads(uint8_t* base, bool with_parameter = false) {
  namespace sm = game::sound_manager;
  std::vector<std::string> out;
  for (const sm::LoadRequest& r : sm::load_queue(base).requests) {
    if (r.state == sm::kRequestFree) break;
    std::string line =
        fmt::format("queue {:X} {:X} {}", r.resource_id.get(), r.buffer.get(), int{r.priority});
    if (with_parameter) line += fmt::format(" {}", r.parameter.get());
    out.push_back(line);
  }
  return out;
}

// queued_loads without the loads of nobody's that fill_load_queue put there.
inline std::vector<std::string> queued_loads_but_filler(uint8_t* base,
                                                        bool with_parameter = false) {
  namespace sm = game::sound_manager;
  std::vector<std::string> out;
  uint32_t k = 0;
  for (const std::string& line : queued_loads(base, with_parameter)) {
    const sm::LoadRequest& r = sm::load_queue(base).requests[k++];
    const uint32_t filler = r.resource_id.get() - 0x7000u;
    if (filler < sm::kLoadRequestCount && r.buffer.get() == 0x7F000000 + 0x1000 * filler) continue;
    out.push_back(line);
  }
  return out;
}

// Enters {id, buffer, size} into the first free loaded-resource record.
inline void put_loaded_resource(uint8_t* base, uint16_t id, uint32_t buffer, uint32_t size) {
  namespace sm = game::sound_manager;
  for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) {
    sm::LoadedResource& r = sm::loaded_resource(base, i);
    if (r.buffer != sm::kNoBuffer) continue;
    r.resource_id = id;
    r.buffer = buffer;
    r.byte_size = size;
    return;
  }
}

// Stands in for the load pump at a frame wait: every queued or reading request
// is recorded in the loaded-resource table with `size` bytes, as a finished
// read is, and freed. The reader is not touched. Returns how many completed.
inline int complete_queued_loads(PPCContext& ctx, uint8_t* base, uint32_t size = 1) {
  namespace sm = game::sound_manager;
  int done = 0;
  for (sm::LoadRequest& r : sm::load_queue(base).requests) {
    if (r.state == sm::kRequestFree) break;
    ctx.r3 = r.resource_id.get();
    ctx.r4 = r.buffer.get();
    ctx.r5 = size;
    sub_8266A410(ctx, base);
    ++done;
  }
  free_load_requests(base);
  return done;
}

// A frame step for a wait on a load the full queue refused: each frame records
// the one load then queued (or none), the queue drains after the first frame,
// and from the second on what is queued completes.
inline std::function<void()> drain_then_complete_loads(
    PPCContext& ctx, uint8_t* base, std::vector<std::vector<std::string>>& queued) {
  return [&ctx, base, &queued] {
    PPCContext pump = ctx;
    const std::vector<std::string> now = queued_loads(base);
    queued.push_back(now.size() == 1 ? now : std::vector<std::string>{});
    if (queued.size() == 1) {
      free_load_requests(base);  // the queue drains
    } else {
      complete_queued_loads(pump, base);
    }
  };
}

}  // namespace velra::test
