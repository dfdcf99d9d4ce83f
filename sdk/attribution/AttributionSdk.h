#pragma once

namespace sdk {

// The attribution SDK: started by its own scene component with settings of
// its own; the game tells it nothing else.
class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    AttributionSdk(const AttributionSdk&) = delete;
    AttributionSdk& operator=(const AttributionSdk&) = delete;

    virtual void StartTracking() = 0;

protected:
    AttributionSdk() = default;
};

} // namespace sdk
