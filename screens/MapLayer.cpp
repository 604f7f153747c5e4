/*
 * Builds the level map from the store, then walks the player's marker on when a level has just
 * been passed. init reads counts and friends, builds each page with its nodes and figures, starts
 * the picture downloads and places the scroll view. Only then does it start the walk and store the
 * new level, because the build and the walk both need lastLevel from the previous map. Open nodes
 * start disabled and become tappable at once or at the end of the chain walk, openNode, playNode.
 * Taps by the player and the automatic one both reach the script through levelTapped.
 */
#include "screens/MapLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/script/ScriptEngine.h"
#include "resources/FileUtil.h"
#include "resources/ResourceMgr.h"
#include "screens/ScreenPictures.h"
#include "store/DatabaseDao.h"
#include "store/FriendList.h"
#include "store/LevelStoreInfo.h"
#include "store/StoreTrouble.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/MenuX.h"
#include "toolkit/SoundMenu.h"

// Static, so it carries over from one map to the next; storeOwnLevel overwrites it as its last
// step.
int MapLayer::lastLevel = -1;

namespace {

constexpr float kMarkerRise = 110;       // the marker and the figures stand this far above their node's menu
constexpr float kFigureRiseAlone = 130;  // above an item that has no menu
constexpr float kFigureSpacing = 5;
constexpr float kWalkSeconds = 3;
// Lowest on the page: the figures' tags 100 and 101 are also their z-orders, so friends draw above
// the nodes and the player's own figure above both.
constexpr int kNodeZOrder = 0;

const char kPassPicture[] = "icon_level_pass.png";
const char kLevelPicture[] = "icon_level.png";
const char kStarPicture[] = "icon_star.png";
const char kFigurePicture[] = "map_touxiang.png";

BorderLabel* levelNumber(int level) {
    return BorderLabel::create(std::to_string(level), ResourceMgr::getDefaultTextFont(), 35, engine::Size(),
                               engine::TextHAlignment::Center, engine::TextVAlignment::Top, 2, {0, 0, 255});
}

engine::MenuItemImage* levelItem(const char* picture) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture);
    return item ? item : engine::MenuItemImage::create();  // a missing picture costs the node its look only
}

// Star positions of a result with that many stars: one in the middle, two side by side, three or more on a
// shallow arc.
std::vector<engine::Point> starPositions(int stars) {
    if (stars <= 0) return {};
    if (stars == 1) return {engine::Point(0, 0)};
    if (stars == 2) return {engine::Point(-16, 0), engine::Point(15, 0)};
    std::vector<engine::Point> positions;
    // k is the column, 31 units apart, and the two end stars rise by 10 per column away from 0.
    // Three stars give (-31, 10), (0, 0), (31, 10); with four, the third lies at (31, 0) and the
    // last at (62, 20).
    for (int k = -1; k <= stars - 2; ++k) {
        const bool outer = k == -1 || k == stars - 2;
        positions.emplace_back(k * 31.0f, outer ? 10.0f * std::abs(k) : 0.0f);
    }
    return positions;
}

}  // namespace

MapLayer* MapLayer::create(int tapHandler) {
    return engine::createAutoreleased<MapLayer>(tapHandler);
}

