// A picture file as every screen reads it: through the texture cache, the header checks and the decoder that the
// signature names. Whatever is decoded stays within the limits the header checks promise.
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzInput("picture.png", data, size);
    engine::TextureCache* cache = engine::TextureCache::shared();
    if (engine::Texture2D* texture = cache->addImage(path)) {
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        if (w <= 0 || h <= 0 || w > engine::Image::kMaxSide || h > engine::Image::kMaxSide) std::abort();
    }
    cache->removeAllTextures();
    engine::AutoreleasePool::shared().drain();
    return 0;
}
