#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/SpriteAtlas.h"
#include "screens/PictureDownload.h"
#include "store/FriendList.h"

namespace engine {
class ScrollView;
}  // namespace engine

// The world map: a vertical strip of map pages, ten level nodes each, built from the store. Passed levels (and the
// next one) are tappable and show their stars; the player's marker stands on the current level and, right after a
// level was passed, walks on to the next node, which then opens and is tapped for the player. Friends stand at
// their levels with their downloaded pictures, at most four per level.
class MapLayer : public engine::Layer {
public:
    static constexpr float kPageHeight = 1540;
    static constexpr int kNodesPerPage = 10;
    static constexpr float kStripWidth = 640;
    static constexpr int kMaxFiguresPerLevel = 4;
    static constexpr int kFigureMenuTag = 100;  // a friend's figure on a page
    static constexpr int kMarkerTag = 101;      // the player's own figure or the stand-alone marker

    // The next level of the previous map build, -1 before the first of the run.
    static int lastLevel;

    // The map for the script function tapHandler (0: no level can be tapped). Every level node calls it with its
    // level as the tag; the map owns the handler and gives it back to the script engine when it goes.
    static MapLayer* create(int tapHandler);
    using engine::Layer::init;
    bool init(int tapHandler);
    ~MapLayer() override;

    void setMenusEnable(bool flag);
    void openNode();
    void playNode();
    void soundStep();
    void showFriends(engine::Object* sender);
    // A level node's tap: the script's tap handler with the node's tag and the node.
    void levelTapped(engine::Object* sender);

    void startLoadResource();
    void checkResourceProgress(float dt);

    void setProgressInfo();
    void createFigure(int level, engine::Node* page, engine::MenuItemImage* item, int slot, engine::Menu* menu);

    // The data directory's name of the player's own picture: the MD5 of the address stored in the player's friend
    // entry (of the empty address when the store has none).
    static std::string getFigureUrl();

    // What the build decided, for the scripts' tests and the map's own.
    engine::ScrollView* getScrollView() const { return m_scrollView; }
    engine::MenuItemImage* getNewNode() const { return m_newNode.get(); }
    engine::Menu* getMarker() const { return m_marker.get(); }
    const std::vector<engine::Ref<engine::MenuItemImage>>& getOpenNodes() const { return m_openNodes; }
    const std::map<int, std::vector<engine::Ref<FriendList>>>& getFiguresByLevel() const { return m_figuresByLevel; }
    engine::MenuItemImage* getFigure(int64_t friendId) const;
    const PictureDownload& getPictures() const { return m_pictures; }

    MapLayer() : m_pictures(PictureLayout::kMap) {}

private:
    engine::Node* buildPage(int page, int current, int unlocked);
    void placeStars(engine::MenuItemImage* item, int stars);
    void scrollToStart(int unlocked, int count, int pages);
    void walk(int unlocked);
    void storeOwnLevel(int unlocked);
    // The figure items drawn at level, in the order they were placed.
    std::vector<engine::MenuItemImage*> figuresAt(int level) const;
    // The figures and the pictures placed on them so far go onto one texture, so that they draw as one batch.
    void packFigures();
    static engine::Ref<engine::SpriteAtlas>& figureAtlas();

    int m_tapHandler = 0;
    std::vector<engine::Ref<engine::MenuItemImage>> m_openNodes;
    engine::Ref<engine::MenuItemImage> m_newNode;
    engine::Ref<engine::Menu> m_marker;
    std::map<int, std::vector<engine::Ref<FriendList>>> m_figuresByLevel;
    std::map<int64_t, engine::MenuItemImage*> m_figureByFriend;  // children of the pages
    std::map<engine::Object*, bool> m_figureExpanded;
    std::map<engine::Object*, bool> m_figureSide;  // true for figures of even slots
    // What createFigure drew per level; the store's list is read again after the figures stand and may differ.
    std::map<int, std::vector<engine::MenuItemImage*>> m_figuresDrawn;  // children of the pages
    std::map<int, bool> m_fannedInward;  // per level: the fan opened towards the left, away from the right edge
    std::vector<std::vector<engine::Point>> m_positions;  // each page's slots
    PictureDownload m_pictures;
    engine::ScrollView* m_scrollView = nullptr;
    engine::Ref<engine::SpriteAtlas> m_figureAtlas;
};
