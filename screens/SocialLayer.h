#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Layer.h"
#include "protocol/WireRecords.h"
#include "screens/PictureDownload.h"

namespace engine {
class Array;
class MenuItem;
class Node;
class ScrollView;
class Sprite;
class Touch;
}  // namespace engine
class MessageDlg;
class MessageLayer;

// The modal social panel: a box listing the player's friends or received messages, in which the player selects
// rows and acts on them: asks friends for lives, sends lives, accepts received lives, answers friends' requests.
// It takes every touch while it is on the stage; the friends' pictures download in the background.
class SocialLayer : public engine::Layer {
public:
    // Views of the panel.
    static constexpr int kAskLives = 0;   // friends: ask the selected ones for lives
    static constexpr int kSendLives = 1;  // friends: send the selected ones lives
    static constexpr int kGifts = 2;      // received lives, all taken at once
    static constexpr int kRequests = 3;   // friends' requests: answer the selected ones
    // What a list holds, and the two kinds of message.
    static constexpr int kFriendList = 0;
    static constexpr int kRequestMessage = 1;
    static constexpr int kGiftMessage = 2;

    static constexpr int kZOrder = 998;
    static constexpr int kTouchPriority = -128;
    static constexpr int kScrollTouchPriority = -129;
    static constexpr int kBoxTag = 100;
    static constexpr int kMarkTag = 100;  // a row's check box, and the check mark inside a box or on an item
    static constexpr float kRowStep = 87;
    static constexpr int kMaxLife = 5;

    // Added to parent at z-order 998; null (nothing added) without a parent, for a view other than the four above,
    // or when the set-up fails.
    static SocialLayer* create(engine::Node* parent, int mode, MessageLayer* indicator = nullptr);
    ~SocialLayer() override;

    void createBox();
    void createPanel(int listKind);
    // The entries of a list: friends (id, name and picture in msgId, name and figureUrl) or held messages.
    std::vector<SocialMsg> getMsgContent(int listKind);

    void checkFriend(engine::Object* row);
    void selectAll(engine::Object* sender);
    void sendRequest(engine::Object* sender);
    void giftRequest(engine::Object* sender);
    void readMsgRequest(engine::Object* sender);
    void readSocialMsgResponse(engine::Object* answer);
    void loadFriendsRequest();
    void loadFriendsResponse(engine::Object* answer);
    void showGifts(engine::Object* sender);
    void helpFriends(engine::Object* sender);
    void dismiss();
    void dismiss(engine::Object* sender);

    void startLoadResource();
    void checkResourceProgress(float dt);

    bool touchBegan(engine::Touch* touch) override { return true; }

    // 1 while a panel is open.
    static int status;

    int getMode() const { return m_mode; }
    const std::vector<int32_t>& getSelection() const { return m_selection; }
    const std::vector<engine::Ref<engine::MenuItem>>& getRows() const { return m_rows; }
    int32_t idOf(engine::MenuItem* row) const;
    engine::MenuItem* getSelectAllItem() const { return m_selectAllItem; }
    engine::Sprite* getBox() const { return m_box; }
    engine::Node* getListContent() const { return m_listContent; }
    const PictureDownload& pictures() const { return m_pictures; }

private:
    SocialLayer() = default;
    bool init(int mode, MessageLayer* indicator);
    using engine::Layer::init;

    // The list area: the lower-left part of the box the rows scroll in.
    engine::Size listAreaSize() const;
    void addNoticeBar(float y);
    void addRow(const SocialMsg& entry, float y);
    void addSelectAll();
    void addSideButton();
    void addBottomRow();
    static void mark(engine::Node* node);
    static void unmark(engine::Node* node);
    void unselectAll();
    void closeWait();
    // Friend ids for a request: the selection as the wire carries it.
    std::vector<int64_t> selectedIds() const;

    int m_mode = kSendLives;
    engine::Ref<MessageLayer> m_indicator;
    engine::Sprite* m_box = nullptr;
    engine::ScrollView* m_listView = nullptr;
    engine::Node* m_listContent = nullptr;
    std::vector<engine::Ref<engine::MenuItem>> m_rows;
    std::map<engine::MenuItem*, int32_t> m_rowIds;
    std::vector<int32_t> m_selection;
    bool m_allSelected = false;
    engine::MenuItem* m_selectAllItem = nullptr;  // a child of the box
    engine::Ref<engine::Array> m_friends;
    PictureDownload m_pictures{PictureLayout::kSocial};
    engine::Ref<MessageDlg> m_wait;
};
