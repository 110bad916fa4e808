#pragma once

#include "app/sim/headless_desktop.h"

namespace wrapple {

// The desktop backend linked into this program.
const HeadlessDesktop& LinkedDesktop();

}  // namespace wrapple