bool MapLayer::init(int tapHandler) {
    if (!engine::Layer::init()) return false;
    m_tapHandler = tapHandler;

    // A store that cannot be read leaves a map of what it could read.
    int count = 0, results = 0;
    StoreTrouble::guard("building the map", [&] {
        count = static_cast<int>(DatabaseDao::getLevelInfos()->count());
        results = static_cast<int>(DatabaseDao::getLevelStoreInfos()->count());
    });
    // Rounded up, so 25 levels take (25 + 9) / 10 = 3 pages.
    const int pages = (count + kNodesPerPage - 1) / kNodesPerPage;
    // The level after the last result, held at the last level: with 25 levels, 12 results give 13
    // and 25 results still give 25.
    const int unlocked = std::min(count, results + 1);
    // The marker is first built where the previous map left it. After level 4 is passed, lastLevel
    // is 4 and unlocked 5, so node 4 gets the marker and node 5 is still built closed for the walk
    // to open.
    const int current = lastLevel != -1 ? lastLevel : unlocked;

    // Has to come before the pages: buildPage and createFigure take the figures from the lists
    // this fills.
    setProgressInfo();
    engine::Layer* container = engine::Layer::create();
    const engine::Size screen = LayoutUtil::screenSize();
    m_positions.clear();
    for (int p = 0; p < pages; ++p) {
        // Stored before buildPage runs, which reads its slots from m_positions[p]; scrollToStart
        // and walk use them later.
        m_positions.push_back(ResourceMgr::getMapPositions(p));
        m_positions.back().resize(kNodesPerPage);  // a short map keeps its missing slots at the page's corner
        engine::Node* page = buildPage(p, current, unlocked);
        page->setAnchorPoint(engine::Point(0.5f, 0));
        page->setPosition(engine::Point(screen.width / 2, p * kPageHeight));
        // Lower pages draw over higher ones. The marker stays a child of its own page when it
        // walks up onto the next, and would vanish behind that page's picture otherwise.
        container->addChild(page, -p);
    }
    if (engine::Sprite* end = pictureOrBlank("map_end.png")) {
        end->setAnchorPoint(engine::Point(0.5f, 0));
        end->setPosition(engine::Point(screen.width / 2, pages * kPageHeight));
        container->addChild(end);
    }

    // Follows the page loop, since createFigure registers the pictures with m_pictures while the
    // pages are built.
    startLoadResource();

    const float d = screen.height == 1136 ? 255 : 80;
    container->setContentSize(engine::Size(kStripWidth, pages * kPageHeight - d + 828));
    m_scrollView = engine::ScrollView::create(engine::Size(screen.width, screen.height + 50), container);
    m_scrollView->setDirection(engine::ScrollViewDirection::Vertical);
    m_scrollView->setPullType(1);
    // Half a page less than the container: for 3 pages and d = 80 the container is 4620 - 80 + 828
    // = 5368 high and this 3850 - 80 + 828 = 4598.
    m_scrollView->setContentSize(engine::Size(kStripWidth, (pages - 0.5f) * kPageHeight - d + 828));
    // The view is 50 taller than the screen and starts 50 below it, so its top edge meets the
    // screen's.
    m_scrollView->setPosition(engine::Point(0, -50));
    // Needs the view's sizes and direction set first, as it clamps to the offsets the view
    // reports.
    scrollToStart(unlocked, count, pages);
    addChild(m_scrollView);

    // Must run before storeOwnLevel, which sets lastLevel to unlocked; after that no step forward
    // could be recognised.
    walk(unlocked);
    storeOwnLevel(unlocked);
    packFigures();
    return true;
}

// The atlas outlives the map: going back to the map places nothing again.
engine::Ref<engine::SpriteAtlas>& MapLayer::figureAtlas() {
    static engine::Ref<engine::SpriteAtlas> atlas;
    // If the atlas cannot be made the reference stays null: packFigures then leaves the pictures
    // as they are, and the next call tries again.
    if (!atlas) atlas = engine::SpriteAtlas::create(1024, 512);
    return atlas;
}

void MapLayer::packFigures() {
    if (!m_figureAtlas) m_figureAtlas = figureAtlas();
    if (!m_figureAtlas) return;
    auto pack = [this](engine::Node* item) {
        for (engine::Node* child : item->getChildren())
            if (auto* picture = dynamic_cast<engine::Sprite*>(child)) m_figureAtlas->adopt(picture);
    };
    // Runs once after the build and once more when the downloads are done, so adopt can be handed
    // the same picture again.
    for (const auto& [id, figure] : m_figureByFriend) pack(figure);
    // The stand-alone marker is not in m_figureByFriend and is reached through its menu. The
    // marker's children are menu items, and the pictures are the children of those.
    if (m_marker)
        for (engine::Node* item : m_marker->getChildren()) pack(item);
}

