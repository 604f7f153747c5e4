#pragma once
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Sprite.h"

// The character sprite: a body picture with an eye picture that closes now and then (every 6 to 12 seconds,
// fixed per sprite), playing one of two idle effects each time, and that can pulse, blink and shake.
class OOSprite : public engine::Sprite {
public:
    static constexpr int kIdleEffectTag = 223;
    static constexpr int kShakeTag = 224;
    static constexpr int kBlinkTag = 1024;

    // eyeImage may be null: no eye.
    static OOSprite* create(const std::string& bodyImage, const char* eyeImage = nullptr);
    OOSprite();
    bool init(const std::string& bodyImage, const char* eyeImage);
    using engine::Sprite::init;

    void setEye(const std::string& image);
    // Starts the sprite over with another body and eye (null: none): children, actions, ids and shaking go.
    void setDisplayFrame(const std::string& bodyImage, const char* eyeImage = nullptr);
    using engine::Sprite::setDisplayFrame;
    // The idle effects; used only when there are exactly two.
    void setFrameIds(const std::vector<int>& ids) { m_frameIds = ids; }
    const std::vector<int>& getFrameIds() const { return m_frameIds; }
    void click(bool pressed);
    void blink(bool on);
    // image may be null or empty: only the idle effect stops.
    void shake(const char* image);
    void stopShake();
    bool isShaking() const { return m_shaking; }

    float getEyeInterval() const { return m_eyeInterval; }
    engine::Sprite* getEye() const { return m_eye.get(); }
    // The idle step: closes the eye for 0.2 s and plays an idle effect.
    void changeEye(float dt);

private:
    void addEye();

    std::string m_eyePicture;  // empty: none
    engine::Ref<engine::Sprite> m_eye;
    std::vector<int> m_frameIds;
    bool m_shaking = false;
    float m_eyeInterval;
};
