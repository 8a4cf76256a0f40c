// The display back-end "qt": real windows. This header names no toolkit type, so that the
// program's entry can register the back-end without knowing how it works.
#pragma once

#include <memory>

#include "kesh/backend.h"

namespace kesh {

// Registers the back-end "qt" (register_backend): usable when a display or an explicit Qt
// platform (QT_QPA_PLATFORM, such as "offscreen") is there.
void register_qt_backend();

// A new "qt" back-end (starts the toolkit's application object on first use).
std::unique_ptr<Backend> make_qt_backend();

}  // namespace kesh
