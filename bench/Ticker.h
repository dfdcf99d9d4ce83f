#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace bench {

// The small component of the benchmarks. It tallies its lifecycle calls in a
// record the benchmark owns (the component itself dies with its object), so
// a benchmark can check the engine really ran what it timed.
class Ticker final : public engine::Component {
public:
    struct Tally {
        uint64_t Awakes = 0;
        uint64_t Starts = 0;
        uint64_t Updates = 0;
        uint64_t Destroys = 0;
    };

    explicit Ticker(Tally& tally) : m_Tally(&tally) {}

protected:
    void Awake() override { ++m_Tally->Awakes; }
    void Start() override { ++m_Tally->Starts; }
    void Update() override { ++m_Tally->Updates; }
    void OnDestroy() override { ++m_Tally->Destroys; }

private:
    Tally* m_Tally;
};

} // namespace bench
