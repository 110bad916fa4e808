#pragma once

#include <cstddef>

namespace wrapple::bench {

// How many times the program has called the global operator new so far.
std::size_t AllocationCount();

}  // namespace wrapple::bench
