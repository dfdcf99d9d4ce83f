/*
 * Runs one object's playback through the states of a shared, read-only controller. What changes
 * here is the current state index, the seconds into that state and one float per parameter. Play
 * and SetTrigger can change state at once, while Update moves time and never changes state. Play,
 * SetTrigger and enabling the component all end in FireTransitions, which follows transitions
 * until no set trigger applies. A controller must be set first: without one, Play and the
 * parameter calls log a warning and Update does nothing.
 */
#include "engine/render/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// CurrentState returns a reference, so its empty fallback has to outlive the call.
const std::string NoState;

const char* TypeName(AnimatorController::ParameterType type) {
    switch (type) {
    case AnimatorController::ParameterType::Float: return "float";
    case AnimatorController::ParameterType::Bool: return "bool";
    case AnimatorController::ParameterType::Trigger: return "trigger";
    }
    return "?";
}
} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// Values are pushed in the order of Parameters(), so one index from FindParameter addresses both
// lists. The playback speed set on this component is kept.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_Controller = std::move(controller);
    m_Values.clear();
    // Cleared before the null check, so dropping the controller leaves no index into the old one's
    // states.
    m_State = -1;
    m_StateTime = 0;
    if (!m_Controller) return;
    for (const auto& p : m_Controller->Parameters())
        m_Values.push_back(p.Type == AnimatorController::ParameterType::Float ? p.DefaultFloat
                                                                              : (p.DefaultBool ? 1.0f : 0.0f));
    m_State = m_Controller->DefaultState();
}

const AnimatorController::State* Animator::Current() const {
    if (!m_Controller || m_State < 0) return nullptr;
    return &m_Controller->States()[static_cast<size_t>(m_State)];
}

bool Animator::CanPlay(int layer) const {
    if (layer != 0) {
        Log::Warning("Animator on '", GetGameObject().Name(), "': layer ", layer,
                     " does not exist (only layer 0); Play ignored");
        return false;
    }
    if (!m_Controller) {
        Log::Warning("Animator on '", GetGameObject().Name(), "': Play without a controller");
        return false;
    }
    return true;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!CanPlay(layer)) return;
    const int index = m_Controller->FindState(StringToHash(state));
    if (index < 0) {
        Log::Warning("Animator on '", GetGameObject().Name(), "': controller '", m_Controller->Name(),
                     "' has no state '", state, "'; Play ignored");
        return;
    }
    Enter(index, normalizedTime);
    // A trigger still set from earlier may have a transition out of the new state, so Play can end
    // in a different state from the one asked for.
    FireTransitions();
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!CanPlay(layer)) return;
    const int index = m_Controller->FindState(stateHash);
    if (index < 0) {
        Log::Warning("Animator on '", GetGameObject().Name(), "': controller '", m_Controller->Name(),
                     "' has no state with hash ", stateHash, "; Play ignored");
        return;
    }
    Enter(index, normalizedTime);
    FireTransitions();
}

// Expects a valid index and a controller. Takes effect even while the component is disabled; just
// the transitions wait for enabling.
void Animator::Enter(int stateIndex, float normalizedTime) {
    m_State = stateIndex;
    const auto& state = m_Controller->States()[static_cast<size_t>(stateIndex)];
    const double length = state.Length;
    double t = normalizedTime < 0.0f ? 0.0 : static_cast<double>(normalizedTime) * length;
    if (state.Loop) {
        // Wraps a looping state and stops a non-looping one at its end: with length 2 and
        // normalizedTime 1.25, t is 2.5, which becomes 0.5 when looping and 2 when not.
        t = std::fmod(t, length);
    } else {
        t = std::min(t, length);
    }
    m_StateTime = t;
}

// Each pass takes at most one transition and then rescans from the new state. With A to B on
// trigger p, B to C on trigger q, and both set, the first pass enters B, the second enters C and
// the third finds nothing. While the component is inactive or disabled the triggers stay set, and
// OnEnable picks them up.
void Animator::FireTransitions() {
    // Each firing consumes a trigger, so this ends.
    while (IsActiveAndEnabled()) {
        const AnimatorController::State* state = Current();
        if (!state) return;
        bool fired = false;
        for (const auto& transition : m_Controller->Transitions()) {
            // Declaration order alone decides between candidates; a transition from any state has
            // no lower rank than one from a named state, and may re-enter the state it is already
            // in.
            if (transition.From && *transition.From != state->Hash) continue;
            const int parameter = m_Controller->FindParameter(transition.Trigger);
            if (parameter < 0 || m_Values[static_cast<size_t>(parameter)] == 0.0f) continue;
            // Without this reset, a transition from any state would match again on each pass and
            // the loop would not end.
            m_Values[static_cast<size_t>(parameter)] = 0.0f;
            // The target was checked when the transition was added, so the lookup finds it. The
            // negative time starts the state at 0.
            Enter(m_Controller->FindState(transition.To), -1.0f);
            fired = true;
            // The remaining transitions were being matched against the state just left, so the
            // scan has to restart.
            break;
        }
        if (!fired) return;
    }
}

