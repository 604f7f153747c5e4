/*
 * Builds a JSON snapshot of the live node tree and saves it to a file. write() starts from the
 * Director's running scene and passes it to describe(), which calls itself for each child and, on
 * a transition, for the two scenes it draws. The whole tree is held in memory before the file is
 * opened, and no state is kept between calls.
 */
#include "player/SceneDump.h"

#include <cxxabi.h>
#include <json/writer.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <typeinfo>

#include "engine/action/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace {
// The C++ class without the engine's namespace: "Sprite", "MenuItemImage", "MapLayer".
std::string className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates the result with malloc when given no buffer, so it must be released
    // with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drops the 8 characters of a leading "engine::", so "engine::Sprite" becomes "Sprite"; other
    // namespaces stay in the name.
    if (name.starts_with("engine::")) name.erase(0, 8);
    return name;
}

// Floats widen to double here, so 0.1f is written as 0.10000000149011612; compare dumped numbers
// with a tolerance.
Json::Value pair(float a, float b) {
    Json::Value value(Json::arrayValue);
    value.append(a);
    value.append(b);
    return value;
}
}  // namespace

Json::Value SceneDump::describe(const engine::Node& node) {
    Json::Value out(Json::objectValue);
    out["class"] = className(node);
    out["tag"] = node.getTag();
    out["zOrder"] = node.getZOrder();
    out["position"] = pair(node.getPositionX(), node.getPositionY());
    out["anchor"] = pair(node.getAnchorPoint().x, node.getAnchorPoint().y);
    out["size"] = pair(node.getContentSize().width, node.getContentSize().height);
    out["scale"] = pair(node.getScaleX(), node.getScaleY());
    out["rotation"] = node.getRotation();
    out["visible"] = node.isVisible();
    out["opacity"] = node.getOpacity();
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) out["text"] = label->getString();
    // A node without its own action manager is counted in the Director's shared one.
    const engine::ActionManager* actions =
        node.getActionManager() ? node.getActionManager() : engine::Director::shared()->getActionManager();
    out["actions"] = actions->numberOfRunningActionsInTarget(&node);
    Json::Value children(Json::arrayValue);
    for (const engine::Node* child : node.getChildren()) children.append(describe(*child));
    out["children"] = children;
    // a transition draws two scenes that are not its children: both are in the dump, the incoming one first
    if (const auto* transition = dynamic_cast<const engine::TransitionScene*>(&node)) {
        out["progress"] = transition->getProgress();
        // A scene that is null leaves its key out instead of writing null.
        if (transition->getInScene()) out["inScene"] = describe(*transition->getInScene());
        if (transition->getOutScene()) out["outScene"] = describe(*transition->getOutScene());
    }
    return out;
}

bool SceneDump::write(const std::string& path, double seconds) {
    Json::Value root(Json::objectValue);
    root["time"] = seconds;
    const engine::Scene* scene = engine::Director::shared()->getRunningScene();
    root["scene"] = scene ? describe(*scene) : Json::Value(Json::nullValue);
    std::error_code ec;
    // A bare file name has an empty parent and needs no directory. An error in ec is not checked
    // here: if the directory is still missing, opening the file fails and the result is false.
    if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    std::ofstream out(path, std::ios::trunc);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    out << Json::writeString(builder, root) << "\n";
    // Flushing before the test lets a late write error, such as a full disk, reach the return
    // value; a failed open also ends up here as false.
    return static_cast<bool>(out.flush());
}