engine::Node* MapLayer::buildPage(int p, int current, int unlocked) {
    engine::Sprite* page = pictureOrBlank(ResourceMgr::getMapImage(p));
    for (int j = 1; j <= kNodesPerPage; ++j) {
        // Levels count from 1 across the pages: page 2, j = 3 is level 23. All ten slots are
        // filled, so with 25 levels the third page also has closed nodes 26 to 30.
        const int n = kNodesPerPage * p + j;
        const engine::Point slot = m_positions[p][j - 1];
        engine::MenuItemImage* item = nullptr;
        engine::Menu* menu = nullptr;
        if (current >= n && m_tapHandler != 0) {
            item = levelItem(kPassPicture);
            item->setTag(n);
            item->setTarget(this, menu_selector(MapLayer::levelTapped));
            // Stays disabled until setMenusEnable(true), so that no level can be tapped while the
            // marker is walking.
            item->setEnabled(false);
            m_openNodes.emplace_back(item);
            menu = MenuX::create(item, nullptr);
            menu->setContentSize(engine::Size(200, 200));
            BorderLabel* number = levelNumber(n);
            number->setPosition(LayoutUtil::pointOfNode(item, 0.5f, 0.85f));
            item->addChild(number);
            LevelStoreInfo* result = nullptr;
            StoreTrouble::guard("building the map", [&] { result = DatabaseDao::getLevelStoreInfo(n); });
            if (result) placeStars(item, result->getStars());
        } else {
            item = levelItem(kLevelPicture);
            item->setEnabled(false);
            item->setTag(n);
            // The target is set although the item is disabled, because openNode later enables this
            // same item instead of building another.
            if (m_tapHandler != 0) item->setTarget(this, menu_selector(MapLayer::levelTapped));
            // Reached only when unlocked lies beyond current or there is no tap handler; otherwise
            // the unlocked level was built open above and m_newNode stays null.
            if (n == unlocked) m_newNode = item;
            menu = SoundMenu::create(item, nullptr);
        }
        menu->setAnchorPoint(engine::Point(0.5f, 0));
        menu->setPosition(slot);
        page->addChild(menu, kNodeZOrder);

        // the stand-alone marker, when no figure of the player's own will stand on the current level
        if (n == current && m_tapHandler != 0 && !m_figuresByLevel.count(n)) {
            engine::MenuItemImage* figure = levelItem(kFigurePicture);
            figure->setEnabled(false);
            SoundMenu* marker = SoundMenu::create(figure, nullptr);
            marker->setEnabled(false);
            marker->setPosition(slot + engine::Point(0, kMarkerRise));
            page->addChild(marker, kMarkerTag, kMarkerTag);
            m_marker = marker;
        }
        // Comes after the menu has its position, from which the figures' places are worked out.
        createFigure(n, page, item, j, menu);
    }
    return page;
}

void MapLayer::placeStars(engine::MenuItemImage* item, int stars) {
    engine::Node* row = engine::Node::create();
    row->setPosition(LayoutUtil::pointOfNode(item, 0.5f, 0.15f));
    for (const engine::Point& at : starPositions(stars)) {
        engine::Sprite* star = pictureOrBlank(kStarPicture);
        if (!star) continue;
        star->setPosition(at);
        row->addChild(star);
    }
    item->addChild(row);
}

