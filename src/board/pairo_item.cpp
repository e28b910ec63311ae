// The tile: picks, looks, removal or unlock, the end of the removal animation and the glide target.
#include "board/pairo_item.h"

#include "board/board_events.h"
#include "board/handle_gameplay.h"
#include "board/moving.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/button.h"

namespace {
// The floating score text's yellow (255, 235, 4).
constexpr engine::Color kScoreYellow{1.0f, 0.9215686f, 0.01568628f, 1.0f};
}  // namespace

// The other methods test anim for null before using it, so a tile without an animator still picks,
// unlocks and leaves the board, only without animation.
void PairoItem::awake() { anim = getComponent<engine::Animator>(); }

void PairoItem::start() {
    Line1.clear();
    Line2.clear();
    if (imageBox) imageBox->picture = normalSprite;
    if (pickedEffect) pickedEffect->setActive(false);
    if (correctEffect) correctEffect->setActive(false);
}

// The tile keeps no lock or explosion flag: the active state of the two child objects is the
// state, and isLocked() and isExplosive() read it back. A tile without lockedObj therefore never
// counts as locked, whatever is passed here.
void PairoItem::Init(engine::Picture sprite, int id, bool isLocked, bool isExplosion) {
    if (itemImage) itemImage->picture = sprite;
    spriteX = sprite;
    ID = id;
    if (lockedObj) lockedObj->setActive(isLocked);
    if (explosionObject) explosionObject->setActive(isExplosion);
}

bool PairoItem::isLocked() const { return lockedObj && lockedObj->activeInHierarchy(); }
bool PairoItem::isExplosive() const { return explosionObject && explosionObject->activeInHierarchy(); }
engine::Vec2 PairoItem::centre() const { return gameObject().worldPosition().xy(); }

void PairoItem::ShowUp() {
    if (anim) anim->setTrigger("showup");
}

void PairoItem::ResetAnim() {
    if (!anim) return;
    anim->setTrigger("reset");
    anim->setBool("ispicked", false);
}

void PairoItem::SetHint() {
    if (anim) anim->setTrigger("hint");
}

bool PairoItem::hintShown() const {
    if (!anim || isRemoving()) return false;
    // A set trigger stays pending until the animator takes it, so a fresh hint counts before its
    // state is entered. In the same way a pending reset or swap ends the hint before the state is
    // left.
    if (anim->getTrigger("hint")) return true;
    return anim->currentState() == "Hint" && !anim->getTrigger("reset") && !anim->getTrigger("swap");
}

void PairoItem::Picked() {
    if (anim) anim->setBool("ispicked", true);
    if (imageBox) imageBox->picture = pickedSprite;
    if (pickedEffect) pickedEffect->setActive(true);
}

void PairoItem::UnPicked() {
    if (anim) anim->setBool("ispicked", false);
    if (imageBox) imageBox->picture = normalSprite;
    if (pickedEffect) pickedEffect->setActive(false);
}

// The first tap stores this tile as the board's startItem. A second tap on the same tile cancels
// it, one on a tile with the same ID tries a link, and one on another ID drops both picks. After a
// second tap startItem is empty whatever the outcome.
void PairoItem::Pick() {
    // A tile on its way out takes no taps: its button is still live until the animation ends.
    if (isRemoving()) return;
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) {
        engine::Log::error("PairoItem.Pick: no board for tile " + gameObject().name());
        return;
    }
    PairoItem* start = board->startItem.get();
    // A start tile can begin its removal after it was picked; dropping it makes this tap the first
    // of a new pair.
    if (start && start->isRemoving()) {
        start = nullptr;
        board->startItem.reset();
    }
    if (!start) {
        board->startItem = this;
        Picked();
        board_events::play(BoardSound::Pick);
        return;
    }
    if (start == this) {
        UnPicked();
        board->startItem.reset();
        if (IBoardEvents* level = board_events::events("wrong pick")) level->boardWrongPick();
        board_events::play(BoardSound::Wrong);
        return;
    }
    // Equal IDs only make the pair a candidate: CheckCollide() looks for a path and unpicks both
    // tiles itself when there is none.
    if (start->ID == ID) {
        CheckCollide();
    } else {
        start->UnPicked();
        UnPicked();
        if (IBoardEvents* level = board_events::events("wrong pick")) level->boardWrongPick();
        board_events::play(BoardSound::Wrong);
    }
    // A removal runs Picked(), which leaves ispicked set; this clears the flag but keeps the
    // picked picture and effect showing.
    if (anim) anim->setBool("ispicked", false);
    // Cleared only now because CheckCollide() and the link it makes read startItem. The board is
    // looked up again instead of relying on the earlier pointer after the level's event calls.
    if (HandleGameplay* still = HandleGameplay::Instance.get()) still->startItem.reset();
}

