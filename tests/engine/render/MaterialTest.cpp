/*
 * Checks the named values a material stores: reading with a fallback, overwriting, cloning and
 * refusing numbers that are not finite. Materials are made directly, with no engine behind them.
 */
#include "engine/core/Log.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

TEST(MaterialTest, NamedPropertiesAreKeptPerMaterialAndCopiedByClone) {
    auto sky = Material::Create("sky");
    EXPECT_FALSE(sky->HasProperty("_Rotation"));
    EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation", 7.0f), 7.0f) << "unset: the fallback";
    sky->SetFloat("_Rotation", 120.0f);
    sky->SetFloat("_Rotation", 117.0f);
    sky->SetVector("_Horizon", {0.6f, 0.8f, 0.9f, 1.0f});
    EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), 117.0f);
    EXPECT_EQ(sky->GetVector("_Horizon"), glm::vec4(0.6f, 0.8f, 0.9f, 1.0f));

    auto copy = sky->Clone();
    // Writing to the clone must not show in the original, so the two cannot share one property
    // table.
    copy->SetFloat("_Rotation", 3.0f);
    EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), 117.0f);
    EXPECT_FLOAT_EQ(copy->GetFloat("_Rotation"), 3.0f);
    EXPECT_EQ(copy->GetVector("_Horizon"), sky->GetVector("_Horizon"));
}

TEST(MaterialTest, APropertyThatIsNotANumberIsRefusedAndTheOldValueKept) {
    auto sky = Material::Create("sky");
    sky->SetFloat("_Rotation", 45.0f);
    LogCapture log;
    sky->SetFloat("_Rotation", std::numeric_limits<float>::quiet_NaN());
    // One infinite component rejects the whole vector. As no earlier value exists, the property
    // stays unset, whereas the refused float above leaves 45 in place.
    sky->SetVector("_Horizon", {1.0f, std::numeric_limits<float>::infinity(), 0.0f, 1.0f});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "_Rotation"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "_Horizon"));
    EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), 45.0f);
    EXPECT_FALSE(sky->HasProperty("_Horizon"));
}

} // namespace
