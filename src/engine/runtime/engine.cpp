/*
 * Owns one instance of each subsystem, publishes them through Installed<T> and drives them in a
 * fixed order once per frame. The constructor starts from headless implementations, which the
 * setters can swap later, and remembers what was installed before so the destructor can put it
 * back. step() advances the shared TimeState first, since the rest of the frame reads its clocks,
 * and ends with destruction and scene work. quietFor() reads the state a finished step() leaves
 * and takes the soonest demand for another frame.
 */
#include "engine/runtime/engine.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "engine/audio/audio.h"
#include "engine/core/installed.h"
#include "engine/core/log.h"
#include "engine/core/viewport.h"
#include "engine/input/input.h"
#include "engine/input/input_interceptor.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/trigger_world.h"
#include "engine/render/renderer.h"
#include "engine/runtime/draw_scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "engine/ui/focus.h"
#include "engine/ui/pointer_dispatch.h"
#include "engine/ui/rect_anchor.h"

namespace engine {
namespace {
Engine*& currentEngine() {
    static Engine* e = nullptr;
    return e;
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), world_(config_.assetsDir, config_.soundDir) {
    previous_.engine = currentEngine();
    currentEngine() = this;
    Time::state() = TimeState{};
    Focus::reset();
    input_ = std::make_unique<Input>();
    physics_ = std::make_unique<Physics2D>();
    triggers_ = std::make_unique<TriggerWorld>();
    audio_ = makeHeadlessAudio();
    services_ = makeHeadlessServices("com.pairo.game");
    renderer_ = makeHeadlessRenderer({1920, 1080});
    previous_.input = Installed<Input>::set(input_.get());
    previous_.physics = Installed<Physics2D>::set(physics_.get());
    previous_.triggers = Installed<TriggerWorld>::set(triggers_.get());
    previous_.audio = Installed<AudioSystem>::set(audio_.get());
    previous_.services = Installed<Services>::set(services_.get());
    // This pointer refers to an object reached through services_, so setServices must install it
    // again along with the services.
    previous_.interceptor = Installed<InputInterceptor>::set(&services_->cards());
    previous_.renderer = Installed<Renderer>::set(renderer_.get());
    scenes_ = std::make_unique<SceneManager>(world_);
    previous_.scenes = Installed<SceneManager>::set(scenes_.get());
}

Engine::~Engine() {
    // The scene goes first, while every subsystem its hooks may reach is still installed.
    world_.clearScene();
    world_.tasks().clear();
    // Members are destroyed after this body ends, so by then no installed pointer still names one
    // of them. Nested engines must go in reverse order of creation, or a restored pointer would
    // name an engine already gone.
    Installed<SceneManager>::set(previous_.scenes);
    Installed<Renderer>::set(previous_.renderer);
    Installed<InputInterceptor>::set(previous_.interceptor);
    Installed<Services>::set(previous_.services);
    Installed<AudioSystem>::set(previous_.audio);
    Installed<TriggerWorld>::set(previous_.triggers);
    Installed<Physics2D>::set(previous_.physics);
    Installed<Input>::set(previous_.input);
    currentEngine() = previous_.engine;
}

Engine& Engine::current() {
    assert(currentEngine() && "no engine");
    return *currentEngine();
}

bool Engine::exists() { return currentEngine() != nullptr; }

void Engine::setRenderer(std::unique_ptr<Renderer> renderer) {
    // Null is ignored here and in the other two setters, so the accessors can dereference without
    // a check.
    if (!renderer) return;
    renderer_ = std::move(renderer);
    Installed<Renderer>::set(renderer_.get());
}
void Engine::setAudio(std::unique_ptr<AudioSystem> audio) {
    if (!audio) return;
    audio_ = std::move(audio);
    Installed<AudioSystem>::set(audio_.get());
}
void Engine::setServices(std::unique_ptr<Services> services) {
    if (!services) return;
    services_ = std::move(services);
    Installed<Services>::set(services_.get());
    Installed<InputInterceptor>::set(&services_->cards());
}

void Engine::step(double dt) {
    TimeState& t = Time::state();
    // A negative step counts as zero, so unscaledTime cannot run backwards.
    if (dt < 0) dt = 0;
    t.unscaledDeltaTime = static_cast<float>(dt);
    t.deltaTime = static_cast<float>(dt * t.timeScale);
    t.unscaledTime += dt;
    // With dt 0.02 and timeScale 0.5, unscaledTime grows by 0.02 and scaledTime by 0.01.
    t.scaledTime += dt * t.timeScale;
    // Headless runs take real time from the summed steps, so the same steps give the same clock
    // however fast they run.
    if (config_.headless) t.realTime = t.unscaledTime;
    ++t.frameCount;

    // A resize is laid out before taps and scripts see the frame.
    const Viewport view = renderer_->viewport();
    input_->beginFrame(input_->takeInjected(), view);
    RectAnchor::layoutAll(view);
    dispatchPointer();

    world_.runStartsAndUpdates();
    Focus::step();
    world_.tasks().resumeWaiting(t.scaledTime, t.frameCount);
    triggers_->step();
    world_.runLateUpdates();

    draw();
    world_.tasks().resumeEndOfFrame();
    audio_->update(t.unscaledTime);

    // Delayed destruction counts scaled time.
    world_.queueDueDestroys(t.scaledTime);
    // Runs after queueDueDestroys, so an object whose delay ends this frame also goes this frame.
    world_.flushDestroyed();
    scenes_->endOfFrame();
}

// Demands for an immediate frame return 0 early; the rest compete for the smallest wait. With the
// world quiet for 2 s, services for 0.5 s and tasks for 1 s, the result is 0.5 and why is "the
// mobile services".
double Engine::quietFor(std::string* why) {
    const TimeState& t = Time::state();
    auto hold = [why](double seconds, std::string what) {
        if (why) *why = std::move(what);
        return seconds;
    };
    if (scenes_->busy()) return hold(0, "a scene load");
    if (input_->hasPending()) return hold(0, "a click held for the next frame");
    // Written as a negated comparison so that NaN also counts as not quiet.
    if (!(audio_->quietFor() > 0)) return hold(0, "the sound device opening");
    double services = std::numeric_limits<double>::infinity();
    if (const MobileServices* mobile = services_->mobileIfCreated()) services = mobile->quietFor();
    if (services <= 0) return hold(0, "the mobile services");
    const Component* holder = nullptr;
    double quiet = world_.quietFor(t.scaledTime, &holder);
    if (why) {
        if (holder) *why = holder->gameObject().path() + " (" + (holder->typeName().empty() ? "a script" : holder->typeName()) + ")";
        else *why = std::isfinite(quiet) ? "a destruction" : "";
    }
    if (quiet <= 0) return 0;
    // Strictly smaller, here and below, so on a tie the reason found first stays in why.
    if (services < quiet) quiet = hold(services, "the mobile services");
    if (const double tasks = world_.tasks().quietFor(t.scaledTime); tasks < quiet) quiet = hold(tasks, "a timed task");
    // The short notice goes when real time passes its end.
    if (!services_->notice().empty() && services_->noticeUntil() > t.realTime && services_->noticeUntil() - t.realTime < quiet)
        quiet = hold(services_->noticeUntil() - t.realTime, "the notice");
    return quiet;
}

// Can be called without step(): it repeats the layout itself and does not advance time.
void Engine::draw() {
    // Elements enabled or moved during the frame, before the grids lay out inside them.
    RectAnchor::layoutAll(renderer_->viewport());
    world_.runBeforeDraw();
    renderer_->beginFrame(scenes_->clearColor());
    drawScene(*renderer_);
    world_.runGui();
    renderer_->endFrame();
}

}  // namespace engine
