/*
 * Polls a supplied callback each frame and rewrites the label only when the rounded count differs
 * from m_Shown.
 */
#include "game/bonuses/BonusTimerLabel.h"

#include "engine/ui/Text.h"

#include <cmath>
#include <string>

namespace game {

void BonusTimerLabel::SetParts(engine::Text* seconds, std::function<float()> secondsLeft) {
    m_Seconds = seconds;
    m_SecondsLeft = std::move(secondsLeft);
    // Counts never drop below 0, so -1 matches none and forces a write.
    m_Shown = -1;
    Refresh();
}

void BonusTimerLabel::OnEnable() {
    m_Shown = -1;
    Refresh();
}

void BonusTimerLabel::Update() { Refresh(); }

// 41.0005 s left reads "41s", 41.5 s reads "42s".
void BonusTimerLabel::Refresh() {
    if (!m_SecondsLeft) return;
    // A hair under a whole second still reads as that second.
    const int seconds = std::max(0, static_cast<int>(std::ceil(m_SecondsLeft() - 1e-3f)));
    if (seconds == m_Shown) return;
    m_Shown = seconds;
    if (engine::Text* text = m_Seconds.Get()) text->SetText(std::to_string(seconds) + "s");
}

} // namespace game
