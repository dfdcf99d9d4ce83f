#pragma once

#include "game/core/SpineFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace ui_tests {

// The game-flow scene of SpineTest, booted to its first level, with a
// screen canvas to hang interface objects on. Frames are a tenth of a second.
class UiTest : public spine::SpineTest {
protected:
    engine::GameObject* canvas = nullptr;

    void BootToLevel() {
        Boot();
        RunUntilLevelStarted();
        canvas = &Engine().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform::Of(*canvas);
    }

    engine::GameObject& Child(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = Engine().CreateObject(name, &(parent ? parent : canvas)->GetTransform());
        engine::RectTransform::Of(object);
        return object;
    }
    engine::Text& Label(const std::string& name, engine::GameObject* parent = nullptr) {
        return Child(name, parent).AddComponent<engine::Text>();
    }

    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }
    static game::UpgradeSystem& Upgrades() { return *game::UpgradeSystem::Instance(); }
};

} // namespace ui_tests
