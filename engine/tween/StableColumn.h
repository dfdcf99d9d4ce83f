#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// A column whose entries stay where they are while it grows: it is held in
// chunks of a fixed size, and growing adds chunks instead of moving the
// ones there. The tweens' setters live in one, and a setter may start
// tweens (growing the store) while it runs. It only grows, a chunk at a
// time; entries past the size in use are kept for reuse, as a vector keeps
// its capacity.
template <class T, size_t ChunkSize> class StableColumn {
public:
    T& operator[](size_t i) { return m_Chunks[i / ChunkSize][i % ChunkSize]; }
    const T& operator[](size_t i) const { return m_Chunks[i / ChunkSize][i % ChunkSize]; }
    size_t size() const { return m_Size; }

    // Makes the chunks for n entries now, so growing to n later allocates nothing.
    void reserve(size_t n) {
        while (m_Chunks.size() * ChunkSize < n) m_Chunks.push_back(std::make_unique<T[]>(ChunkSize));
    }
    // n is a whole number of chunks, at least the size in use.
    void resize(size_t n) {
        reserve(n);
        m_Size = n;
    }

private:
    std::vector<std::unique_ptr<T[]>> m_Chunks;
    size_t m_Size = 0;
};

} // namespace engine
