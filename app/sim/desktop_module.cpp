// The desktop backend as wrapple-sim loads it: the backend's code and SDL, without the engine,
// whose symbols come from the program that loads this module.
#include "app/sim/desktop_module.h"

#include "app/sim/linked_desktop.h"

extern "C" __attribute__((visibility("default"))) const wrapple::HeadlessDesktop*
WRAPPLE_DESKTOP_MODULE_ENTRY() {
  return &wrapple::LinkedDesktop();
}
