/*
 * Floats a "+N" label over the scene for each payment, using a fixed pool of texts. Start ties the
 * foreman's payment event to Pop, which claims a label, stamps it with its point, time and Order,
 * and turns per-frame updates on. Update then moves each label that is out, frees those whose life
 * has ended, and turns updates off once none is left. Both hand the drawing to Place, which
 * projects the stored scene point onto the canvas anew each time.
 */
#include "game/ui/CoinPops.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/crew/Prorab.h"
#include "game/economy/LongExtensions.h"

#include <algorithm>

namespace game {

// Replaces the whole pool. Null entries are dropped, so PoolSize can be smaller than the list
// passed in.
void CoinPops::SetLabels(const std::vector<engine::Text*>& labels) {
    m_Labels.clear();
    for (engine::Text* text : labels) {
        if (!text) continue;
        text->GetGameObject().SetActive(false);
        Label label;
        label.Text = text;
        m_Labels.push_back(label);
    }
}

void CoinPops::Start() {
    if (Prorab* foreman = Prorab::Instance())
        m_Paid = foreman->PiecePaid.Subscribe([this](glm::vec3 at, uint64_t coins) { Pop(at, coins); });
}

void CoinPops::Pop(const glm::vec3& world, uint64_t coins) {
    if (m_Labels.empty()) return;
    // A free label, else the one out longest.
    Label* label = &m_Labels.front();
    // The first free label ends the search. Only when all are out does the smallest Order decide:
    // with orders 7, 5 and 6 the second label is taken over, cutting its show short.
    for (Label& candidate : m_Labels) {
        if (!candidate.Out) {
            label = &candidate;
            break;
        }
        if (candidate.Order < label->Order) label = &candidate;
    }
    engine::Text* text = label->Text.Get();
    if (!text) return;
    label->At = world;
    label->Born = engine::Time::Current().Now();
    label->Order = ++m_Popped;
    label->Out = true;
    text->SetText("+" + LongExtensions::FormatNumber(coins) + " <sprite=0>");
    text->GetGameObject().SetActive(true);
    // Placed at once with an age of zero, because a reused label still has the position and faded
    // alpha of its last show.
    Place(*label, label->Born, engine::Camera::Main(), engine::Canvas::RootOf(GetTransform()));
    SetUpdating(true);
}

void CoinPops::Update() {
    const double now = engine::Time::Current().Now();
    const engine::Camera* camera = nullptr;
    const engine::Canvas* canvas = nullptr;
    bool showing = false;
    for (Label& label : m_Labels) {
        if (!label.Out) continue;
        engine::Text* text = label.Text.Get();
        // Gone on the first frame whose clock reaches the end of its life.
        if (!text || now - label.Born + engine::Time::Tolerance(LifeSeconds) >= LifeSeconds) {
            label.Out = false;
            if (text) text->GetGameObject().SetActive(false);
            continue;
        }
        // Looked up for the first label still alive, so a frame that only retires labels skips
        // both lookups.
        if (!camera) {
            camera = engine::Camera::Main();
            canvas = engine::Canvas::RootOf(GetTransform());
        }
        Place(label, now, camera, canvas);
        showing = true;
    }
    // With nothing out there is nothing to move until the next pop.
    if (!showing) SetUpdating(false);
}

void CoinPops::Place(Label& label, double now, const engine::Camera* camera, const engine::Canvas* canvas) const {
    engine::Text* text = label.Text.Get();
    if (!text || !camera || !canvas) return;
    const glm::vec3 seen = camera->WorldToScreenPoint(label.At);
    // Behind the eye there is nowhere to show it.
    if (seen.z <= 0.0f) {
        // Hidden by alpha, not by deactivating: the label stays out and ages on, and reappears if
        // the camera turns back to its point in time.
        text->SetAlpha(0.0f);
        return;
    }
    // Camera pixels to the canvas's units from its bottom-left corner.
    const glm::vec2 pixels = glm::vec2(seen) * (canvas->ScreenSize() / camera->ScreenSize());
    const engine::Canvas::Area area = canvas->LayoutArea();
    // The share of its life used up, from 0 to 1. At 0.675 s of 0.9 s it is 0.75: the label has
    // risen 90 of its 120 units and its alpha is 2 * 0.25 = 0.5.
    const float t = std::clamp(static_cast<float>((now - label.Born) / LifeSeconds), 0.0f, 1.0f);
    const glm::vec2 at = (pixels - area.Min) / canvas->ScaleFactor() + glm::vec2(0.0f, RiseUnits * t);
    engine::RectTransform* rect = label.Rect.Get();
    if (!rect) {
        rect = &engine::RectTransform::Of(text->GetGameObject());
        label.Rect = rect;
    }
    rect->SetAnchoredPosition(at);
    // Full for the first half of its life, then gone by its end.
    text->SetAlpha(std::clamp(2.0f * (1.0f - t), 0.0f, 1.0f));
}

std::vector<CoinPops::Showing> CoinPops::Out() const {
    std::vector<const Label*> out;
    for (const Label& label : m_Labels)
        if (label.Out) out.push_back(&label);
    // Labels are reused in place, so their position in the pool says nothing about age; Order
    // does.
    std::sort(out.begin(), out.end(), [](const Label* a, const Label* b) { return a->Order < b->Order; });
    std::vector<Showing> showing;
    for (const Label* label : out) showing.push_back({label->Text.Get(), label->At, label->Born});
    return showing;
}

} // namespace game
