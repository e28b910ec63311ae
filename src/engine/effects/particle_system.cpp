/*
 * Emits particles from the object's position, ages them and draws them as tinted pictures.
 * Enabling only marks a pending play; the next update turns it into a burst, moves the live
 * particles, then emits what the rate owes for that frame. Bursts and rate share one emit path,
 * which enforces the particle cap. Drawing derives size and colour from age alone and changes no
 * particle.
 */
#include "engine/effects/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/draw_pass.h"

namespace engine {

namespace {
float jitter(float amount) { return amount > 0 ? Random::range(-amount, amount) : 0.0f; }
}  // namespace

// Restarts the emission clock and the rate carry but leaves particles already in flight. A pending
// play is cleared first, so calling this by hand before the first update does not burst twice.
void ParticleSystem::play() {
    pendingPlay_ = false;
    emitting_ = true;
    elapsed_ = 0;
    rateCarry_ = 0;
    emit(burstCount);
    // Without a duration there is no emission window, so a one-shot system is finished after its
    // burst.
    if (!loop && duration <= 0) emitting_ = false;
}

void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    pendingPlay_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::clear() { particles_.clear(); }

bool ParticleSystem::isAlive() const { return emitting_ || pendingPlay_ || !particles_.empty(); }

// The burst waits for the first update so that fields and a position set right after creation apply.
void ParticleSystem::onEnable() {
    if (playOnAwake) pendingPlay_ = true;
}

// Clears the pending play as well, so a system disabled before its first update emits nothing.
void ParticleSystem::onDisable() { stop(true); }

// The flag limits the error to one per component, since this runs on every emit and on updates
// with a rate.
int ParticleSystem::particleCap() {
    if (maxParticles > maxParticlesCap && !capReported_) {
        capReported_ = true;
        Log::error("ParticleSystem: maxParticles " + std::to_string(maxParticles) + " on " + gameObject().path() +
                   " is beyond the cap; using " + std::to_string(maxParticlesCap));
    }
    return std::clamp(maxParticles, 0, maxParticlesCap);
}

void ParticleSystem::emit(int count) {
    if (count < 0) {
        Log::error("ParticleSystem: negative particle count " + std::to_string(count) + " on " + gameObject().path());
        return;
    }
    const int cap = particleCap();
    // Negative when maxParticles was lowered below the live count; nothing is emitted then, and
    // the surplus dies of age. Particles that do not fit are dropped, not postponed.
    const int room = cap - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    // Reserves at most 4096 up front; a larger cap lets the vector grow on demand.
    if (particles_.capacity() < static_cast<size_t>(cap)) particles_.reserve(static_cast<size_t>(std::min(cap, 4096)));

    const Vec2 origin = gameObject().worldPosition().xy();
    const float halfSpread = std::clamp(spread, 0.0f, 360.0f) / 2;
    for (int i = 0; i < count; ++i) {
        float angle = (direction + (halfSpread > 0 ? Random::range(-halfSpread, halfSpread) : 0.0f)) * degToRad;
        float v = std::max(0.0f, speed + jitter(speedJitter));
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        p.life = std::max(0.0f, lifetime + jitter(lifetimeJitter));
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        // Velocity changes before position, so a particle already moves with this frame's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

// Zero asks for a frame right away while anything is pending, emitting or flying; infinity means
// no frame is needed.
double ParticleSystem::quietFor() const {
    return isEmitting() || !particles_.empty() ? 0 : std::numeric_limits<double>::infinity();
}

void ParticleSystem::update() {
    if (pendingPlay_) play();
    const float dt = simulateUnscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Runs before the rate emission, so rate particles are first drawn at the origin with age
    // zero, while a burst from the pending play above has already moved one step.
    simulate(dt);
    if (!emitting_ || dt <= 0) return;

    elapsed_ += dt;
    // Rate particles owed for the part of this frame that lies inside the emission window.
    float window = dt;
    // With duration 1, a 0.1 second step that reaches 1.05 leaves a window of 0.05, so a rate of
    // 100 owes 5 particles instead of 10.
    if (!loop && elapsed_ > duration) window = std::max(0.0f, dt - (elapsed_ - duration));
    if (rate > 0 && std::isfinite(rate)) {
        // Never more than the cap is owed, so the float always fits the int it becomes.
        const float cap = static_cast<float>(particleCap());
        rateCarry_ = std::min(rateCarry_ + rate * window, cap);
        // Written as a negation so that NaN also resets to zero before the cast.
        if (!(rateCarry_ >= 0)) rateCarry_ = 0;
        const int owed = static_cast<int>(rateCarry_);
        // The fraction carries over: 2.5 owed emits 2 now and keeps 0.5 for the next update.
        rateCarry_ -= static_cast<float>(owed);
        emit(owed);
    }
    if (elapsed_ >= duration) {
        if (loop && duration > 0) {
            // Keeps the overshoot so cycles stay in step. A step across several cycles still gives
            // one burst: 2.5 with duration 1 becomes 0.5.
            elapsed_ = std::fmod(elapsed_, duration);
            emit(burstCount);
        } else if (!loop) {
            emitting_ = false;
        }
    }
}

const Picture& ParticleSystem::shapePicture() {
    // Rebuilt only when the shape name changes, so an unknown name is not logged again on each
    // draw.
    if (shapePicture_.empty() || shapeBuilt_ != shape) {
        shapeBuilt_ = shape;
        if (shape == "circle") shapePicture_ = Picture::shape(ShapeKind::Circle, 0, 0, 0.35f, "particle");
        else if (shape == "dot") shapePicture_ = Picture::shape(ShapeKind::Circle, 0, 0, 0, "particle-dot");
        else if (shape == "square") shapePicture_ = Picture::shape(ShapeKind::Rect, 0, 0, 0, "particle-square");
        else if (shape == "ring") shapePicture_ = Picture::shape(ShapeKind::Ring, 0, 0.2f, 0, "particle-ring");
        else {
            Log::error("ParticleSystem: unknown shape \"" + shape + "\" on " + gameObject().path() +
                       "; using circle");
            shapePicture_ = Picture::shape(ShapeKind::Circle, 0, 0, 0.35f, "particle");
        }
    }
    return shapePicture_;
}

void ParticleSystem::draw(DrawContext& context) {
    if (particles_.empty() || context.alpha <= 0) return;
    const Picture& pic = picture ? picture : shapePicture();
    const float ppu = context.view.pixelsPerUnit;
    PictureDraw d;
    for (const Particle& p : particles_) {
        // A particle with zero life counts as finished, which avoids dividing by zero.
        float t = p.life > 0 ? clamp01(p.age / p.life) : 1.0f;
        float size = std::max(0.0f, lerp(startSize, endSize, t)) * ppu;
        d.center = context.view.toPixels(p.position);
        d.size = {size, size};
        Color c = Color::lerp(startColor, endColor, t);
        d.tint = c.withAlpha(c.a * context.alpha);
        context.renderer.drawPicture(pic, d);
    }
}

}  // namespace engine
