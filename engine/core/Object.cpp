#include "engine/core/Object.h"

#include "engine/core/ObjectRegistry.h"

namespace engine {

Object::Object() : m_Id(ObjectRegistry::Instance().Register(this)) {}

Object::~Object() { ObjectRegistry::Instance().Unregister(m_Id); }

} // namespace engine
