// The side bonus buttons as the game builds them, with the shipped font:
// every word on a button is drawn inside it, clear of its picture and of
// the other words (the squad's "+12" once sat on its hat).
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "ShippedGame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// An upright rectangle that can be grown point by point.
struct Box {
    // Starts inside out, so the first point taken in by min and max sets both corners. A box that
    // never took one in keeps Min above Max, which is what Empty looks for.
    glm::vec2 Min{1e30f}, Max{-1e30f};
    bool Empty() const { return Min.x > Max.x; }
    // The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 10 and 10
    // to 20 are clear of each other.
    bool Overlaps(const Box& o) const {
        return Min.x < o.Max.x && o.Min.x < Max.x && Min.y < o.Max.y && o.Min.y < Max.y;
    }
    // Touching the edge still counts as inside. An untouched, inside-out box passes as well, so
    // callers must rule out Empty first.
    bool Inside(const Box& o) const {
        return Min.x >= o.Min.x && Min.y >= o.Min.y && Max.x <= o.Max.x && Max.y <= o.Max.y;
    }
};

std::string Describe(const Box& b) {
    std::ostringstream s;
    s << "(" << b.Min.x << ", " << b.Min.y << ")-(" << b.Max.x << ", " << b.Max.y << ")";
    return s.str();
}

// Corners 0 and 2 are opposite ones, the lowest and the highest, which bound the object only while
// it is not rotated. The cast is there because Of takes a non-const object; the rectangle is only
// read.
Box RectOf(const engine::GameObject& object) {
    const auto corners = engine::RectTransform::Of(const_cast<engine::GameObject&>(object)).WorldCorners();
    return {glm::vec2(corners[0]), glm::vec2(corners[2])};
}

// Where a text's letters are drawn, from its layout in its own rect.
Box InkOf(const engine::Text& text) {
    const engine::UiRect rect = engine::RectTransform::Of(const_cast<engine::GameObject&>(text.GetGameObject())).Rect();
    const Box drawn = RectOf(text.GetGameObject());
    // Turns layout units into drawn ones, so the rect must not have a zero side. For a rect from
    // (-50, -10) of size (100, 20) drawn at (200, 300)-(400, 340) the scale is 2, and a glyph
    // corner at (-40, -5) lands at (220, 310).
    const glm::vec2 scale = (drawn.Max - drawn.Min) / rect.Size;
    Box ink;
    for (const auto& glyph : text.Layout().Glyphs) {
        ink.Min = glm::min(ink.Min, drawn.Min + (glyph.Min - rect.Min) * scale);
        ink.Max = glm::max(ink.Max, drawn.Min + (glyph.Max - rect.Min) * scale);
    }
    return ink;
}

TEST(SideButtonLettering, EveryWordIsInsideItsButtonClearOfThePictureAndTheOtherWords) {
    scene_tests::ShippedGame game({540, 960});
    ASSERT_TRUE(game.Loaded());
    engine::Engine& engine = game.Engine();

    engine::GameObject* bonuses = engine.Find("Bonuses");
    ASSERT_NE(bonuses, nullptr);
    for (const char* name : {"DoubleProfit", "DoubleSpeed", "Squad"}) {
        SCOPED_TRACE(name);
        engine::Transform* button = bonuses->GetTransform().Find(name);
        ASSERT_NE(button, nullptr);
        engine::Transform* picture = button->Find("Icon");
        ASSERT_NE(picture, nullptr);
        const Box outline = RectOf(button->GetGameObject());
        const Box icon = RectOf(picture->GetGameObject());
        std::vector<std::pair<std::string, Box>> words;
        for (const engine::Text* text : button->GetGameObject().GetComponentsInChildren<engine::Text>(true)) {
            const Box ink = InkOf(*text);
            // Stops the test here, because an empty box would pass all the checks that follow.
            ASSERT_FALSE(ink.Empty()) << text->GetGameObject().Name() << " draws no letters";
            EXPECT_TRUE(ink.Inside(outline)) << text->GetGameObject().Name() << " at " << Describe(ink)
                                             << " reaches out of the button " << Describe(outline);
            EXPECT_FALSE(ink.Overlaps(icon)) << text->GetGameObject().Name() << " at " << Describe(ink)
                                             << " lies on the picture " << Describe(icon);
            // Each word is held against those before it and added only afterwards, so every pair
            // is compared once and no word with itself.
            for (const auto& [other, box] : words)
                EXPECT_FALSE(ink.Overlaps(box)) << text->GetGameObject().Name() << " at " << Describe(ink)
                                                << " runs into " << other << " at " << Describe(box);
            words.emplace_back(text->GetGameObject().Name(), ink);
        }
        // A button without any text would otherwise pass, as the loop would have had nothing to
        // check.
        EXPECT_FALSE(words.empty());
    }
}

} // namespace