void MapLayer::scrollToStart(int unlocked, int count, int pages) {
    // With no levels unlocked is 0 and m_positions is empty, so there is no slot to look up below.
    if (unlocked <= 0) return;
    const int page = (unlocked + kNodesPerPage - 1) / kNodesPerPage;  // counted from 1
    // Level 20 gives page 2, slot 10, and level 21 page 3, slot 1.
    const int slot = unlocked - kNodesPerPage * (page - 1);
    const float height = LayoutUtil::screenSize().height;
    float y = 0;
    if (unlocked > 6 && unlocked < count - 4) {
        // Puts the node at mid-screen: on a screen 960 high, a node at y 300 of page 3 gives 480 -
        // (3080 + 300) = -2900.
        y = height / 2 - ((page - 1) * kPageHeight + m_positions[page - 1][slot - 1].y);
    } else if (unlocked >= count - 4) {
        y = -(pages - 0.5f) * kPageHeight;  // the far end
    } else {
        // Levels up to 6 that are not among the last ones leave the view at its initial offset.
        return;
    }
    // Within the range the view rests in: an offset past it would jump back at the first touch.
    const float low = m_scrollView->minContainerOffset().y, high = m_scrollView->maxContainerOffset().y;
    m_scrollView->setContentOffset(engine::Point(0, std::clamp(y, low, high)));
}

// The marker stands on the previous level's node; it walks to the new one, whose slot may be on the next page.
void MapLayer::walk(int unlocked) {
    // Walks only for a step of exactly one level since the previous map. The first map of a run, a
    // map reopened without progress, or one without a marker opens its nodes at once.
    if (lastLevel == -1 || unlocked != lastLevel + 1 || !m_marker) {
        setMenusEnable(true);
        return;
    }
    const int page = (unlocked + kNodesPerPage - 1) / kNodesPerPage - 1;  // counted from 0
    const int slot = unlocked - kNodesPerPage * page;
    if (page == 0 && slot == 1) {  // no node before the first: nothing to walk from
        setMenusEnable(true);
        return;
    }
    engine::FiniteTimeAction* move = nullptr;
    if (slot > 1) {
        // Same page, so the target can be given in the page's own coordinates, raised like the
        // marker itself.
        move = engine::MoveTo::create(kWalkSeconds, m_positions[page][slot - 1] + engine::Point(0, kMarkerRise));
    } else {
        const engine::Point first = m_positions[page][0];
        const engine::Point last = m_positions[page - 1][kNodesPerPage - 1];
        // The marker belongs to the page below, so the way is given as a difference that includes
        // one page height. From y 1450 to y 100 on the next page it climbs 1540 + 100 - 1450 =
        // 190.
        move = engine::MoveBy::create(kWalkSeconds, engine::Point(first.x - last.x, kPageHeight + (first.y - last.y)));
    }
    // Half a second of rest, then the sound together with the 3 s walk, then openNode; its 0.4 s
    // of scaling brings the automatic tap about 3.9 s after the start.
    m_marker->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f),
        engine::Spawn::create(engine::CallFunc::create(this, callfunc_selector(MapLayer::soundStep)), move),
        engine::CallFunc::create(this, callfunc_selector(MapLayer::openNode))));
}

void MapLayer::storeOwnLevel(int unlocked) {
    // Before any login there is no player id: a row under id 0 would stand on the map as a stranger's figure.
    const int64_t id = DatabaseDao::getUserId();
    if (id != 0) StoreTrouble::guard("storing the player's level", [&] {
        FriendList own;
        if (FriendList* stored = DatabaseDao::getFriend(id))
            own = *stored;
        else
            own.setUid(id);
        own.setLevel(unlocked);
        DatabaseDao::setFriendList(own);
    });
    // Reads the lists again with the level just stored. The figures already on the pages do not
    // move; the next map stands them at the new level.
    setProgressInfo();
    lastLevel = unlocked;
}

void MapLayer::setMenusEnable(bool flag) {
    // Covers the nodes that were built open. m_newNode is not among them, so openNode enables it
    // separately.
    for (const auto& item : m_openNodes) item->setEnabled(flag);
}

