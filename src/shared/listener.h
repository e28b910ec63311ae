// IListener: the life-cycle events of a level that GameManager broadcasts to every active script of the
// play scene implementing it. Found through the engine's interface lookup; no registration. Each event
// does nothing unless a listener overrides it.
#pragma once

class IListener {
public:
    virtual ~IListener() = default;
    virtual void IPlay() {}
    virtual void ISuccess() {}
    virtual void IPause() {}
    virtual void IUnPause() {}
    virtual void IGameOver() {}
};
