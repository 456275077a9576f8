// The walk over the rally log that the point, reaction and teamwork code share:
// from the newest contact record back to older ones, each record is accepted,
// passed over or ends the search, by a rule of its player and contact kind.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

enum class RallyStep { kAccept, kPass, kStop };

// The guest address of the first record `rule` accepts, walking at most the
// eight records from the newest (index byte & 7) to older ones modulo 8; 0
// when the rule stops the walk, at an empty record (kind 0xFF) or after eight
// passed records.
template <typename Rule>
uint32_t walk_rally_log(uint8_t* base, Rule&& rule) {
  const uint32_t newest = kContactHistoryIndex(base) & 7u;
  for (uint32_t n = 0; n < 8; ++n) {
    const uint32_t at = kContactHistory + sizeof(VolleyContactHistory) * ((newest - n) & 7u);
    const auto& record = guest::at<VolleyContactHistory>(base, at);
    if (record.action == kEmptyContact) return 0;
    switch (rule(base, at, record)) {
      case RallyStep::kAccept: return at;
      case RallyStep::kStop: return 0;
      case RallyStep::kPass: break;
    }
  }
  return 0;
}

// A row of a walk by kinds: the contact kinds (bit k for kind k) that accept
// a record, those that accept it only while its flag at +4 is set or only
// while that flag is 0, those that pass over it, and those that pass over it
// only while the flag is 0; any other kind stops the walk.
struct RallyKindRow {
  uint16_t accept;
  uint16_t pass;
  uint16_t pass_unflagged;
  uint16_t accept_flagged = 0;
  uint16_t accept_unflagged = 0;
};
constexpr uint16_t kAnyContactKind = 0xFFFF;  // as `accept`: a record of any kind
constexpr uint16_t kind_bit(uint8_t kind) { return kind < 16 ? uint16_t(1u << kind) : 0; }

inline RallyStep row_step(uint8_t* base, uint32_t at, const RallyKindRow& row, uint8_t kind) {
  const uint16_t bit = kind_bit(kind);
  if (row.accept == kAnyContactKind || (row.accept & bit) != 0) return RallyStep::kAccept;
  const bool flagged = guest::load_u8(base, at + kContactHistoryFlag) != 0;
  if (((flagged ? row.accept_flagged : row.accept_unflagged) & bit) != 0) return RallyStep::kAccept;
  if ((row.pass & bit) != 0) return RallyStep::kPass;
  if ((row.pass_unflagged & bit) != 0 && !flagged) return RallyStep::kPass;
  return RallyStep::kStop;
}

// The other team's records a walk passes over as not counting against a
// team: its blocks (kind 8), and its kind 3 and 6 touches without the flag.
constexpr RallyKindRow kNotAgainstRow{0, kind_bit(8), uint16_t(kind_bit(3) | kind_bit(6))};

// The walk by two rows: `team_row` for records of players of `team`
// (player & 1), `other_row` for the other team's.
inline uint32_t walk_rally_log(uint8_t* base, uint32_t team, const RallyKindRow& team_row,
                               const RallyKindRow& other_row) {
  return walk_rally_log(base, [&](uint8_t* b, uint32_t at, const VolleyContactHistory& r) {
    return row_step(b, at, (r.player & 1u) == team ? team_row : other_row, r.action);
  });
}

}  // namespace velra::game::volleyball
