// The units whose start-up ran and the units' own state, so that one call puts them all back as at
// program start.
#include "runtime/unit.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {

std::vector<UnitState*>& started_units() {
  static std::vector<UnitState*> units;
  return units;
}

std::vector<void (*)()>& state_resets() {
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

void record_started_unit(UnitState& unit) {
  std::vector<UnitState*>& units = started_units();
  if (std::find(units.begin(), units.end(), &unit) == units.end()) units.push_back(&unit);
}

void reset_started_units() {
  for (void (*reset)() : state_resets()) reset();
  for (UnitState* unit : started_units()) *unit = {};
}

StateReset::StateReset(void (*reset)()) { state_resets().push_back(reset); }

}  // namespace rt
