// The installed instance of a subsystem (input, physics, audio, drawing, services, scenes): the one that
// module code and the scripts' static facades reach. The engine installs its subsystems and puts back
// what was installed before when it goes; the installed object stays owned by whoever made it. get() is
// null while nothing is installed, and callers treat that as "no such subsystem" rather than crash.
#pragma once

namespace engine {

template <class T>
class Installed {
public:
    static T* get() { return instance_; }
    // Installs t and answers what it replaces, so the installer can put that back.
    static T* set(T* t) {
        T* previous = instance_;
        instance_ = t;
        return previous;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace engine
