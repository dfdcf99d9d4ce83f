#pragma once

#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace testing_support {

// Two points within `eps` of each other, printing both when they are not.
inline ::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    if (glm::distance(a, b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

} // namespace testing_support
