#pragma once
#include <vector>

#include "engine/scene/Layer.h"
#include "protocol/WireRecords.h"

namespace engine {
class Label;
class MenuItemImage;
class Node;
class Object;
class Sprite;
}  // namespace engine

// The message indicator a screen carries: it fetches the player's social messages once, shows their number on a
// badge over the message button, and opens the social panel in the view the messages call for when the button is
// pressed.
class MessageLayer : public engine::Layer {
public:
    static constexpr int kTag = 2000;
    static constexpr int kMenuTag = 100;
    static constexpr int kBadgeTag = 120;
    static constexpr float kBadgeLabelSize = 24;

    // Added to parent with tag 2000; null when the layer cannot be set up.
    static MessageLayer* create(engine::Node* parent);
    bool init() override;
    using engine::Layer::init;
    ~MessageLayer() override;

    void openMsgBox(engine::Object* sender);
    // Some held message is a life a friend has sent.
    static bool receivedHearts();
    // Brings the badge in line with the held messages after a read.
    void resetCount();
    void sendRequest();
    void loadSocialMsgResponse(engine::Object* answer);
    void doResponse(float dt);

    // The badge widens for two digits and more.
    static float badgeScaleFor(size_t count);

    engine::MenuItemImage* getMessageButton() const { return m_button; }
    engine::Label* getCountLabel() const { return m_count; }

    // The player's current messages, as the last message or read answer gave them.
    static std::vector<SocialMsg> socialMsgs;
    // Replaces the held messages with copies of an answer's.
    template <class Messages>
    static void holdMessages(const Messages& messages) {
        socialMsgs.clear();
        for (const SocialMsg* message : messages)
            if (message) socialMsgs.push_back(*message);
    }

private:
    void showBadge(size_t count);
    // Scales the badge across and keeps the count's digits in shape at its centre.
    void fitBadge(engine::Sprite* badge, size_t count);

    engine::MenuItemImage* m_button = nullptr;
    engine::Label* m_count = nullptr;
    bool m_messagesArrived = false;
};
