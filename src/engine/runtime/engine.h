// The engine instance: the hub above every module. It owns the world (scene root, tasks, destruction
// queues), the subsystems (input, physics, triggers, audio, drawing, services, scenes), installs them for
// the modules to reach (core/installed.h) and runs the frame. One exists at a time and is reached through
// Engine::current(); tests create their own. Bad data is logged and skipped; the loop never throws.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

class Renderer;
class Input;
class Physics2D;
class TriggerWorld;
class AudioSystem;
class Services;
class InputInterceptor;
class SceneManager;

struct EngineConfig {
    std::string assetsDir;          // folder with build.json, scenes/, templates/...
    std::string soundDir;           // generated clips
    bool headless = true;
    double fixedDeltaTime = 1.0 / 30.0;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    const EngineConfig& config() const { return config_; }
    World& world() { return world_; }
    GameObject& sceneRoot() { return world_.sceneRoot(); }
    TaskScheduler& tasks() { return world_.tasks(); }
    Input& input() { return *input_; }
    Physics2D& physics() { return *physics_; }
    TriggerWorld& triggers() { return *triggers_; }
    AudioSystem& audio() { return *audio_; }
    Services& services() { return *services_; }
    SceneManager& scenes() { return *scenes_; }
    Renderer& renderer() { return *renderer_; }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    void setAudio(std::unique_ptr<AudioSystem> audio);
    void setServices(std::unique_ptr<Services> services);

    // One frame of dt unscaled seconds: input, clicks, start/update, tasks, late update, drawing,
    // end-of-frame tasks, destruction, scene switch.
    void step(double unscaledDeltaTime);
    // Drawing only (also used for screenshots).
    void draw();
    // Unscaled seconds the game can go without a frame, as it stands after one: 0 while anything asks
    // for the next frame (a script, a frame or condition wait, a load, a service card), else the time to
    // the first due wait, delayed destruction, notice's end or script, infinity for none. why, when
    // given, names what asks soonest.
    double quietFor(std::string* why = nullptr);
    // Carries out queued destruction now (end of frame).
    void flushDestroyed() { world_.flushDestroyed(); }
    // Destroys every object of the scene at once, running their disable/destroy hooks.
    void clearScene() { world_.clearScene(); }

    void queueDestroy(GameObject* object, float delaySeconds) { world_.queueDestroy(object, delaySeconds); }
    void queueDestroy(Component* component) { world_.queueDestroy(component); }

    // Every component on active objects in hierarchy order (the update order).
    std::vector<Component*> liveComponents() { return world_.liveComponents(); }
    // Called before drawing each frame; the interface layer uses it to refresh layouts.
    std::vector<std::function<void()>>& beforeDraw() { return world_.beforeDraw(); }

private:
    // What was installed before this engine, put back when it goes.
    struct Previous {
        Input* input = nullptr;
        Physics2D* physics = nullptr;
        TriggerWorld* triggers = nullptr;
        AudioSystem* audio = nullptr;
        Services* services = nullptr;
        InputInterceptor* interceptor = nullptr;
        SceneManager* scenes = nullptr;
        Renderer* renderer = nullptr;
        Engine* engine = nullptr;
    };

    EngineConfig config_;
    Previous previous_;
    World world_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<TriggerWorld> triggers_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
