/*
 * Ties an event registration to an object's lifetime: the handle holds a weak reference to the
 * event's core plus an id, and gives the id back through Remove. Id 0 means there is nothing to
 * release, so a move zeroes its source and a second Unsubscribe does nothing.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Remove(uint64_t id) = 0;
};
} // namespace detail

// Keeps one handler subscribed to an Event; unsubscribes when it dies or is
// reset. Outliving the event is fine.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : m_Core(std::move(core)), m_Id(id) {}
    Subscription(Subscription&& other) noexcept : m_Core(std::move(other.m_Core)), m_Id(std::exchange(other.m_Id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            // The registration held so far must go first: once its id is overwritten, nothing here
            // could remove that handler.
            Unsubscribe();
            m_Core = std::move(other.m_Core);
            m_Id = std::exchange(other.m_Id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (m_Id == 0) return;
        if (auto core = m_Core.lock()) core->Remove(m_Id);
        m_Core.reset();
        m_Id = 0;
    }
    bool Active() const { return m_Id != 0 && !m_Core.expired(); }

private:
    std::weak_ptr<detail::EventCore> m_Core;
    uint64_t m_Id = 0;
};

} // namespace engine
