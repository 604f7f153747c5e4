// What a resource server sends before any file: the resource list (res6.list) and md5.xml, parsed as the
// listing worker parses them, then the pending files decided against a small data directory. The first byte
// splits the input: that share of the rest is the list, the remainder md5.xml.
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "fuzz/FuzzFiles.h"
#include "resources/HXmlParse.h"
#include "resources/ResourceUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    quietEngineLog();
    static const bool ready = [] {
        engine::FileUtils::writeFileData(fuzzFolder() + "bk_default.png", "a picture");
        engine::FileUtils::writeFileData(fuzzFolder() + "news.txt", "news");
        return true;
    }();
    (void)ready;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = rest.size() * data[0] / 255;
    const ResourceUpdate::ResourceList list =
        ResourceUpdate::parseList(rest.substr(0, split), "http://127.0.0.1:1/res6/");
    for (const std::string& name : list.names)
        if (!ResourceUpdate::isSafeName(name)) std::abort();  // a name that leaves the data directory
    writeFuzzInput("md5.xml", reinterpret_cast<const uint8_t*>(rest.data()) + split, rest.size() - split);
    std::map<std::string, std::string> digests;
    HXmlParse parser;
    if (parser.initHXmlParse(fuzzFolder() + "md5.xml")) digests = parser.entries();
    ResourceUpdate::decidePending(list.names, fuzzFolder(), digests);
    engine::AutoreleasePool::shared().drain();
    return 0;
}
