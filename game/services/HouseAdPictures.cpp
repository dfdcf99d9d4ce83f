/*
 * Turns the worlds' PNG files into one sprite atlas, which HouseAdOverlay draws its cards'
 * pictures from. Each file is read, decoded once as a check and handed to the atlas builder with a
 * painter that decodes the kept bytes again. A file that fails any step costs only its own world
 * the picture.
 */
#include "game/services/HouseAdPictures.h"

#include "engine/core/Log.h"
#include "engine/ui/PngImage.h"
#include "engine/ui/Sdf.h"
#include "engine/ui/SpriteAtlasBuilder.h"
#include "game/base/ContentReader.h"

namespace game {

std::filesystem::path HouseAdPictures::RelativePath(const std::string& world) {
    return std::filesystem::path("ads") / (world + ".png");
}

std::shared_ptr<const engine::SpriteAtlas> HouseAdPictures::Load(const std::filesystem::path& contentFolder,
                                                                 const std::vector<std::string>& worlds) {
    engine::SpriteAtlasBuilder builder;
    for (const std::string& world : worlds) {
        const std::filesystem::path relative = RelativePath(world);
        const std::string label = ContentReader::LabelFor(contentFolder, relative);
        std::string error;
        auto bytes = engine::PngImage::ReadBytes(contentFolder / relative, label, error);
        std::optional<engine::PngImage> picture;
        // Decoded here only to check it: these pixels are dropped at the end of the pass.
        if (bytes) picture = engine::PngImage::Decode(*bytes, label, error);
        if (picture && (picture->Width != Size.x || picture->Height != Size.y)) {
            error = label + ": " + std::to_string(picture->Width) + " x " + std::to_string(picture->Height) +
                    " pixels, not " + std::to_string(Size.x) + " x " + std::to_string(Size.y);
            // Emptied so that a wrong size, say 960 x 720, takes the same warning and skip below
            // as an unreadable file.
            picture.reset();
        }
        if (!picture) {
            engine::Log::Warning(error, "; the ads for ", world, " go without a picture");
            continue;
        }
        // The file's bytes stay (a few dozen KiB), not its pixels: the atlas
        // paints them again from these if a renderer let its copy go.
        auto kept = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
        // The painter may run after this pass has ended, so it captures by value and shares
        // ownership of the bytes.
        builder.Add(world, Size, [kept, label](engine::SpritePainter& p) {
            std::string ignored;
            const auto again = engine::PngImage::Decode(*kept, label, ignored);
            if (!again) return;
            const glm::vec2 half = glm::vec2(Size) * 0.5f;
            p.Picture(again->Rgba, [half](glm::vec2 q) { return engine::sdf::RoundedBox(q, half, CornerRadius); });
        });
    }
    // Reached with an empty list too; ShowPicture takes a null atlas as no picture and hides the
    // image.
    if (builder.Count() == 0) return nullptr;
    return std::shared_ptr<const engine::SpriteAtlas>(builder.Build());
}

} // namespace game
