#pragma once

#include <cassert>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace game {

// A loaded value, or every reason it could not be loaded. Loaders return it
// instead of throwing so a caller can show the messages and keep running.
template <class T> class ContentResult {
public:
    static ContentResult Success(T value) {
        ContentResult result;
        result.m_Value.emplace(std::move(value));
        return result;
    }
    static ContentResult Failure(std::vector<std::string> errors) {
        assert(!errors.empty() && "a failure says why");
        ContentResult result;
        result.m_Errors = std::move(errors);
        return result;
    }
    static ContentResult Failure(std::string error) { return Failure(std::vector<std::string>{std::move(error)}); }

    bool Ok() const { return m_Value.has_value(); }
    explicit operator bool() const { return Ok(); }

    T& Value() {
        assert(Ok());
        return *m_Value;
    }
    const T& Value() const {
        assert(Ok());
        return *m_Value;
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const std::vector<std::string>& Errors() const { return m_Errors; }
    // The errors, one a line.
    std::string Message() const {
        std::ostringstream out;
        for (size_t i = 0; i < m_Errors.size(); ++i) out << (i ? "\n" : "") << m_Errors[i];
        return out.str();
    }

private:
    ContentResult() = default;

    std::optional<T> m_Value;
    std::vector<std::string> m_Errors;
};

} // namespace game
