// The benchmark program's global operator new and delete, counting every allocation, so that a
// benchmark can tell how many a step made. Kept apart from the code that allocates, so that the
// compiler does not pair up the two across the replacement.
#include "rope_alloc_count.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t allocations = 0;

}  // namespace

namespace wrapple::bench {

std::size_t AllocationCount() {
  return allocations;
}

}  // namespace wrapple::bench

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
