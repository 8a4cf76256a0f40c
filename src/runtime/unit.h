// The class-unit protocol.
//
// Every class unit has NAME_UNITINIT and NAME_UNITFINAL and one UnitState. Start-up runs once:
// it checks the GUI library's version first, then starts the units it uses in its own fixed
// order, then sets its constants and binds its windows and controls. Clean-up runs once, in the
// same order as start-up (not reversed): the unit frees its own bindings first, then cleans up
// the units it uses in the order in which it started them.
//
//   void PRODUCT_UNITINIT() {
//     if (!rt::unit_start(product_unit)) return;
//     SYSTEM_UNITINIT();
//     ... constants ...
//   }
//   void PRODUCT_UNITFINAL() {
//     if (!rt::unit_final(product_unit)) return;
//     ... free bindings ...
//     SYSTEM_UNITFINAL();
//   }
#pragma once

#include "runtime/binding.h"
#include "runtime/errors.h"

namespace rt {

struct UnitState {
  bool started = false;
  bool finished = false;
};

// Records a unit whose start-up ran, once; reset_started_units() knows it from then on.
void record_started_unit(UnitState& unit);
// Every unit whose start-up ran in this process is again not started (and not cleaned up), so
// that its next start-up runs in full, and the state of every unit that keeps more (StateReset)
// is put back as at program start. The tests call it before each test.
void reset_started_units();

// A unit that keeps mutable state beyond its UnitState (values its start-up makes, flags its
// routines set) gathers it in one place and registers, once per process, the routine that puts
// all of it back as at program start; reset_started_units() runs every one registered:
//   State state;
//   const rt::StateReset reset_state([] { state = {}; });
class StateReset {
 public:
  explicit StateReset(void (*reset)());
};

// True once, the first time: marks the unit started, records it, and checks the GUI library's
// version (806 pending when it is wrong; the unit's next checkpoint handles it).
inline bool unit_start(UnitState& unit) {
  if (unit.started) return false;
  unit.started = true;
  record_started_unit(unit);
  check_gui_version();
  return true;
}

// True once, after the unit was started.
inline bool unit_final(UnitState& unit) {
  if (!unit.started || unit.finished) return false;
  unit.finished = true;
  return true;
}

}  // namespace rt
