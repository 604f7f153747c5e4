#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A particle emitter described the way particle editors write their .plist files: a dictionary of emission,
// colour, size, spin and motion values, each with a variance, in one of two motion modes. Gravity mode moves
// particles by their speed under gravity, radial and tangential acceleration; radius mode turns them around the
// emitter while their radius moves from a start to an end value. A system with a finite duration stops emitting
// when it runs out and, when set to, removes itself once its last particle has died.
class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1;
    static constexpr float kSizeEqualToStart = -1;  // an end size of -1 keeps the start size
    // More particles than a phone draws at frame rate; a description asking for more gets this many (and a log
    // line naming its file).
    static constexpr unsigned kMaxParticles = 10000;

    enum class Mode { Gravity = 0, Radius = 1 };
    // Free: particles stay where they were born when the emitter moves. Grouped: they move with it.
    enum class PositionType { Free, Grouped };

    struct Config {
        unsigned totalParticles = 0;
        float duration = kDurationInfinity;
        float emissionRate = 0;  // per second; 0: totalParticles / life
        float life = 0, lifeVar = 0;
        float angle = 0, angleVar = 0;  // degrees, 0 points right, counter-clockwise
        Point sourcePositionVar;
        Color4F startColor, endColor;
        Color4F startColorVar{0, 0, 0, 0}, endColorVar{0, 0, 0, 0};
        float startSize = 0, startSizeVar = 0, endSize = kSizeEqualToStart, endSizeVar = 0;
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise
        Mode mode = Mode::Gravity;
        // gravity mode
        Point gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        bool rotationIsDir = false;
        // radius mode
        float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees
        BlendFunc blend = BlendFunc::AlphaPremultiplied;
    };

    // The description file is read through FileUtils; its texture is looked for beside it, then by name.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const Config& config, Texture2D* texture = nullptr);
    ~ParticleSystem() override;
    bool init(const std::string& plistFile);
    bool init(const Config& config, Texture2D* texture);
    // The .plist's top-level dictionary as key -> text; directory is where relative texture names are looked for.
    bool initWithDictionary(const std::map<std::string, std::string>& dictionary, const std::string& plistPath);

    const Config& getConfig() const { return m_config; }
    // The particle count is held to kMaxParticles.
    void setConfig(const Config& config);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { m_config.blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_config.blend; }
    void setDuration(float duration) { m_config.duration = duration; }
    float getDuration() const { return m_config.duration; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }
    void setAutoRemoveOnFinish(bool remove) { m_autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    // Stops emitting; the living particles run out their lives.
    void stopSystem();
    // Kills every particle and starts emitting again from time 0.
    void resetSystem();
    bool isActive() const { return m_active; }
    bool isFull() const { return m_particles.size() >= m_config.totalParticles; }
    unsigned getParticleCount() const { return static_cast<unsigned>(m_particles.size()); }
    float getElapsed() const { return m_elapsed; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer) override;
    bool drawsInsideBox() const override { return false; }  // it draws where it has been

private:
    struct Particle {
        Point pos, birthPlace;  // pos in the system's space; birthPlace: the emitter in world space at birth
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Point dir;  // gravity mode
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode (angle in radians)
    };

    void addParticle();
    Point emitterWorldPosition() const;

    Config m_config;
    Ref<Texture2D> m_texture;
    std::vector<Particle> m_particles;
    std::vector<Quad> m_quads;
    PositionType m_positionType = PositionType::Free;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    float m_elapsed = 0;
    float m_emitCounter = 0;
};

}  // namespace engine
