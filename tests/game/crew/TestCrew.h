#pragma once

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "game/base/ContentReader.h"
#include "game/base/WorkerCatalogue.h"
#include "game/crew/WorkerFactory.h"
#include "game/scene/ForemanBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace crew {

// The crew's content and the workers built from it, as the game's content
// holds them, for the tests that build their scenes by hand.
struct TestCrew {
    game::WorkerCatalogue Catalogue;
    game::WorkerFactory Factory{Catalogue};

    // The shipped content/workers.json in `contentFolder`, changed first by
    // `edit` where given.
    static TestCrew Shipped(const std::filesystem::path& contentFolder,
                            const std::function<void(game::WorkerCatalogue::Json&)>& edit = {}) {
        auto json = game::ContentReader::ParseFile(contentFolder / "workers.json", "content/workers.json").ToJson();
        if (edit) edit(json);
        auto loaded = game::WorkerCatalogue::FromJson(json, "content/workers.json");
        EXPECT_TRUE(loaded) << loaded.Message();
        return TestCrew{std::move(loaded.Value())};
    }

    game::Prorab& AddForeman(engine::Engine& engine, engine::Transform& truck, engine::Transform& gate,
                             engine::Transform& spawn) const {
        return game::ForemanBuilder::Build(engine, Factory, Catalogue.Spawn, truck, gate, spawn);
    }
};

// A headless engine at 1/20 s frames and no scene, for building workers
// and the foreman by hand.
class CrewBuildTest : public ::testing::Test {
protected:
    engine::HeadlessBackend backend{0.05};
    engine::Engine& engine = backend.GetEngine();
};

} // namespace crew
