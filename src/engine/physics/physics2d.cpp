// Placeholder until the Box2D world lands.
#include "engine/physics/physics2d.h"
#include "engine/core/engine.h"
namespace engine {
struct Physics2D::Impl {};
Physics2D::Physics2D() : impl_(std::make_unique<Impl>()) {}
Physics2D::~Physics2D() = default;
RaycastHit2D Physics2D::cast(Vec2, Vec2) { return {}; }
void Physics2D::add(BoxCollider2D*) {}
void Physics2D::remove(BoxCollider2D*) {}
size_t Physics2D::colliderCount() const { return 0; }
RaycastHit2D Physics2D::raycast(Vec2 o, Vec2 d) { return Engine::current().physics().cast(o, d); }
void BoxCollider2D::onEnable() {}
void BoxCollider2D::onDisable() {}
void BoxCollider2D::onDestroy() {}
}  // namespace engine
