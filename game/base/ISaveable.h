#pragma once

namespace game {

// A service that takes part in the save file: Serialize makes a new record
// from its state, Deserialize replaces its state with a record.
template <class TRecord> class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual TRecord Serialize() const = 0;
    virtual void Deserialize(const TRecord& record) = 0;
};

} // namespace game
