#pragma once

#include "engine/core/Component.h"
#include "engine/render/AnimatorController.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Plays the states of an AnimatorController on one object and holds its
// parameter values. Time runs only while the component is active and
// enabled: Update advances the state by DeltaTime x Speed() x the state's
// speed x the controller's speed parameter. A trigger fires the first
// declared transition that leaves the current state (or any state) and is
// consumed by it; a trigger no transition takes stays set until one does or
// it is reset. Transitions are checked when a trigger is set, when the state
// changes and when the component is enabled, so the order in which other
// components update within a frame makes no difference.
class Animator final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    static int StringToHash(std::string_view name) { return AnimatorController::Hash(name); }

    // Resets to the default state with every parameter at its default.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_Controller; }

    // Enters `state` at `normalizedTime` of its cycle (negative: from the
    // start). Only layer 0 exists; other layers and unknown states are
    // logged and ignored.
    void Play(std::string_view state, int layer = 0, float normalizedTime = -1.0f);
    void Play(int stateHash, int layer = 0, float normalizedTime = -1.0f);

    void SetTrigger(int id);
    void ResetTrigger(int id);
    bool GetTrigger(int id) const;
    void SetFloat(int id, float value);
    float GetFloat(int id) const;
    void SetBool(int id, bool value);
    bool GetBool(int id) const;

    // Empty without a controller.
    const std::string& CurrentState() const;
    bool IsInState(int stateHash) const;
    // 0..1 within the cycle of a looping state; a non-looping state stops at 1.
    float NormalizedTime() const;
    // A non-looping state has reached its end.
    bool StateFinished() const;

    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    const AnimatorController::State* Current() const;
    // Index of the parameter `id` if it exists and has the type, else -1 (logged).
    int ParameterIndex(int id, AnimatorController::ParameterType type, const char* action) const;
    bool CanPlay(int layer) const;
    void Enter(int stateIndex, float normalizedTime);
    void FireTransitions();

    std::shared_ptr<const AnimatorController> m_Controller;
    int m_State = -1;
    double m_StateTime = 0; // seconds into the current cycle
    std::vector<float> m_Values; // per controller parameter; bools and triggers as 0/1
    float m_Speed = 1.0f;
};

} // namespace engine
