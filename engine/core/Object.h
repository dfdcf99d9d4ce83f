#pragma once

#include "engine/core/ObjectId.h"

#include <cstdint>

namespace engine {

// Base of everything that lives in a scene (game objects and components).
// Every Object has a registry id, so handles to it can tell when it is gone.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return m_Id; }

private:
    friend class TweenSystem;

    ObjectId m_Id;
    // Running tweens keyed by this object. One that dies with some hands them
    // to the registry as orphans, so the tween pass need not ask after every
    // target's liveness each frame: only while orphans are waiting.
    mutable uint32_t m_Tweens = 0;
};

} // namespace engine
