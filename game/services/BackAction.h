#pragma once

#include "engine/core/Object.h"
#include "engine/core/ObjectId.h"
#include "engine/core/Ref.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace game {

// One method of one scene object, to run when the back key goes down. Two
// actions are equal when they call the same method on the same object, so a
// screen can take out exactly the action it put in. The object is held
// weakly: once it is gone the action does nothing and says so (IsAlive).
class BackAction {
public:
    BackAction() = default;

    template <class T> static BackAction Bind(T& object, void (T::*method)()) {
        static_assert(std::is_base_of_v<engine::Object, T>, "back actions call methods of scene objects");
        BackAction action;
        action.m_Target = object.Id();
        action.m_Call = std::make_shared<Bound<T>>(engine::Ref<T>(object), method);
        return action;
    }

    // Runs the method; false when the object is gone (or the action is empty).
    bool operator()() const { return m_Call && m_Call->Call(); }
    bool IsAlive() const { return m_Call && m_Call->Alive(); }
    engine::ObjectId Target() const { return m_Target; }

    friend bool operator==(const BackAction& a, const BackAction& b) {
        if (!a.m_Call || !b.m_Call) return !a.m_Call && !b.m_Call;
        return a.m_Target == b.m_Target && a.m_Call->SameMethod(*b.m_Call);
    }

private:
    struct Callable {
        virtual ~Callable() = default;
        virtual bool Call() const = 0;
        virtual bool Alive() const = 0;
        virtual bool SameMethod(const Callable& other) const = 0;
    };
    template <class T> struct Bound final : Callable {
        Bound(engine::Ref<T> object, void (T::*method)()) : Object(object), Method(method) {}
        bool Call() const override {
            T* target = Object.Get();
            if (!target) return false;
            (target->*Method)();
            return true;
        }
        bool Alive() const override { return Object.IsAlive(); }
        bool SameMethod(const Callable& other) const override {
            const auto* same = dynamic_cast<const Bound<T>*>(&other);
            return same && same->Method == Method;
        }
        engine::Ref<T> Object;
        void (T::*Method)();
    };

    engine::ObjectId m_Target;
    std::shared_ptr<const Callable> m_Call;
};

} // namespace game
