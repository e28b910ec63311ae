// ParticleSystem: bursts and steady streams of small pictures (sparkles, unlock bits) that fly out from
// the object's world position, fall under gravity and shrink and fade over their life. Particles live in
// world space, so moving the object later leaves the flying ones behind. Owned by its object; bad
// settings (unknown shape, negative counts, counts beyond maxParticlesCap) log an error and fall back to safe
// values.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/picture.h"
#include "engine/scene/asset_codecs.h"

namespace engine {

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;   // plays when enabled; the burst leaves at the first update
    bool loop = false;         // repeats each duration (burst again, rate continues)
    float duration = 1;        // seconds of emission after play()
    int burstCount = 12;       // particles emitted at once by play()
    float rate = 0;            // particles per second while emitting
    float lifetime = 0.6f;     // seconds
    float lifetimeJitter = 0;  // +- seconds
    float speed = 200;         // units per second
    float speedJitter = 0;     // +- units per second
    float startSize = 16;      // units
    float endSize = 0;
    Color startColor = Color::white();
    Color endColor = Color::white().withAlpha(0);
    Vec2 gravity;              // units per second squared
    float spread = 360;        // degrees of the emission cone; 360 = all around
    float direction = 90;      // degrees, counter-clockwise from +x (90 = up)
    std::string shape = "circle";  // circle (soft), dot (hard circle), square, ring
    Picture picture;           // when set, drawn instead of the shape
    bool simulateUnscaled = false;
    int maxParticles = 500;    // clamped to maxParticlesCap (with one error line)
    static constexpr int maxParticlesCap = 10000;

    void play();
    // Ends emission; with clearParticles the live particles vanish too.
    void stop(bool clearParticles = false);
    // Removes the live particles; emission (if any) goes on.
    void clear();
    bool isAlive() const;
    bool isEmitting() const { return emitting_ || pendingPlay_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void draw(DrawContext& context) override;
    double quietFor() const override;

    template <class B> static void reflect(B& b) {
        b.field("playOnAwake", &ParticleSystem::playOnAwake)
            .field("loop", &ParticleSystem::loop)
            .field("duration", &ParticleSystem::duration)
            .field("burstCount", &ParticleSystem::burstCount)
            .field("rate", &ParticleSystem::rate)
            .field("lifetime", &ParticleSystem::lifetime)
            .field("lifetimeJitter", &ParticleSystem::lifetimeJitter)
            .field("speed", &ParticleSystem::speed)
            .field("speedJitter", &ParticleSystem::speedJitter)
            .field("startSize", &ParticleSystem::startSize)
            .field("endSize", &ParticleSystem::endSize)
            .field("startColor", &ParticleSystem::startColor)
            .field("endColor", &ParticleSystem::endColor)
            .field("gravity", &ParticleSystem::gravity)
            .field("spread", &ParticleSystem::spread)
            .field("direction", &ParticleSystem::direction)
            .field("shape", &ParticleSystem::shape)
            .field("picture", &ParticleSystem::picture)
            .field("simulateUnscaled", &ParticleSystem::simulateUnscaled)
            .field("maxParticles", &ParticleSystem::maxParticles)
            .operation("Play", &ParticleSystem::play)
            .operation("Stop", &ParticleSystem::stop)
            .operation("Clear", &ParticleSystem::clear);
    }

private:
    struct Particle {
        Vec2 position;  // world
        Vec2 velocity;
        float age = 0;
        float life = 0;
    };
    void emit(int count);
    int particleCap();
    void simulate(float dt);
    const Picture& shapePicture();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool pendingPlay_ = false;
    float elapsed_ = 0;     // seconds since play() in this cycle
    float rateCarry_ = 0;   // fraction of a particle owed by the rate
    bool capReported_ = false;
    std::string shapeBuilt_;
    Picture shapePicture_;
};

}  // namespace engine
