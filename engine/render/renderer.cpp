/*
 * Numbers each Renderer at construction from one atomic counter shared process-wide.
 */
#include "engine/render/renderer.h"

#include <atomic>

namespace wrapple {

namespace {
std::atomic<std::uint64_t> g_nextRendererIndex{0};
}  // namespace

Renderer::Renderer() : creationIndex_(g_nextRendererIndex++) {}

}  // namespace wrapple