void MapLayer::openNode() {
    if (!m_newNode) {
        setMenusEnable(true);
        return;
    }
    m_newNode->setEnabled(true);
    m_newNode->setNormalImage(kPassPicture);
    m_newNode->setSelectedImage(kPassPicture);
    BorderLabel* number = levelNumber(m_newNode->getTag());
    number->setPosition(LayoutUtil::pointOfNode(m_newNode.get(), 0.5f, 0.85f));
    m_newNode->addChild(number);
    m_newNode->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                                 engine::CallFunc::create(this, callfunc_selector(MapLayer::playNode))));
}

void MapLayer::playNode() {
    if (m_newNode) levelTapped(m_newNode.get());
    setMenusEnable(true);
}

void MapLayer::levelTapped(engine::Object* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    // With handler 0 the automatic tap from playNode can still get here, and ends without a script
    // call.
    if (!item || m_tapHandler == 0) return;
    if (engine::ScriptEngine* script = engine::ScriptEngineManager::current())
        script->executeMenuItemEvent(item, m_tapHandler);
}

MapLayer::~MapLayer() {
    if (m_tapHandler != 0)
        if (engine::ScriptEngine* script = engine::ScriptEngineManager::current())
            script->removeScriptHandler(m_tapHandler);
}

void MapLayer::soundStep() {
    ResourceMgr::playSound("map_foot.mp3");
}

void MapLayer::setProgressInfo() {
    m_figuresByLevel.clear();
    int next = 1;
    engine::Array* friends = nullptr;
    StoreTrouble::guard("reading the friends", [&] {
        // Read under the same guard as the friends: if it fails, friends stays null and the map
        // shows no friends' figures.
        next = static_cast<int>(DatabaseDao::getLevelStoreInfos()->count()) + 1;
        friends = DatabaseDao::getFriendList();
    });
    if (!friends) return;
    for (unsigned i = 0; i < friends->count(); ++i) {
        auto* record = static_cast<FriendList*>(friends->objectAtIndex(i));
        // A list made here gets its first record right away, so a level present in the map has at
        // least one figure.
        auto& shown = m_figuresByLevel[record->getLevel()];
        if (shown.size() < kMaxFiguresPerLevel) {
            // The first four in list order are kept; on levels other than next, later ones are
            // dropped.
            shown.emplace_back(record);
        } else if (record->getLevel() == next) {
            shown.back() = record;  // on the player's next level the newest friend takes the last place
        }
    }
}

void MapLayer::createFigure(int level, engine::Node* page, engine::MenuItemImage* item, int slot, engine::Menu* menu) {
    const auto found = m_figuresByLevel.find(level);
    if (found == m_figuresByLevel.end()) return;
    const engine::Point base = menu ? menu->getPosition() + engine::Point(0, kMarkerRise)
                                    : item->getPosition() + engine::Point(0, kFigureRiseAlone);
    const int64_t own = DatabaseDao::getUserId();
    for (size_t i = 0; i < found->second.size(); ++i) {
        const FriendList* record = found->second[i].get();
        engine::MenuItemImage* figure =
            engine::MenuItemImage::create(kFigurePicture, kFigurePicture, this, menu_selector(MapLayer::showFriends));
        if (!figure) {
            figure = engine::MenuItemImage::create();
            figure->setTarget(this, menu_selector(MapLayer::showFriends));
        }
        figure->setTag(level);
        m_figureSide[figure] = slot % 2 == 0;
        m_pictures.showOrWait(figure, record->getFigureUrl());
        m_figureByFriend[record->getUid()] = figure;
        m_figuresDrawn[level].push_back(figure);
        m_figureExpanded[figure] = false;
        SoundMenu* holder = SoundMenu::create(figure, nullptr);
        // Figures of one level overlap, each 5 units right of the one before; showFriends spreads
        // them out.
        holder->setPosition(base + engine::Point(kFigureSpacing * i, 0));
        if (record->getUid() == own) {
            page->addChild(holder, kMarkerTag, kMarkerTag);
            // The player's own figure serves as the marker, so it is what walk moves.
            m_marker = holder;
        } else {
            page->addChild(holder, kFigureMenuTag, kFigureMenuTag);
        }
    }
}

