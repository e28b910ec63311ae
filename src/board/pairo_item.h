// PairoItem: one tile of the board. Shows its picture and looks through its animator and images, turns
// taps into picks, removes or unlocks itself when linked, destroys its object when the removal animation
// ends, and glides when gravity moves it. Its link search (link_search.cpp) probes the board along rows
// and columns (the board's occupancy grid, or 2D raycasts): link mode toward the start tile, partner
// mode for hints and availability checks.
#pragma once
#include <vector>

#include "board/board_grid.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/picture.h"
#include "engine/scene/template_asset.h"
#include "engine/ui/image.h"
#include "shared/listener.h"

class PairoItem : public engine::Component, public IListener {
public:
    int ID = 0;
    engine::Picture spriteX;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Image> imageBox;
    engine::Picture normalSprite;
    engine::Picture pickedSprite;
    engine::Ref<engine::GameObject> pickedEffect;
    engine::Ref<engine::GameObject> correctEffect;
    engine::Ref<engine::GameObject> explosionObject;
    engine::Ref<engine::GameObject> lockedObj;
    engine::Template UnlockFX;
    std::vector<engine::Vec2> Line1;
    std::vector<engine::Vec2> Line2;
    int pointLine1 = 0;
    int pointLine2 = 0;
    engine::Vec2 point1;
    engine::Vec2 point2;
    engine::Ref<engine::Animator> anim;

    void awake() override;
    void start() override;

    void Init(engine::Picture sprite, int id, bool isLocked, bool isExplosion);
    void ShowUp();
    void ResetAnim();
    void Pick();
    void Picked();
    void UnPicked();
    void SetHint();
    // The hint mark is on this tile now, or is about to be (its trigger waits for the next frame).
    bool hintShown() const;
    // Removal (or unlock, when locked and not forced) of this tile.
    void Correct(bool force);
    // Leaves the board unscored with the unlock burst: the end of a level whose last tiles can never be
    // linked.
    void Vanish();
    // The end of the removal animation: the tile is destroyed, or kept hidden where the board keeps
    // linked tiles for an undo.
    void DisableAnimator();
    // Back on the board after an undo, as before its removal began, showing up again.
    void Return();
    void MoveNewPosition(engine::Vec3 pos);

    // Link search.
    void CheckCollide();
    bool CheckHint(bool isSearch);
    // The link from this tile to the board's start tile, searched in the order CheckCollide uses: the
    // number of segments (0: none), with point1 and point2 at its corners. Changes nothing on the board.
    int LinkTo();
    // The path a link from this tile to start would be drawn along (as Correct lays it out: this tile,
    // the corners, start), without linking; empty when no path joins them now.
    std::vector<engine::Vec2> LinkPath(PairoItem* start);

    bool isLocked() const;
    bool isExplosive() const;
    // The tile's (x, y) world centre.
    engine::Vec2 centre() const;
    // Removal started (Correct without unlock): the tile takes no more picks and counts as no start tile.
    bool isRemoving() const { return removing_ || !enabled(); }
    // The board's hint marks count when this tile's removal began (HandleGameplay::RemovePairo).
    int hintMarksAtRemoval = 0;


    template <class B> static void reflect(B& b) {
        b.field("ID", &PairoItem::ID)
            .field("spriteX", &PairoItem::spriteX)
            .field("itemImage", &PairoItem::itemImage)
            .field("imageBox", &PairoItem::imageBox)
            .field("normalSprite", &PairoItem::normalSprite)
            .field("pickedSprite", &PairoItem::pickedSprite)
            .field("pickedEffect", &PairoItem::pickedEffect)
            .field("correctEffect", &PairoItem::correctEffect)
            .field("explosionObject", &PairoItem::explosionObject)
            .field("lockedObj", &PairoItem::lockedObj)
            .field("UnlockFX", &PairoItem::UnlockFX)
            .field("pointLine1", &PairoItem::pointLine1)
            .field("pointLine2", &PairoItem::pointLine2)
            .field("point1", &PairoItem::point1)
            .field("point2", &PairoItem::point2)
            .operation("Pick", &PairoItem::Pick)
            .operation("ShowUp", &PairoItem::ShowUp)
            .operation("ResetAnim", &PairoItem::ResetAnim)
            .operation("Picked", &PairoItem::Picked)
            .operation("UnPicked", &PairoItem::UnPicked)
            .operation("SetHint", &PairoItem::SetHint)
            .operation("DisableAnimator", &PairoItem::DisableAnimator)
            .operation("CheckCollide", &PairoItem::CheckCollide);
    }

private:
    using Heading = BoardGrid::Heading;
    // What one search reads of the board, looked up once at its start: a search moves nothing.
    struct Search {
        PairoItem* start = nullptr;         // the start tile (link mode), may be null in partner mode
        const BoardGrid* grid = nullptr;    // null: rays
        engine::Vec2 from, to;              // this tile's and the start tile's centres
        engine::Vec2 minPoint, maxPoint;    // the board's corner cells
        float pitch = 0;
        int openRunCap = 0;                 // steps a run that meets nothing counts at most
    };
    // Fills search_ for a search from this tile; false without a board.
    bool BeginSearch();
    // The link search over the filled search_, towards its start (cleared after): the segments found, or 0.
    int RunSearch();
    bool CheckLine1(Heading heading, bool checkHint, bool isSearch);
    bool CheckLine2(Heading heading, bool checkHint, bool isSearch);
    bool CheckLine3(Heading heading, bool checkHint, bool isSearch);
    void Correct(int numberLine);

    // A run of probes along heading from points sharing origin's coordinate along it.
    BoardGrid::Run RunFrom(engine::Vec2 origin, Heading heading) const;
    // One probe of the link search: the free cells from origin along heading, given what the probe
    // met there; hitTile is the tile met (null when it met nothing or a collider without a tile).
    int FreeRun(engine::Vec2 origin, Heading heading, const BoardGrid::Probe& met, PairoItem*& hitTile) const;
    // The cells a run that meets nothing counts: up to the board's edge line, at most the cap.
    int OpenRun(engine::Vec2 origin, Heading heading) const;
    static void FillRun(std::vector<engine::Vec2>& line, engine::Vec2 origin, Heading heading, int count,
                        float pitch);
    void MarkPair(PairoItem* partner, bool isSearch);

    bool removing_ = false;
    Search search_;
    int found_ = 0;  // segments of the link found in link mode
};
