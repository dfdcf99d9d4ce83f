#pragma once

#include "game/services/InvalidOperationError.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace game {

// A stack that also lets any element go, wherever it stands: screens push
// their back-key action while they want the key and take it out when they
// close, even if others were pushed above it meanwhile. Index 0 is the
// bottom; equal elements are found from the bottom up.
template <class T> class RemovableStack {
public:
    void Push(T item) { m_Items.push_back(std::move(item)); }

    T Pop() {
        if (m_Items.empty()) throw InvalidOperationError("InvalidOperation_EmptyRemovableStack");
        T top = std::move(m_Items.back());
        m_Items.pop_back();
        return top;
    }

    const T& Peek() const { return Peek(Count() - 1); }

    const T& Peek(int index) const {
        if (index < 0 || index >= Count()) {
            std::ostringstream message;
            message << "Tried to get element " << index << ", but I only have " << Count();
            throw InvalidOperationError(message.str());
        }
        return m_Items[static_cast<size_t>(index)];
    }

    bool Remove(const T& item) {
        auto it = std::find(m_Items.begin(), m_Items.end(), item);
        if (it == m_Items.end()) return false;
        m_Items.erase(it);
        return true;
    }

    bool Contains(const T& item) const { return std::find(m_Items.begin(), m_Items.end(), item) != m_Items.end(); }
    void Clear() { m_Items.clear(); }
    int Count() const { return static_cast<int>(m_Items.size()); }

private:
    std::vector<T> m_Items; // the end is the top
};

} // namespace game
