/*
 * Answers pixel read-backs without a GPU by filling a buffer of the right size with zero bytes.
 */
#include "engine/render/null/NullRenderer.h"

#include "engine/render/Texture2D.h"

namespace engine {

bool NullRenderer::readTargetPixels(Texture2D* target, std::vector<uint8_t>& rgba) {
    if (!target) return false;
    // Widening the first factor keeps the whole product in size_t.
    rgba.assign(static_cast<size_t>(target->getPixelsWide()) * target->getPixelsHigh() * 4, 0);
    return true;
}

bool NullRenderer::readFramePixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = static_cast<int>(m_bound.viewport.size.width);
    height = static_cast<int>(m_bound.viewport.size.height);
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

}  // namespace engine
