#pragma once

// The one symbol the desktop module exports. Its name carries the interface's version: a module
// built for another version of the interface is not found rather than called wrongly.
#define WRAPPLE_DESKTOP_MODULE_ENTRY wrapple_headless_desktop_v1
#define WRAPPLE_DESKTOP_MODULE_ENTRY_NAME "wrapple_headless_desktop_v1"
