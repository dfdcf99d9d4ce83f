#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Shared description of how an animated object moves between states: the
// states (name, length, looping, speed), the parameters an Animator holds
// values for, and the transitions a trigger fires. Everything is looked up
// by name hash (Animator::StringToHash). Built once, then shared read-only
// between animators as std::shared_ptr<const AnimatorController>.
class AnimatorController {
public:
    enum class ParameterType { Float, Bool, Trigger };

    struct State {
        std::string Name;
        int Hash = 0;
        float Length = 1.0f; // seconds for one cycle at speed 1
        bool Loop = true;
        float Speed = 1.0f;
    };

    struct Parameter {
        std::string Name;
        int Hash = 0;
        ParameterType Type = ParameterType::Float;
        float DefaultFloat = 0.0f;
        bool DefaultBool = false;
    };

    // From a named state, or from any state, when the trigger is set.
    struct Transition {
        std::optional<int> From; // none: from any state
        int Trigger = 0;
        int To = 0;
    };

    explicit AnimatorController(std::string name = "Controller") : m_Name(std::move(name)) {}

    static int Hash(std::string_view name);

    const std::string& Name() const { return m_Name; }

    // Each returns false, with a logged error, for a duplicate name, an
    // unknown state or parameter, or a parameter of the wrong type; the
    // controller is left as it was.
    bool AddState(std::string name, float length, bool loop = true, float speed = 1.0f);
    bool AddFloat(std::string name, float defaultValue = 0.0f);
    bool AddBool(std::string name, bool defaultValue = false);
    bool AddTrigger(std::string name);
    bool AddTransition(std::string_view from, std::string_view trigger, std::string_view to);
    bool AddAnyStateTransition(std::string_view trigger, std::string_view to);
    // The float parameter that multiplies playback speed of every state.
    bool SetSpeedParameter(std::string_view floatParameter);
    // The state an animator starts in; the first added unless set.
    bool SetDefaultState(std::string_view state);

    const std::vector<State>& States() const { return m_States; }
    const std::vector<Parameter>& Parameters() const { return m_Parameters; }
    const std::vector<Transition>& Transitions() const { return m_Transitions; }

    // Indices into States()/Parameters(), or -1.
    int FindState(int hash) const;
    int FindParameter(int hash) const;
    int DefaultState() const { return m_States.empty() ? -1 : m_DefaultState; }
    // Index of the speed parameter, or -1.
    int SpeedParameter() const { return m_SpeedParameter; }

private:
    bool AddParameter(Parameter parameter);
    bool StateTaken(const std::string& name, int hash) const;
    bool ParameterTaken(const std::string& name, int hash) const;

    std::string m_Name;
    std::vector<State> m_States;
    std::vector<Parameter> m_Parameters;
    std::vector<Transition> m_Transitions;
    int m_DefaultState = 0;
    int m_SpeedParameter = -1;
};

} // namespace engine
