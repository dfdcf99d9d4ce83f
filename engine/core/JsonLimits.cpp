#include "engine/core/JsonLimits.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace engine {

namespace {

// Counts as the parser reads; returning false stops it there.
class Counter final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Counter(const JsonLimits& limits) : m_Limits(limits) {}

    const std::string& Problem() const { return m_Problem; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }

    bool start_object(std::size_t) override { return Open(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t&) override {
        if (++m_Keys > m_Limits.MaxKeys)
            return Refuse("holds more than " + std::to_string(m_Limits.MaxKeys) + " keys");
        if (!m_KeysPerLevel.empty() && ++m_KeysPerLevel.back() > m_Limits.MaxKeysPerObject)
            return Refuse("has an object of more than " + std::to_string(m_Limits.MaxKeysPerObject) + " keys");
        return true;
    }

    // Not JSON: the real parse will say where and why.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Open() {
        if (m_KeysPerLevel.size() >= m_Limits.MaxDepth)
            return Refuse("nests objects and arrays more than " + std::to_string(m_Limits.MaxDepth) + " deep");
        m_KeysPerLevel.push_back(0);
        return true;
    }
    bool Close() {
        if (!m_KeysPerLevel.empty()) m_KeysPerLevel.pop_back();
        return true;
    }
    bool Refuse(std::string why) {
        m_Problem = std::move(why);
        return false;
    }

    const JsonLimits& m_Limits;
    std::vector<size_t> m_KeysPerLevel;
    size_t m_Keys = 0;
    std::string m_Problem;
};

} // namespace

std::string JsonLimits::Check(std::string_view text) const {
    Counter counter(*this);
    nlohmann::json::sax_parse(text, &counter);
    return counter.Problem();
}

} // namespace engine
