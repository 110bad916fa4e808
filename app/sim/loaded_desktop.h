#pragma once

#include "app/sim/headless_desktop.h"

namespace wrapple {

// The desktop backend loaded from its module the first time a run asks for a picture, so runs
// that take none never load SDL. The module is looked for beside the program, then where the
// install puts it relative to the program. When it cannot be loaded that is said once in an
// error line; screenshots are then reported not written and downloaded pictures do not decode.
const HeadlessDesktop& LoadedDesktop();

}  // namespace wrapple
