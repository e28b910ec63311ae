// IListener: the life-cycle events of a level that GameManager broadcasts to every active script of the
// play scene implementing it. Found through the engine's interface lookup; no registration.
#pragma once

class IListener {
public:
    virtual ~IListener() = default;
    virtual void IPlay() = 0;
    virtual void ISuccess() = 0;
    virtual void IPause() = 0;
    virtual void IUnPause() = 0;
    virtual void IGameOver() = 0;
};