// The shared gate for the parameter accessors: a non-negative result is in range for m_Values and
// has the expected type. A missing controller is reported as a missing parameter.
int Animator::ParameterIndex(int id, AnimatorController::ParameterType type, const char* action) const {
    const int index = m_Controller ? m_Controller->FindParameter(id) : -1;
    if (index < 0) {
        Log::Warning("Animator on '", GetGameObject().Name(), "': ", action, ": no parameter with hash ", id);
        return -1;
    }
    const auto& parameter = m_Controller->Parameters()[static_cast<size_t>(index)];
    if (parameter.Type != type) {
        Log::Warning("Animator on '", GetGameObject().Name(), "': ", action, ": parameter '", parameter.Name,
                     "' is a ", TypeName(parameter.Type), ", not a ", TypeName(type));
        return -1;
    }
    return index;
}

void Animator::SetTrigger(int id) {
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Trigger, "SetTrigger");
    if (index < 0) return;
    m_Values[static_cast<size_t>(index)] = 1.0f;
    // Fires within the call, so the trigger may already be consumed, and the state changed, when
    // SetTrigger returns.
    FireTransitions();
}

void Animator::ResetTrigger(int id) {
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Trigger, "ResetTrigger");
    if (index >= 0) m_Values[static_cast<size_t>(index)] = 0.0f;
}

bool Animator::GetTrigger(int id) const {
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Trigger, "GetTrigger");
    return index >= 0 && m_Values[static_cast<size_t>(index)] != 0.0f;
}

void Animator::SetFloat(int id, float value) {
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Float, "SetFloat");
    if (index >= 0) m_Values[static_cast<size_t>(index)] = value;
}

// An unknown id or a wrong type reads as 0, which a caller can tell from a stored 0 just by the
// log.
float Animator::GetFloat(int id) const {
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Float, "GetFloat");
    return index >= 0 ? m_Values[static_cast<size_t>(index)] : 0.0f;
}

void Animator::SetBool(int id, bool value) {
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Bool, "SetBool");
    if (index >= 0) m_Values[static_cast<size_t>(index)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(int id) const {
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Bool, "GetBool");
    return index >= 0 && m_Values[static_cast<size_t>(index)] != 0.0f;
}

const std::string& Animator::CurrentState() const {
    const AnimatorController::State* state = Current();
    return state ? state->Name : NoState;
}

bool Animator::IsInState(int stateHash) const {
    const AnimatorController::State* state = Current();
    return state && state->Hash == stateHash;
}

float Animator::NormalizedTime() const {
    const AnimatorController::State* state = Current();
    if (!state) return 0.0f;
    // Reports exactly 1 as soon as StateFinished holds, so the two agree even when the summed time
    // is a hair short of the length.
    if (StateFinished()) return 1.0f;
    return static_cast<float>(m_StateTime / static_cast<double>(state->Length));
}

bool Animator::StateFinished() const {
    const AnimatorController::State* state = Current();
    if (!state || state->Loop) return false;
    const double length = state->Length;
    // Time is a sum of frame steps and can land just below the length, so the end is accepted
    // within the clock's tolerance.
    return m_StateTime >= length - Time::Tolerance(length);
}

void Animator::OnEnable() { FireTransitions(); }

void Animator::Update() {
    const AnimatorController::State* state = Current();
    if (!state) return;
    float rate = m_Speed * state->Speed;
    // The local `speed` is a parameter index, not a rate; -1 means the controller has none. A
    // value of 0 in that parameter freezes the state.
    if (const int speed = m_Controller->SpeedParameter(); speed >= 0) rate *= m_Values[static_cast<size_t>(speed)];
    const double length = state->Length;
    m_StateTime += static_cast<double>(GetGameObject().GetEngine().GetTime().DeltaTime()) * rate;
    if (!state->Loop) {
        // The rate may be negative, so a state played backwards has to stop at 0 as well as at its
        // length.
        m_StateTime = std::clamp(m_StateTime, 0.0, length);
        return;
    }
    // A cycle that ends within the clock's tolerance wraps on that frame, not the next.
    if (m_StateTime >= length - Time::Tolerance(length) || m_StateTime < 0.0) {
        // fmod keeps the overshoot and the sign: with length 2, a time of 2.1 becomes 0.1, and
        // -0.5 stays -0.5 until the next line lifts it to 1.5.
        m_StateTime = std::fmod(m_StateTime, length);
        if (m_StateTime < 0.0) m_StateTime += length;
        // A time just short of the length passes through fmod unchanged, so it is moved to 0 here
        // to complete the wrap.
        if (length - m_StateTime <= Time::Tolerance(length)) m_StateTime = 0.0;
    }
}

} // namespace engine
