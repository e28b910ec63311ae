// The engine instance: owns the scene root, the frame loop and every subsystem (tasks, scenes, input,
// physics, audio, drawing, services). One exists at a time and is reached through Engine::current();
// tests create their own. Bad data is logged and skipped; the loop never throws.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {

class Renderer;
class Input;
class Physics2D;
class TriggerWorld;
class AudioSystem;
class Services;
class SceneManager;
struct DrawContext;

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
    GameObject& sceneRoot() { return *sceneRoot_; }
    TaskScheduler& tasks() { return tasks_; }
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
    // Carries out queued destruction now (end of frame).
    void flushDestroyed();
    // Destroys every object of the scene at once, running their disable/destroy hooks.
    void clearScene();

    void queueDestroy(GameObject* object, float delaySeconds);
    void queueDestroy(Component* component);

    // Every component on active objects in hierarchy order (the update order).
    std::vector<Component*> liveComponents();
    // Called before drawing each frame; the interface layer uses it to refresh layouts.
    std::vector<std::function<void()>>& beforeDraw() { return beforeDraw_; }

private:
    void destroyNow(GameObject* object);
    void destroyComponentNow(Component* component);

    EngineConfig config_;
    std::unique_ptr<GameObject> sceneRoot_;
    TaskScheduler tasks_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<TriggerWorld> triggers_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Renderer> renderer_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<std::function<void()>> beforeDraw_;
    Engine* previous_ = nullptr;
};

}  // namespace engine
