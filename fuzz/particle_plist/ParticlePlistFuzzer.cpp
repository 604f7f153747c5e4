// A particle description as a file: the SAX parser, the property-list reader and the emitter's settings, then a
// few seconds of emission on the null renderer.
#include "engine/base/AutoreleasePool.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/core/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::NullRenderer renderer;
    static bool ready = (engine::Director::shared()->setRenderer(&renderer), true);
    (void)ready;
    const std::string path = writeFuzzInput("effect.plist", data, size);
    if (engine::ParticleSystem* system = engine::ParticleSystem::create(path)) {
        for (int frame = 0; frame < 30; ++frame) system->update(0.1f);
        system->visit(&renderer);
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
