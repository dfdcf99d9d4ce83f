#pragma once

#include "engine/core/ObjectId.h"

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
    ObjectId m_Id;
};

} // namespace engine
