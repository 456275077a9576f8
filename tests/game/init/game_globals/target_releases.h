// For the exit tests: the off-screen target destructor releases what a
// record holds, so each record given is handed an object of its own in its
// colour-surface word (+0), and the order of the releases then names the
// records destroyed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "guest.h"
#include "platform/d3d/d3d.h"

namespace velra::test {

class TargetReleases {
 public:
  static constexpr uint32_t kObjects = 0x83E30000;
  TargetReleases(uint8_t* base, std::vector<uint32_t> records)
      : base_(base), records_(std::move(records)) {
    for (size_t i = 0; i < records_.size(); ++i) {
      guest::store_u32(base_, object(i) + 4, 2);  // references: the release keeps it alive
      guest::store_u32(base_, records_[i], object(i));
    }
    velra::platform::d3d::CallLog().clear();
  }
  // The records whose objects were released, in release order.
  std::vector<uint32_t> destroyed() const {
    std::vector<uint32_t> out;
    for (const auto& call : velra::platform::d3d::CallLog().records("Release")) {
      for (size_t i = 0; i < records_.size(); ++i)
        if (call.args[0] == object(i)) out.push_back(records_[i]);
    }
    return out;
  }

 private:
  static uint32_t object(size_t i) { return kObjects + 32 * static_cast<uint32_t>(i); }
  uint8_t* base_;
  std::vector<uint32_t> records_;
};

}  // namespace velra::test
