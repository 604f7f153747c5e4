// A frame-effect file and a map file (both JSON, both files the data directory can override), read by the
// resource manager: the same bytes as Frame_1.json and as map.config.
#include "engine/io/FileUtils.h"
#include "fuzz/FuzzFiles.h"
#include "resources/ResourceMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (engine::FileUtils::shared().addSearchPath(fuzzFolder(), true), true);
    (void)ready;
    writeFuzzInput("Frame_1.json", data, size);
    writeFuzzInput("map.config", data, size);
    ResourceMgr::getFrameEffect(1);
    for (int map = 1; map <= 3; ++map) ResourceMgr::getMapPositions(map);
    return 0;
}
