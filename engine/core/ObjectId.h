#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Index into the object registry plus the generation of the slot when the
// object was made. A slot's generation moves on when its object dies, so an
// old id never matches a new object.
struct ObjectId {
    uint32_t Index = 0;
    uint32_t Generation = 0; // 0 is never a live generation

    bool IsNone() const { return Generation == 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

} // namespace engine

template <> struct std::hash<engine::ObjectId> {
    size_t operator()(const engine::ObjectId& id) const noexcept {
        const uint64_t key = (static_cast<uint64_t>(id.Generation) << 32) ^ id.Index;
        // A 32-bit size_t (the browser's) folds the two halves together.
        if constexpr (sizeof(size_t) < sizeof(uint64_t)) return static_cast<size_t>(key ^ (key >> 32));
        return static_cast<size_t>(key);
    }
};
