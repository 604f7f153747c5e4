/*
 * Fills the badge screen once, from two database reads, and from then on just answers taps. init
 * sets how the layer takes touches, then adds the background, the return button and the grid,
 * which matches the catalogue with the held records by bid to choose bright or faded. A badge's
 * level travels from addGrid to showMessage in its menu item's tag, so the layer keeps no badge
 * data of its own. create gives the layer to its parent and dismiss takes it away again.
 */
#include "screens/BadgeLayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/base/Array.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "resources/ResourceMgr.h"
#include "screens/MessageDlg.h"
#include "screens/ScreenPictures.h"
#include "store/BadgeInfo.h"
#include "store/BadgeStoreInfo.h"
#include "store/DatabaseDao.h"
#include "store/StoreTrouble.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/MenuX.h"
#include "toolkit/SoundMenu.h"
#include "util/StringUtil.h"

using engine::Point;
using engine::Size;

BadgeLayer* BadgeLayer::create(engine::Node* parent) {
    if (!parent) return nullptr;
    auto* layer = engine::createAutoreleased<BadgeLayer>();
    if (layer) parent->addChild(layer, kZOrder);
    return layer;
}

bool BadgeLayer::init() {
    if (!engine::Layer::init()) return false;
    // Mode, priority and swallowing are set before touches are switched on, so the layer starts to
    // listen with its final settings.
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    addBackground();
    addReturnButton();
    addGrid();
    return true;
}

void BadgeLayer::addBackground() {
    engine::Sprite* panel = pictureOrBlank("bk_huizhang.png");
    panel->setPosition(LayoutUtil::pointOfScreen(0.5f, 0.5f));
    addChild(panel);
    engine::Sprite* backdrop = pictureOrBlank("bk_huizhang_bg.png");
    backdrop->setPosition(LayoutUtil::pointOfScreen(0.5f, 0.5f));
    addChild(backdrop, -1);
}

void BadgeLayer::addReturnButton() {
    engine::MenuItemImage* back =
        engine::MenuItemImage::create("btn_return.png", "btn_return.png", this, menu_selector(BadgeLayer::dismiss));
    if (!back) return;  // the texture cache has logged the missing picture
    SoundMenu* menu = SoundMenu::createWithItems({back});
    menu->setPosition(LayoutUtil::pointOfScreen(0.1f, 0.93f));
    addChild(menu);
}

void BadgeLayer::addGrid() {
    engine::Array* catalogue = nullptr;
    engine::Array* held = nullptr;
    StoreTrouble::guard("building the badges", [&] {
        catalogue = DatabaseDao::getBadgeInfos();
        held = DatabaseDao::getBadgeStoreInfos();
    });
    // A null array counts as empty: without held records every badge stays faded, and without a
    // catalogue the label and an empty grid are still built.
    const unsigned total = catalogue ? catalogue->count() : 0;
    const unsigned heldCount = held ? held->count() : 0;

    std::unordered_set<std::string> heldBids;
    for (unsigned i = 0; i < heldCount; ++i)
        heldBids.insert(static_cast<BadgeStoreInfo*>(held->objectAtIndex(i))->getBid());

    BorderLabel* count = BorderLabel::create(
        StringUtil::connect(heldCount, "/", total), ResourceMgr::getDefaultTextFont(), 30, Size(),
        engine::TextHAlignment::Center, engine::TextVAlignment::Top, 2, engine::Color3B(255, 127, 0));
    count->setColor(engine::Color3B(255, 255, 0));
    count->setPosition(LayoutUtil::pointOfScreen(0.5f, 0.74f));
    addChild(count);

    const Size screen = LayoutUtil::screenSize();
    const engine::Rect window(0, 0, screen.width, 0.7f * screen.height);
    engine::Node* grid = engine::Node::create();
    for (unsigned i = 0; i < total; ++i) {
        auto* badge = static_cast<BadgeInfo*>(catalogue->objectAtIndex(i));
        // A node has one parent at a time, so the normal and the selected state each get a picture
        // from a call of their own.
        engine::MenuItemSprite* item =
            engine::MenuItemSprite::create(pictureOrBlank(badge->getResource()), pictureOrBlank(badge->getResource()),
                                           this, menu_selector(BadgeLayer::showMessage));
        if (!item) continue;
        item->setTag(badge->getLevel());
        item->setOpacity(kFadedOpacity);
        if (heldBids.count(badge->getBid())) {
            item->setOpacity(255);
            item->setEnabled(false);
        }
        MenuX* menu = MenuX::createWithItems({item});
        menu->setVisibleRect(window);
        menu->setTouchPriority(kTouchPriority);
        // Three to a row, placed by catalogue index, so a skipped item leaves its cell empty.
        // Badge 4 is in column 1 of row 1: 180 right of and 180 below badge 0.
        menu->setPosition(Point(0.2f * screen.width + kCellSize * static_cast<float>(i % 3),
                                0.6f * screen.height - kCellSize * static_cast<float>(i / 3)));
        grid->addChild(menu);
    }

    // The rows run down from 0.1 H under the window's top; the container is made tall enough that the last row
    // scrolls up to 0.1 H over the window's bottom, and the grid sits in it so that the first view shows the rows
    // where they are placed above.
    const float rows = std::ceil(static_cast<float>(total) / 3);
    // With 13 badges on a screen 1136 high there are 5 rows: 4 * 180 + 227.2 = 947.2, over the
    // window's 795.2. The grid is raised by 152 and the first offset is -152, so the two cancel
    // out. With few badges the window's height wins and both are 0.
    const float height = std::max(window.size.height, kCellSize * std::max(rows - 1, 0.0f) + 0.2f * screen.height);
    grid->setPosition(Point(0, height - window.size.height));
    engine::Node* container = engine::Node::create();
    container->addChild(grid);
    engine::ScrollView* scroll = engine::ScrollView::create(window.size, container);
    scroll->setDirection(engine::ScrollViewDirection::Vertical);
    scroll->setContentSize(Size(580, height));
    scroll->setContentOffset(Point(0, window.size.height - height));
    scroll->setTouchPriority(kScrollTouchPriority);
    scroll->setPosition(Point(0, 0));
    addChild(scroll);
}

void BadgeLayer::dismiss() {
    // The parent may hold the last reference, so no member may be used after this call.
    removeFromParentAndCleanup(true);
}

void BadgeLayer::showMessage(engine::Object* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    MessageDlg::prompt("", StringUtil::formatInteger(ResourceMgr::getText("msg_badge_level"), item->getTag()), false);
}
