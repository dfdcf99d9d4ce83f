/*
 * Holds a registry slot for each object's lifetime and reports tweens still running at its death
 * as orphans.
 */
#include "engine/core/Object.h"

#include "engine/core/ObjectRegistry.h"

namespace engine {

Object::Object() : m_Id(ObjectRegistry::Instance().Register(this)) {}

Object::~Object() {
    ObjectRegistry& registry = ObjectRegistry::Instance();
    registry.Unregister(m_Id);
    if (m_Tweens != 0) registry.AddOrphanedTweens(m_Tweens);
}

} // namespace engine