// A link spends itself on a lock first: linking a locked tile with an unlocked one removes the
// second and leaves the first on the board, opened. With force set, a locked tile is removed too.
void PairoItem::Correct(bool force) {
    if (!force && isLocked()) {
        if (UnlockFX) UnlockFX.instantiate(gameObject().worldPosition(), 0, nullptr);
        board_events::play(BoardSound::Unlock);
        lockedObj->setActive(false);
        ResetAnim();
        UnPicked();
        return;
    }
    // Not guarded against a second call: an explosion that reaches a tile already removed repeats its
    // removal effects (score text, success on an empty board), as players know it.
    removing_ = true;
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (board) board->RemovePairo(this);
    if (correctEffect) correctEffect->setActive(true);
    Picked();
    if (anim) anim->setTrigger("correct");
    if (IBoardEvents* level = board_events::events("score of a removed tile")) level->boardScored(centre(), kScoreYellow);
    // The tile stays visible while its animation plays, but without a collider the link search's
    // rays pass through its cell.
    if (auto* collider = getComponent<engine::BoxCollider2D>()) collider->setEnabled(false);
    if (isExplosive() && board) board->CheckExplosion(ID, centre());
    setEnabled(false);
}

// Unlike Correct(), this ignores the lock, sends no score, sets off no explosion and does nothing
// on a second call.
void PairoItem::Vanish() {
    if (isRemoving()) return;
    if (UnlockFX) UnlockFX.instantiate(gameObject().worldPosition(), 0, nullptr);
    if (lockedObj) lockedObj->setActive(false);
    removing_ = true;
    UnPicked();
    // The removal animation's end destroys the tile, as for a linked one.
    if (anim) anim->setTrigger("correct");
    if (auto* collider = getComponent<engine::BoxCollider2D>()) collider->setEnabled(false);
    setEnabled(false);
    if (HandleGameplay* board = HandleGameplay::Instance.get()) board->RemovePairo(this);
}

void PairoItem::DisableAnimator() {
    if (anim) anim->setEnabled(false);
    if (auto* button = getComponent<engine::Button>()) button->setEnabled(false);
    UnPicked();
    if (pickedEffect) pickedEffect->setActive(false);
    if (correctEffect) correctEffect->setActive(false);
    if (HandleGameplay* board = HandleGameplay::Instance.get()) {
        // For example, if the count was 3 when this removal began and is 4 now, the hint is newer
        // and stays.
        PairoItem* h1 = board->hint1.get();
        PairoItem* h2 = board->hint2.get();
        // Another pair's removal takes the hint mark off; the hinted pair's own removal leaves it, and so
        // does any removal for a hint marked after it began.
        if (h1 && h1 != this && h2 && h2 != this && board->HintMarks() == hintMarksAtRemoval) {
            h1->ResetAnim();
            board->hint1.reset();
            h2->ResetAnim();
            board->hint2.reset();
        }
    }
    if (HandleGameplay* board = HandleGameplay::Instance.get(); board && board->KeepsLinkedTiles()) {
        // Hidden, it names no hint, as a destroyed tile would not.
        for (engine::Ref<PairoItem>* hint : {&board->hint1, &board->hint2})
            if (hint->get() == this) hint->reset();
        gameObject().setActive(false);
        return;
    }
    engine::GameObject::destroy(&gameObject());
}

// Both removing_ and the enabled flag must be restored, since isRemoving() reads either one and
// Pick() would go on refusing taps.
void PairoItem::Return() {
    removing_ = false;
    gameObject().setActive(true);
    setEnabled(true);
    if (auto* collider = getComponent<engine::BoxCollider2D>()) collider->setEnabled(true);
    if (auto* button = getComponent<engine::Button>()) button->setEnabled(true);
    if (correctEffect) correctEffect->setActive(false);
    UnPicked();
    if (anim) {
        anim->setEnabled(true);
        // A leftover "correct" trigger would play the removal again on the returned tile, so old
        // triggers are cleared before ShowUp() sets its own.
        for (const char* trigger : {"correct", "hint", "reset", "swap"}) anim->resetTrigger(trigger);
    }
    ShowUp();
}

// Only the target is set here; Moving::update() does the glide over later frames, so a call during
// a glide redirects it from where the tile is. The target is written before enabling, so the
// component never runs toward an old one.
void PairoItem::MoveNewPosition(engine::Vec3 pos) {
    Moving* moving = getComponent<Moving>();
    if (!moving) return;
    moving->targetPos = pos;
    if (!moving->enabled()) moving->setEnabled(true);
}