std::vector<engine::MenuItemImage*> MapLayer::figuresAt(int level) const {
    const auto found = m_figuresDrawn.find(level);
    return found == m_figuresDrawn.end() ? std::vector<engine::MenuItemImage*>() : found->second;
}

engine::MenuItemImage* MapLayer::getFigure(int64_t friendId) const {
    const auto found = m_figureByFriend.find(friendId);
    return found == m_figureByFriend.end() ? nullptr : found->second;
}

// The figures of a level fan out from the first one, which stays: the second to its right, the third above, the
// fourth above the second. On a node near the right edge the fan opens to the left instead, so that every figure
// stays on the screen; folding back undoes whichever way it opened.
void MapLayer::showFriends(engine::Object* sender) {
    auto* tapped = dynamic_cast<engine::MenuItemImage*>(sender);
    if (!tapped) return;
    const int level = tapped->getTag();
    const std::vector<engine::MenuItemImage*> figures = figuresAt(level);
    if (figures.size() < 2) return;
    // One move per figure after the first, matching the limit of four per level. With the 5-unit
    // steps between the holders they end in a grid: 5 + 110 = 115 right, 10 - 10 = 0 and 140 up,
    // 15 + 100 = 115 and 140 up.
    static const engine::Point kFan[] = {engine::Point(110, 0), engine::Point(-10, 140), engine::Point(100, 140)};
    const size_t fanned = std::min(figures.size() - 1, std::size(kFan));
    const bool expanded = m_figureExpanded[tapped];
    // The side is chosen only while the figures are folded, and remembered: once they have moved,
    // the same measurement would give another answer and folding would not lead back.
    if (!expanded) {
        const float screenWidth = LayoutUtil::screenSize().width;
        bool inward = false;
        for (size_t i = 1; i <= fanned; ++i) {
            const engine::Rect box = figures[i]->boundingBox();
            const engine::Point right = figures[i]->getParent()->convertToWorldSpace(
                engine::Point(box.getMaxX() + kFan[i - 1].x, box.getMidY()));
            // One figure past the right edge is enough to turn the whole fan.
            if (right.x > screenWidth) inward = true;
        }
        m_fannedInward[level] = inward;
    }
    const float across = m_fannedInward[level] ? -1 : 1;
    const float sign = expanded ? -1 : 1;  // folding back runs the fan's moves backwards
    for (size_t i = 1; i <= fanned; ++i) {
        const engine::Point move(kFan[i - 1].x * across, kFan[i - 1].y);
        figures[i]->runAction(engine::MoveBy::create(0.1f, move * sign));
    }
    // Set for the whole level, so a tap on any of its figures folds the fan again.
    for (engine::MenuItemImage* figure : figures) m_figureExpanded[figure] = !expanded;
}

void MapLayer::startLoadResource() {
    schedule(schedule_selector(MapLayer::checkResourceProgress), 0.1f);
    m_pictures.start();
}

void MapLayer::checkResourceProgress(float) {
    // Polled every 0.1 s until check reports true; then the timer stops itself.
    if (!m_pictures.check()) return;
    unschedule(schedule_selector(MapLayer::checkResourceProgress));
    packFigures();  // the downloaded pictures are in place now
}

std::string MapLayer::getFigureUrl() {
    // Stays null when the store has no entry as well as when it cannot be read, and both cases
    // give the same name.
    const FriendList* own = nullptr;
    StoreTrouble::guard("reading the player's picture",
                        [&] { own = DatabaseDao::getFriend(DatabaseDao::getUserId()); });
    return FileUtil::digestString(own ? own->getFigureUrl() : "");
}
