#pragma once

#include "engine/core/Engine.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Writes "name:Hook" into a shared journal for every lifecycle hook, and runs
// an optional action on Update so tests can create/destroy things mid-frame.
class Probe : public engine::Component {
public:
    Probe(std::vector<std::string>& journal, std::string name) : m_Journal(journal), m_Name(std::move(name)) {}

    std::function<void()> OnUpdate;
    std::function<void()> OnAwake;
    std::function<void()> OnStart;
    int Updates = 0;

    void OnApplicationPause(bool paused) override { Log(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Log("Quit"); }
    using Component::SetUpdating;

protected:
    void Awake() override {
        Log("Awake");
        if (OnAwake) OnAwake();
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override {
        Log("Start");
        if (OnStart) OnStart();
    }
    void Update() override {
        ++Updates;
        Log("Update");
        if (OnUpdate) OnUpdate();
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { m_Journal.push_back(m_Name + ":" + hook); }
    std::vector<std::string>& m_Journal;
    std::string m_Name;
};

// A component with no hooks of its own, for owning routines.
class Host : public engine::Component {};

} // namespace testing_support
