#include "engine/core/ComponentType.h"

namespace engine {

ComponentType::Id ComponentType::Next() {
    static Id next = 0;
    return ++next; // 0 is no class: a component not made through AddComponent
}

} // namespace engine
