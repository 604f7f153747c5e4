/*
 * Emits, moves and draws particles set up from a property list or a ready-made configuration. Both
 * ways end in setConfig, which limits the particle count and may derive the emission rate. While
 * the node is entered, update adds particles through addParticle, ages and moves the living ones,
 * and can remove the finished system from its parent. Drawing turns the particle list into quads
 * sent in one call. Birth values are stored with per-second changes, so update needs only the
 * elapsed time.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SaxDelegate.h"
#include "engine/io/SaxParser.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {
// Multiplying by it turns degrees into radians, dividing turns radians into degrees.
constexpr float kDegrees = static_cast<float>(M_PI) / 180.0f;

// Reads the top-level dictionary of a property list: <key> followed by one <real>, <integer>, <string>, <true/>
// or <false/>. Nested dictionaries and arrays are skipped whole.
class PlistDictionaryReader : public SaxDelegate {
public:
    // Holds raw text; booleans become "1" or "0", so they can be read as numbers like the rest. A
    // repeated key keeps its last value.
    std::map<std::string, std::string> values;

    void startElement(const char* name, const char**) override {
        std::string element = name;
        if (element == "dict" || element == "array") {
            ++m_depth;
            // For a key "a" followed by a dictionary, "a" is dropped here; otherwise the next
            // plain value after the container would be stored under it.
            if (m_depth > 1) m_key.clear();  // the key named a nested container
            return;
        }
        // Depth 1 is inside the outermost container. Elements around it, and those in nested ones,
        // are ignored.
        if (m_depth != 1) return;
        m_text.clear();
        m_collecting = true;
        // These elements carry their value in the name, so they are stored at the start tag, and
        // the end tag finds nothing being collected.
        if (element == "true" || element == "false") {
            if (!m_key.empty()) values[m_key] = std::string(1, element == "true" ? '1' : '0');
            m_key.clear();
            m_collecting = false;
        }
    }
    void endElement(const char* name) override {
        std::string element = name;
        if (element == "dict" || element == "array") {
            --m_depth;
            return;
        }
        // Nested end tags must not store anything, since the text collected belongs to the outer
        // level.
        if (m_depth != 1 || !m_collecting) return;
        m_collecting = false;
        if (element == "key") {
            m_key = m_text;
        } else if (!m_key.empty()) {
            values[m_key] = m_text;
            m_key.clear();
        }
    }
    void textHandler(const char* text, int length) override {
        // A SAX parser may deliver one text in several pieces, so they are joined until the end
        // tag.
        if (m_collecting) m_text.append(text, static_cast<size_t>(length));
    }

private:
    int m_depth = 0;
    bool m_collecting = false;
    std::string m_key, m_text;
};

// One generator for every system: runs are repeatable, so headless screenshots are too.
std::minstd_rand& generator() {
    static std::minstd_rand engine(20121221u);
    return engine;
}

// A uniform number in [-1, 1].
float randomMinus1To1() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(generator());
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Every channel draws its own random number, so the hue varies as well as the brightness. A base
// of 0.9 with variance 0.2 can reach 1.1 and is cut to 1.
Color4F varied(const Color4F& base, const Color4F& var) {
    Color4F c;
    c.r = clamp01(base.r + var.r * randomMinus1To1());
    c.g = clamp01(base.g + var.g * randomMinus1To1());
    c.b = clamp01(base.b + var.b * randomMinus1To1());
    c.a = clamp01(base.a + var.a * randomMinus1To1());
    return c;
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const Config& config, Texture2D* texture) {
    return createAutoreleased<ParticleSystem>(config, texture);
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::init(const std::string& plistFile) {
    FileUtils& files = FileUtils::shared();
    // The resolved path is kept because a texture name in the file is looked up relative to it.
    std::string path = files.fullPathForFilename(plistFile);
    auto data = files.getFileData(path, "rb");
    if (!data) {
        log("ParticleSystem: cannot read %s", plistFile.c_str());
        return false;
    }
    PlistDictionaryReader reader;
    SaxParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&reader);
    if (!parser.parse(data->data(), data->size())) {
        log("ParticleSystem: %s is not a property list: %s", plistFile.c_str(), parser.errorText().c_str());
        return false;
    }
    return initWithDictionary(reader.values, path);
}

bool ParticleSystem::initWithDictionary(const std::map<std::string, std::string>& d, const std::string& plistPath) {
    // A missing or empty entry gives the fallback, but text that is not a number gives 0, as
    // strtof does.
    auto number = [&d](const char* key, float fallback = 0) {
        auto it = d.find(key);
        if (it == d.end() || it->second.empty()) return fallback;
        return std::strtof(it->second.c_str(), nullptr);
    };
    auto color = [&](const char* red, const char* green, const char* blue, const char* alpha) {
        return Color4F{number(red), number(green), number(blue), number(alpha)};
    };
    // Description files are outside input: a count or blend factor that does not fit its type falls back.
    auto count = [&](const char* key) {
        float value = number(key);
        // Written as a negation so that NaN also ends up as 0. Converting a negative or NaN float
        // to unsigned would be undefined; 250.7 becomes 250.
        if (!(value > 0)) return 0u;
        if (value > static_cast<float>(kMaxParticles)) {
            log("ParticleSystem: %s asks for %g particles, using %u", plistPath.c_str(), value, kMaxParticles);
            return kMaxParticles;
        }
        return static_cast<unsigned>(value);
    };
    auto blendFactor = [&](const char* key, uint32_t fallback) {
        float value = number(key, static_cast<float>(fallback));
        // NaN fails the comparison with its floor, and infinity fails the ranges. 770 is 0x302 and
        // passes; 5 or 770.5 falls back.
        bool known = value == std::floor(value) &&
                     (value == 0 || value == 1 || (value >= 0x300 && value <= 0x308) ||  // GL_SRC_COLOR..
                      (value >= 0x8001 && value <= 0x8004));                             // GL_CONSTANT_COLOR..
        if (known) return static_cast<uint32_t>(value);
        log("ParticleSystem: %s has no blend factor %g in %s, using %u", plistPath.c_str(), value, key, fallback);
        return fallback;
    };
    Config c;
    c.totalParticles = count("maxParticles");
    // A file without a duration describes an endless emitter, just as a missing end size further
    // down keeps the particles at their start size.
    c.duration = number("duration", kDurationInfinity);
    c.life = number("particleLifespan");
    c.lifeVar = number("particleLifespanVariance");
    c.emissionRate = number("emissionRate");
    c.angle = number("angle");
    c.angleVar = number("angleVariance");
    c.blend.src = blendFactor("blendFuncSource", BlendFunc::kOne);
    c.blend.dst = blendFactor("blendFuncDestination", BlendFunc::kOneMinusSrcAlpha);
    c.startColor = color("startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha");
    c.startColorVar =
        color("startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha");
    c.endColor = color("finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha");
    c.endColorVar = color("finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
                          "finishColorVarianceAlpha");
    c.startSize = number("startParticleSize");
    c.startSizeVar = number("startParticleSizeVariance");
    c.endSize = number("finishParticleSize", kSizeEqualToStart);
    c.endSizeVar = number("finishParticleSizeVariance");
    c.sourcePositionVar = Point(number("sourcePositionVariancex"), number("sourcePositionVariancey"));
    c.startSpin = number("rotationStart");
    c.startSpinVar = number("rotationStartVariance");
    c.endSpin = number("rotationEnd");
    c.endSpinVar = number("rotationEndVariance");
    // Any value other than 1, including a missing entry, selects gravity mode.
    c.mode = number("emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    c.gravity = Point(number("gravityx"), number("gravityy"));
    c.speed = number("speed");
    c.speedVar = number("speedVariance");
    c.radialAccel = number("radialAcceleration");
    c.radialAccelVar = number("radialAccelVariance");
    c.tangentialAccel = number("tangentialAcceleration");
    c.tangentialAccelVar = number("tangentialAccelVariance");
    c.rotationIsDir = number("rotationIsDir") != 0;
    // Particles start at the maximum radius and travel to the minimum, hence the crossed names.
    c.startRadius = number("maxRadius");
    c.startRadiusVar = number("maxRadiusVariance");
    c.endRadius = number("minRadius");
    c.endRadiusVar = number("minRadiusVariance");
    c.rotatePerSecond = number("rotatePerSecond");
    c.rotatePerSecondVar = number("rotatePerSecondVariance");

    Texture2D* texture = nullptr;
    auto name = d.find("textureFileName");
    if (name != d.end() && !name->second.empty()) {
        FileUtils& files = FileUtils::shared();
        // A file beside the property list wins; otherwise the bare name goes to the texture cache.
        // Without a texture, loading still continues.
        std::string beside = files.fullPathFromRelativeFile(name->second, plistPath);
        texture = TextureCache::shared()->addImage(files.isFileExist(beside) ? beside : name->second);
    }
    if (!texture && d.count("textureImageData")) {
        log("ParticleSystem: the texture embedded in %s is not used", plistPath.c_str());
    }
    if (!init(c, texture)) return false;
    // Editors save the emitter's place too; the caller usually moves it.
    setPosition(Point(number("sourcePositionx"), number("sourcePositiony")));
    return true;
}

bool ParticleSystem::init(const Config& config, Texture2D* texture) {
    setConfig(config);
    setTexture(texture);
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

void ParticleSystem::setConfig(const Config& config) {
    m_config = config;
    // A configuration built in code does not pass through the file checks, so the limit is applied
    // here too.
    m_config.totalParticles = std::min(m_config.totalParticles, kMaxParticles);
    // Derives the rate that keeps the system about full: 100 particles living 2 seconds need 50
    // per second. With no lifespan the division is skipped, and update emits nothing at a rate of
    // zero or less.
    if (m_config.emissionRate <= 0 && m_config.life > 0)
        m_config.emissionRate = m_config.totalParticles / m_config.life;
    // Room for the full count is taken now, so emission does not reallocate the list. Elapsed time
    // is left alone, so a running system carries on under the new settings.
    m_particles.reserve(m_config.totalParticles);
    if (m_particles.size() > m_config.totalParticles) m_particles.resize(m_config.totalParticles);
}

void ParticleSystem::setTexture(Texture2D* texture) {
    m_texture = texture;
}

// Ends emission only; living particles play out in update. resetSystem starts again from zero and
// drops them at once.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_config.duration;
    m_emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::onEnter() {
    // The base call comes first because scheduleUpdate starts paused while m_running is false.
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    // Particles are kept while the node is off stage and continue where they were once it enters
    // again.
    unscheduleUpdate();
    Node::onExit();
}

Point ParticleSystem::emitterWorldPosition() const {
    // Computed through the parents because update runs outside visit, where the stored world
    // transform can be out of date.
    return nodeToWorldTransform().apply(Point(0, 0));
}

// Does not check the limit; update does that before each call. All systems share one random
// generator, so adding, dropping or reordering a draw here changes every later particle.
void ParticleSystem::addParticle() {
    const Config& c = m_config;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * randomMinus1To1());
    p.pos = Point(c.sourcePositionVar.x * randomMinus1To1(), c.sourcePositionVar.y * randomMinus1To1());
    // Remembered in world coordinates so that draw can undo the emitter's later movement for free
    // particles.
    p.birthPlace = emitterWorldPosition();
    p.color = varied(c.startColor, c.startColorVar);
    Color4F end = varied(c.endColor, c.endColorVar);
    // Avoids dividing by zero. A particle born with no time left is removed in the same update, so
    // the rates it gets do not matter.
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    // Changes are per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F{(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                           (end.a - p.color.a) / life};
    p.size = std::max(0.0f, c.startSize + c.startSizeVar * randomMinus1To1());
    if (c.endSize != kSizeEqualToStart) {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = c.startSpin + c.startSpinVar * randomMinus1To1();
    float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) / life;

    float angle = (c.angle + c.angleVar * randomMinus1To1()) * kDegrees;
    if (c.mode == Mode::Gravity) {
        float speed = c.speed + c.speedVar * randomMinus1To1();
        // A velocity in units per second, with the angle counter-clockwise from the x axis: 90
        // degrees at speed 100 gives (0, 100).
        p.dir = Point(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
        // atan2 measures counter-clockwise while rotation is clockwise, hence the minus: a
        // particle flying straight up gets -90. The heading is taken at birth only; update then
        // adds deltaRotation to it.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegrees;
    } else {
        p.radius = c.startRadius + c.startRadiusVar * randomMinus1To1();
        float endRadius = c.endRadius + c.endRadiusVar * randomMinus1To1();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        // Holds radians per second despite its name, because update adds it to p.angle, which is
        // in radians.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * randomMinus1To1()) * kDegrees;
        // Replaces the position drawn from the source variance, so that spread has no effect in
        // radius mode. Angle 0 and radius 10 give (-10, 0).
        p.pos = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (m_active && m_config.emissionRate > 0) {
        // Seconds per particle. At 50 per second this is 0.02; a frame of 0.05 emits two and
        // carries 0.01 over, so the average rate does not depend on the frame rate.
        float rate = 1.0f / m_config.emissionRate;
        // Time does not build up while the system is full; otherwise a burst would follow as soon
        // as places came free.
        if (!isFull()) m_emitCounter += dt;
        while (!isFull() && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        if (m_config.duration != kDurationInfinity && m_config.duration < m_elapsed) stopSystem();
    } else if (m_active && m_config.duration != kDurationInfinity) {
        m_elapsed += dt;
        if (m_config.duration < m_elapsed) stopSystem();
    }

    // Particles born above take part at once, with the whole of dt. The index moves on only for
    // survivors, because a dead particle's place is filled by the last one, which still needs its
    // update.
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = m_particles.back();  // order does not matter: all particles share one texture and blend
            m_particles.pop_back();
            continue;
        }
        if (m_config.mode == Mode::Gravity) {
            Point radial;
            // A particle exactly on the emitter has no outward direction, and normalising a zero
            // vector would divide by zero.
            if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos.normalize();
            // The outward direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
            Point tangential(-radial.y, radial.x);
            Point accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_config.gravity;
            // Velocity changes before position, so the new speed already counts in this step: from
            // rest, -100 over 0.1 seconds gives a velocity of -10 and a move of -1.
            p.dir = p.dir + accel * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Waits until emission has ended and the last particle is gone, so the effect fades out in
    // full before the node leaves its parent.
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && getParent()) {
        unscheduleUpdate();
        retain();
        autorelease();  // lives to the end of the frame: the scheduler is still inside this call
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer* renderer) {
    if (!renderer || m_particles.empty()) return;
    const AffineTransform& t = getWorldTransform();
    // Where the emitter is now, in world space, for comparison with each particle's birthplace.
    Point here = t.apply(Point(0, 0));
    BlendFunc blend = m_config.blend;
    // Every texture holds premultiplied alpha; a straight-alpha blend would darken the edges twice.
    if (blend == BlendFunc::AlphaNonPremultiplied) blend = BlendFunc::AlphaPremultiplied;
    // With a source factor of one the blend does not multiply by alpha, so the colour must already
    // contain it.
    bool premultiply = blend.src == BlendFunc::kOne;
    float opacity = getOpacity() / 255.0f;

    m_quads.resize(m_particles.size());
    for (size_t i = 0; i < m_particles.size(); ++i) {
        const Particle& p = m_particles[i];
        Point center = t.apply(p.pos);
        // Takes back what the emitter has moved since birth: born at x 100 and now at 130, a
        // particle drawn at 135 goes back to 105. Only the movement is undone; the emitter's
        // current scale and rotation still apply.
        if (m_positionType == PositionType::Free) center = center - (here - p.birthPlace);
        float half = p.size / 2;
        float r = -p.rotation * kDegrees;  // spin is clockwise
        float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float x, float y) {
            Point local(x * cr - y * sr, x * sr + y * cr);  // spun in the system's space, then mapped to world
            // Uses only the scale and rotation part of the matrix, since center already includes
            // its translation.
            return center + Point(t.a * local.x + t.c * local.y, t.b * local.x + t.d * local.y);
        };
        // Node opacity scales alpha, and through k the colour too when premultiplied. Full red at
        // alpha 0.5 and full opacity gives 127 for both red and alpha. Clamping is needed because
        // update lets colours drift outside 0 to 1, which would not fit a byte.
        float a = clamp01(p.color.a) * opacity;
        float k = premultiply ? a : 1;
        Color4B col{static_cast<uint8_t>(clamp01(p.color.r) * k * 255),
                    static_cast<uint8_t>(clamp01(p.color.g) * k * 255),
                    static_cast<uint8_t>(clamp01(p.color.b) * k * 255), static_cast<uint8_t>(a * 255)};
        Quad& q = m_quads[i];
        Point bl = corner(-half, -half), br = corner(half, -half), tl = corner(-half, half), tr = corner(half, half);
        // Texture v runs downward, so the bottom corners take 1 and the top corners 0.
        q.bl = Vertex{bl.x, bl.y, col, 0, 1};
        q.br = Vertex{br.x, br.y, col, 1, 1};
        q.tl = Vertex{tl.x, tl.y, col, 0, 0};
        q.tr = Vertex{tr.x, tr.y, col, 1, 0};
    }
    renderer->drawQuads(m_quads.data(), m_quads.size(), m_texture.get(), blend);
}

}  // namespace engine
