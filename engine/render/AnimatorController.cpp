/*
 * Builds the table of states, parameters and transitions that animators play from, checking each
 * entry as it is added. Names are reduced to hashes, and lookups go from hash to index by a linear
 * scan. States and parameters must be added before the transitions, default state or speed
 * parameter that refer to them, since those calls resolve names immediately. Entries are appended
 * and not removed, so stored indices stay valid as the lists grow.
 */
#include "engine/render/AnimatorController.h"

#include "engine/core/BitCast.h"
#include "engine/core/Log.h"

#include <cmath>

namespace engine {

int AnimatorController::Hash(std::string_view name) {
    // 32-bit FNV-1a: stable across runs and platforms, so ids can be constants.
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast to an unsigned byte keeps characters above 127 from being sign-extended where
        // char is signed, which would change the hash between platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    // Keeps the bits as they are, so an id can be negative; do not use a negative id to mean
    // "none".
    return BitCast<int>(hash);
}

// States and parameters are looked up separately, so each only clashes with its own kind.
bool AnimatorController::StateTaken(const std::string& name, int hash) const {
    for (const State& s : m_States) {
        // Compares hashes, not text: two different names with the same hash are refused too,
        // because a lookup could only ever reach the first.
        if (s.Hash != hash) continue;
        Log::Error("animator controller '", m_Name, "': state '", name, "' clashes with state '", s.Name, "'");
        return true;
    }
    return false;
}

bool AnimatorController::ParameterTaken(const std::string& name, int hash) const {
    for (const Parameter& p : m_Parameters) {
        if (p.Hash != hash) continue;
        Log::Error("animator controller '", m_Name, "': parameter '", name, "' clashes with parameter '", p.Name,
                   "'");
        return true;
    }
    return false;
}

bool AnimatorController::AddState(std::string name, float length, bool loop, float speed) {
    const int hash = Hash(name);
    if (StateTaken(name, hash)) return false;
    // Animator divides by the length and takes fmod with it, so zero, negative or non-finite
    // values must not get in. The state is still added and the call returns true.
    if (!std::isfinite(length) || length <= 0.0f) {
        Log::Error("animator controller '", m_Name, "': state '", name, "' has length ", length, "; using 1 s");
        length = 1.0f;
    }
    if (!std::isfinite(speed)) {
        Log::Error("animator controller '", m_Name, "': state '", name, "' has speed ", speed, "; using 1");
        speed = 1.0f;
    }
    m_States.push_back(State{std::move(name), hash, length, loop, speed});
    return true;
}

bool AnimatorController::AddParameter(Parameter parameter) {
    // The hash is set here for all three kinds; the callers pass 0 as a placeholder.
    parameter.Hash = Hash(parameter.Name);
    if (ParameterTaken(parameter.Name, parameter.Hash)) return false;
    m_Parameters.push_back(std::move(parameter));
    return true;
}

bool AnimatorController::AddFloat(std::string name, float defaultValue) {
    return AddParameter(Parameter{std::move(name), 0, ParameterType::Float, defaultValue, false});
}

bool AnimatorController::AddBool(std::string name, bool defaultValue) {
    return AddParameter(Parameter{std::move(name), 0, ParameterType::Bool, 0.0f, defaultValue});
}

bool AnimatorController::AddTrigger(std::string name) {
    return AddParameter(Parameter{std::move(name), 0, ParameterType::Trigger, 0.0f, false});
}

bool AnimatorController::AddTransition(std::string_view from, std::string_view trigger, std::string_view to) {
    // The source is checked before anything is appended, so a failure leaves no transition behind.
    const int source = FindState(Hash(from));
    if (source < 0) {
        Log::Error("animator controller '", m_Name, "': transition from unknown state '", from, "'");
        return false;
    }
    if (!AddAnyStateTransition(trigger, to)) return false;
    // The call above has just appended a transition from any state; filling in From narrows it to
    // this source.
    m_Transitions.back().From = m_States[static_cast<size_t>(source)].Hash;
    return true;
}

bool AnimatorController::AddAnyStateTransition(std::string_view trigger, std::string_view to) {
    const int target = FindState(Hash(to));
    if (target < 0) {
        Log::Error("animator controller '", m_Name, "': transition to unknown state '", to, "'");
        return false;
    }
    const int parameter = FindParameter(Hash(trigger));
    // The type is checked as well because firing resets the value to 0, which suits a trigger but
    // would overwrite a float or bool.
    if (parameter < 0 || m_Parameters[static_cast<size_t>(parameter)].Type != ParameterType::Trigger) {
        Log::Error("animator controller '", m_Name, "': transition to '", to, "' needs a trigger, and '", trigger,
                   "' is not one");
        return false;
    }
    m_Transitions.push_back(Transition{std::nullopt, Hash(trigger), Hash(to)});
    return true;
}

bool AnimatorController::SetSpeedParameter(std::string_view floatParameter) {
    const int parameter = FindParameter(Hash(floatParameter));
    if (parameter < 0 || m_Parameters[static_cast<size_t>(parameter)].Type != ParameterType::Float) {
        Log::Error("animator controller '", m_Name, "': speed parameter '", floatParameter,
                   "' is not a float parameter");
        return false;
    }
    // Kept as an index, which an Animator applies directly to its own value list.
    m_SpeedParameter = parameter;
    return true;
}

bool AnimatorController::SetDefaultState(std::string_view state) {
    const int index = FindState(Hash(state));
    if (index < 0) {
        Log::Error("animator controller '", m_Name, "': default state '", state, "' is unknown");
        return false;
    }
    m_DefaultState = index;
    return true;
}

// The add methods refuse repeated hashes, so at most one entry can match.
int AnimatorController::FindState(int hash) const {
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].Hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].Hash == hash) return static_cast<int>(i);
    return -1;
}

} // namespace engine
