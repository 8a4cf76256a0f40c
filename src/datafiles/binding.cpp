/*
 * Keeps one program-wide maker function, which make_binding calls for each new binding.
 */
#include "datafiles/binding.h"

namespace rt {

namespace {
BindingMaker binding_maker = nullptr;
}  // namespace

void set_binding_maker(BindingMaker maker) { binding_maker = maker; }

std::unique_ptr<ListBinding> make_binding() { return binding_maker != nullptr ? binding_maker() : nullptr; }

}  // namespace rt
