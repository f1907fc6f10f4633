/*
 * Reads a particle definition into the emitter's settings, then on each update emits particles,
 * ages and moves them, and drops the dead ones. addParticle draws every start and end value as a
 * base plus or minus its variance and stores per-second deltas, so update only adds delta times
 * dt. In gravity mode a particle integrates a velocity from gravity and radial and tangential
 * pulls; in radius mode it circles the emitter's origin on a changing radius. drawnPosition shifts
 * particles by how far the emitter has moved since their birth unless they are grouped, and draw
 * sends one rotated, tinted quad per particle. Until initWithDictionary runs, the capacity and
 * emission rate are 0, so nothing is emitted.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

#include "engine/DrawContext.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/Random.h"

namespace boutique {

namespace {

// The graphics library's blend factor that makes the blend additive.
constexpr std::int64_t kBlendOne = 1;

// -1 to 1 from the shared stream.
float randomMinus1To1() {
    // The stream's value over kRandomMax gives 0 to 1, which is then stretched to -1 to 1; half of
    // kRandomMax gives 0.
    return float(Random::random()) / float(Random::kRandomMax) * 2.0f - 1.0f;
}

// A value of the definition drawn within its variance on either side.
float varied(float base, float variance) {
    // For example, base 10 and variance 2 give 8 to 12; a negative variance spans the same range.
    return base + variance * randomMinus1To1();
}

float particleRadians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// A number of the file; anything that is not a finite number reads 0, and one beyond a
// float's range the largest float of its sign.
float number(const Value& d, std::string_view key) {
    // A missing key reads the default 0.
    const double v = d.getDouble(key, 0);
    if (!std::isfinite(v)) return 0.0f;
    constexpr double kMax = std::numeric_limits<float>::max();
    // The clamp comes before the cast, because converting a double outside float's range to float
    // is undefined behaviour.
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

ParticleSystem::Color4F colorOf(const Value& d, const std::string& prefix) {
    return {number(d, prefix + "Red"), number(d, prefix + "Green"), number(d, prefix + "Blue"),
            number(d, prefix + "Alpha")};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

ParticleSystem::ParticleSystem(std::size_t totalParticles)
    : totalParticles_(std::min(totalParticles, kMaxParticles)) {
    particles_.reserve(totalParticles_);
    scheduleUpdate();
}

std::shared_ptr<ParticleSystem> ParticleSystem::particleWithFile(const std::string& plist) {
    std::string path = FileUtils::fullPathFromRelativePath(plist);
    std::string error;
    // An empty full path skips the read and is reported like an unreadable file.
    auto dictionary = path.empty() ? std::nullopt : PropertyList::readFile(path, &error);
    if (!dictionary || !dictionary->isDictionary()) {
        log("Particles: cannot read \"" + plist + "\"");
        return nullptr;
    }
    auto system = std::make_shared<ParticleSystem>();
    if (!system->initWithDictionary(*dictionary,
                                    std::filesystem::path(plist).parent_path().string())) {
        return nullptr;
    }
    return system;
}

bool ParticleSystem::initWithDictionary(const Value& d, const std::string& directory) {
    // Compared before it is converted: 1e300 particles are the most the system holds.
    const double maxParticles = d.getDouble("maxParticles", 0);
    // Written as a negated comparison so that NaN, which compares false, is also rejected; a
    // fraction such as 2.7 is truncated to 2 below.
    if (!(maxParticles >= 1)) {
        log("Particles: a definition without particles");
        return false;
    }
    totalParticles_ =
        maxParticles >= double(kMaxParticles) ? kMaxParticles : std::size_t(maxParticles);
    particles_.clear();
    particles_.reserve(totalParticles_);

    angle_ = number(d, "angle");
    angleVar_ = number(d, "angleVariance");
    duration_ = number(d, "duration");
    // Any other destination factor gives normal blending.
    blend_ =
        d.getInt("blendFuncDestination", 0) == kBlendOne ? BlendMode::Additive : BlendMode::Normal;
    startColor_ = colorOf(d, "startColor");
    startColorVar_ = colorOf(d, "startColorVariance");
    endColor_ = colorOf(d, "finishColor");
    endColorVar_ = colorOf(d, "finishColorVariance");
    startSize_ = number(d, "startParticleSize");
    startSizeVar_ = number(d, "startParticleSizeVariance");
    endSize_ = number(d, "finishParticleSize");
    endSizeVar_ = number(d, "finishParticleSizeVariance");
    // The file's source position becomes the node's position, so particles spawn around the node's
    // origin.
    sourcePosition_ = Point();
    setPosition(Point(number(d, "sourcePositionx"), number(d, "sourcePositiony")));
    posVar_ = Point(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    startSpin_ = number(d, "rotationStart");
    startSpinVar_ = number(d, "rotationStartVariance");
    endSpin_ = number(d, "rotationEnd");
    endSpinVar_ = number(d, "rotationEndVariance");
    // Every emitterType other than 1 means gravity.
    emitterMode_ = d.getInt("emitterType", 0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    // Values out of range map to the nearest end, so 7 gives Grouped and -3 gives Free.
    positionType_ = PositionType(std::clamp<std::int64_t>(d.getInt("positionType", 0), 0, 2));
    gravity_ = Point(number(d, "gravityx"), number(d, "gravityy"));
    speed_ = number(d, "speed");
    speedVar_ = number(d, "speedVariance");
    radialAccel_ = number(d, "radialAcceleration");
    radialAccelVar_ = number(d, "radialAccelVariance");
    tangentialAccel_ = number(d, "tangentialAcceleration");
    tangentialAccelVar_ = number(d, "tangentialAccelVariance");
    // The file's maximum radius is where a particle starts and its minimum is where it ends; no
    // variance is read for the end radius.
    startRadius_ = number(d, "maxRadius");
    startRadiusVar_ = number(d, "maxRadiusVariance");
    endRadius_ = number(d, "minRadius");
    endRadiusVar_ = 0;
    rotatePerSecond_ = number(d, "rotatePerSecond");
    rotatePerSecondVar_ = number(d, "rotatePerSecondVariance");
    life_ = number(d, "particleLifespan");
    lifeVar_ = number(d, "particleLifespanVariance");
    // For example, 100 particles with a 2 s lifespan give 50 per second, which keeps the pool
    // about full; a lifespan of zero or less turns emission off.
    emissionRate_ = life_ > 0 ? float(totalParticles_) / life_ : 0;

    std::string textureName = d.getString("textureFileName");
    if (!textureName.empty()) {
        // The picture lies beside the definition, unless the name says otherwise.
        std::string beside = directory.empty()
                                 ? textureName
                                 : (std::filesystem::path(directory) / textureName).string();
        texture_ = TextureCache::get().addImage(beside);
        // Falls back to the bare name when the path beside the definition finds nothing.
        if (!texture_ && beside != textureName)
            texture_ = TextureCache::get().addImage(textureName);
    }
    if (!texture_) {
        log("Particles: no picture \"" + textureName + "\"; the particles stay invisible");
    }
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    return true;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    // Setting elapsed_ to duration_ marks the run as over; live particles keep dying out, and
    // update may then remove the node.
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// Drops every live particle and restarts the duration clock.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    particles_.clear();
}

Point ParticleSystem::currentPosition() const {
    // Free gives the node's origin in world space, Relative its position in its parent, and
    // Grouped the zero point.
    if (positionType_ == PositionType::Free) return convertToWorldSpace(Point());
    if (positionType_ == PositionType::Relative) return getPosition();
    return Point();
}

void ParticleSystem::addParticle() {
    if (isFull()) return;
    Particle p;
    p.timeToLive = std::max(0.0f, varied(life_, lifeVar_));
    // A lifespan of zero or less is never stored, so the divisions by timeToLive below never
    // divide by zero.
    if (p.timeToLive <= 0) return;
    p.pos = Point(varied(sourcePosition_.x, posVar_.x), varied(sourcePosition_.y, posVar_.y));
    auto pick = [](float base, float var) { return clamp01(varied(base, var)); };
    Color4F start{pick(startColor_.r, startColorVar_.r), pick(startColor_.g, startColorVar_.g),
                  pick(startColor_.b, startColorVar_.b), pick(startColor_.a, startColorVar_.a)};
    Color4F end{pick(endColor_.r, endColorVar_.r), pick(endColor_.g, endColorVar_.g),
                pick(endColor_.b, endColorVar_.b), pick(endColor_.a, endColorVar_.a)};
    p.color = start;
    // Each delta is per second, so the colour reaches its end value as the life runs out; alpha
    // going from 1 to 0 over 2 s gives -0.5 per second.
    p.deltaColor = {(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                    (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive};
    float startSize = std::max(0.0f, varied(startSize_, startSizeVar_));
    p.size = startSize;
    // With kSameAsStart, deltaSize stays 0 and the size holds.
    if (endSize_ != kSameAsStart) {
        float endSize = std::max(0.0f, varied(endSize_, endSizeVar_));
        p.deltaSize = (endSize - startSize) / p.timeToLive;
    }
    float startSpin = varied(startSpin_, startSpinVar_);
    float endSpin = varied(endSpin_, endSpinVar_);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.timeToLive;
    p.startPos = currentPosition();
    float a = particleRadians(varied(angle_, angleVar_));
    if (emitterMode_ == EmitterMode::Gravity) {
        float s = varied(speed_, speedVar_);
        // The velocity points along the angle and is scaled by the speed; 90 degrees at speed 10
        // gives about (0, 10).
        p.dir = Point(std::cos(a), std::sin(a)) * s;
        p.radialAccel = varied(radialAccel_, radialAccelVar_);
        p.tangentialAccel = varied(tangentialAccel_, tangentialAccelVar_);
    } else {
        float startRadius = varied(startRadius_, startRadiusVar_);
        float endRadius = varied(endRadius_, endRadiusVar_);
        p.radius = startRadius;
        // The test is on the base endRadius_, not the varied one.
        p.deltaRadius = endRadius_ == kSameAsStart ? 0 : (endRadius - startRadius) / p.timeToLive;
        p.angle = a;
        // Despite the field's name, the rate is stored in radians per second.
        p.degreesPerSecond = particleRadians(varied(rotatePerSecond_, rotatePerSecondVar_));
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        // The number of seconds between births.
        float rate = 1.0f / emissionRate_;
        // The counter grows only while there is room, so a full system does not save up a burst.
        if (!isFull()) emitCounter_ += dt;
        // At 50 per second (0.02 s) and a dt of 0.05, two particles are born and 0.01 carries
        // over.
        while (!isFull() && emitCounter_ > rate) {
            std::size_t before = particles_.size();
            addParticle();
            emitCounter_ -= rate;
            // Stops this frame's emission when addParticle added nothing.
            if (particles_.size() == before) break;  // a particle born dead
        }
        elapsed_ += dt;
        // The system stops once elapsed_ passes a finite duration.
        if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
    }
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Swap-and-pop removal reorders the particles; i does not advance, so the particle
            // moved into slot i is still updated in this pass.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (emitterMode_ == EmitterMode::Gravity) {
            Point radial;
            // The radial unit vector points away from the emitter's origin; at the origin it stays
            // zero, which avoids a division by zero.
            if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos / p.pos.length();
            // The radial direction turned a quarter turn counter-clockwise.
            Point tangential(-radial.y, radial.x);
            Point accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is the polar point negated.
            p.pos = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Colours may drift outside 0 to 1 here; draw clamps them. The size is kept at zero or
        // above.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // The node removes itself only after stopping, once its last particle has died, and only when
    // it has a parent.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        removeFromParent(true);
    }
}

Point ParticleSystem::drawnPosition(const Particle& p) const {
    if (positionType_ == PositionType::Grouped) return p.pos;
    // Particles keep their place where they were born while the emitter moves on.
    return p.pos - (currentPosition() - p.startPos);
}

std::vector<Point> ParticleSystem::particlePositions() const {
    std::vector<Point> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(drawnPosition(p));
    return out;
}

void ParticleSystem::draw(DrawContext& context) {
    if (!texture_ || particles_.empty()) return;
    // The quad's lower-y corners take v = 1 and its upper ones v = 0.
    const Point uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (const Particle& p : particles_) {
        Point at = drawnPosition(p);
        float half = p.size / 2;
        Point corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        if (p.rotation != 0) {
            // The rotation is clockwise in degrees, as a node's.
            float r = -particleRadians(p.rotation);
            float c = std::cos(r);
            float s = std::sin(r);
            for (Point& k : corners) k = Point(k.x * c - k.y * s, k.x * s + k.y * c);
        }
        for (Point& k : corners) k += at;
        // Clamped, then scaled and rounded: 0.5 becomes 128.
        auto byte = [](float v) { return std::uint8_t(std::lround(clamp01(v) * 255)); };
        Color4B color{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a)};
        const Color4B colors[4] = {color, color, color, color};
        // One quad per particle, with the same colour at all four corners.
        context.drawQuad(texture_.get(), corners, uvs, colors, blend_);
    }
}

}  // namespace boutique
