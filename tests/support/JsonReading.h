#pragma once
#include <gtest/gtest.h>
#include <json/reader.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// A JSON text; null when it does not parse.
inline Json::Value parseJson(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    return value;
}

// A scene dump the player wrote (or any JSON file); a file that does not parse fails the test.
inline Json::Value readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << path << ": " << errors;
    return root;
}

// The first node of a dump's tree, depth first, for which match holds, or null.
inline const Json::Value* findNode(const Json::Value& node, const std::function<bool(const Json::Value&)>& match) {
    if (match(node)) return &node;
    for (const Json::Value& child : node["children"])
        if (const Json::Value* found = findNode(child, match)) return found;
    return nullptr;
}
