#pragma once

#include "engine/event/Subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args> class Event;

// A multicast notification, kept private by the class that raises it; the
// class hands out an Event on it for others to subscribe, so nobody else
// can raise it. Handlers run in subscription order. Subscribing or
// unsubscribing from inside a handler is safe: a handler removed during a
// raise is not called after its removal; one added during a raise waits for
// the next raise.
//
//     public:  engine::Event<int> Changed{m_Changed};
//     private: engine::Signal<int> m_Changed;
template <class... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : m_Core(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void Raise(Args... args) const {
        std::shared_ptr<Core> core = m_Core; // a handler may destroy the signal's owner
        const size_t count = core->Entries.size();
        if (count == 0) return;
        ++core->Raising;
        for (size_t i = 0; i < count; ++i) {
            Entry* entry = core->Entries[i].get();
            if (!entry->Removed) entry->Fn(args...);
        }
        if (--core->Raising == 0 && core->Dirty) core->Compact();
    }

    size_t SubscriberCount() const {
        size_t n = 0;
        for (const auto& entry : m_Core->Entries)
            if (!entry->Removed) ++n;
        return n;
    }

private:
    friend class Event<Args...>;

    struct Entry {
        uint64_t Id;
        Handler Fn;
        bool Removed;
    };
    struct Core final : detail::EventCore {
        std::vector<std::unique_ptr<Entry>> Entries; // stable addresses while raising
        uint64_t NextId = 0;
        int Raising = 0;
        bool Dirty = false;

        void Remove(uint64_t id) override {
            for (auto& entry : Entries) {
                if (entry->Id != id || entry->Removed) continue;
                entry->Removed = true;
                if (Raising > 0) Dirty = true;
                else Compact();
                return;
            }
        }
        void Compact() {
            std::erase_if(Entries, [](const std::unique_ptr<Entry>& e) { return e->Removed; });
            Dirty = false;
        }
    };

    Subscription Subscribe(Handler handler) const {
        uint64_t id = ++m_Core->NextId;
        m_Core->Entries.push_back(std::make_unique<Entry>(Entry{id, std::move(handler), false}));
        return Subscription(m_Core, id);
    }

    std::shared_ptr<Core> m_Core;
};

// The subscribing side of a Signal: a class's public face of a signal it
// keeps private. Subscribe returns a Subscription that unsubscribes when it
// dies. It only points at its signal, so it lives beside it in the same
// object (declared first is fine: only the address is taken).
template <class... Args> class Event {
public:
    using Handler = typename Signal<Args...>::Handler;

    explicit Event(const Signal<Args...>& signal) : m_Signal(&signal) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler handler) const { return m_Signal->Subscribe(std::move(handler)); }
    size_t SubscriberCount() const { return m_Signal->SubscriberCount(); }

private:
    const Signal<Args...>* m_Signal;
};

} // namespace engine
