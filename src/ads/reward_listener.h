// IRewardListener: what a seen rewarded ad pays into. The game controller implements it (its AddHints
// gives 5 hints and stores them at once); Admobs finds the first active implementer through the engine's
// interface lookup, so the ads need no link to the play scene's types.
#pragma once

class IRewardListener {
public:
    virtual ~IRewardListener() = default;
    virtual void AddHints() = 0;
};
