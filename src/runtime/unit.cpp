// The units whose start-up ran, so that one call puts them all back as never started.
#include "runtime/unit.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {

std::vector<UnitState*>& started_units() {
  static std::vector<UnitState*> units;
  return units;
}

}  // namespace

void record_started_unit(UnitState& unit) {
  std::vector<UnitState*>& units = started_units();
  if (std::find(units.begin(), units.end(), &unit) == units.end()) units.push_back(&unit);
}

void reset_started_units() {
  for (UnitState* unit : started_units()) *unit = {};
}

}  // namespace rt
