// A key/value XML file (the text catalogue, the resource digests of md5.xml): the SAX parser and HXmlParse.
#include "engine/base/AutoreleasePool.h"
#include "fuzz/FuzzFiles.h"
#include "resources/HXmlParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzInput("md5.xml", data, size);
    if (HXmlParse* parser = HXmlParse::parserWithFile(path)) {
        size_t bytes = 0;
        for (const auto& [key, value] : parser->entries()) bytes += key.size() + value.size();
        if (bytes > size) std::abort();  // every key and value comes from the file
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
