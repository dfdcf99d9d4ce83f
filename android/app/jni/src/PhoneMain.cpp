// The phone build's entry point. SDL's activity calls SDL_main (what <SDL.h>
// turns main into) once the surface exists; from there the game runs as in
// the desktop window, full screen, with the content unpacked from the
// package and the saves in the app's own storage (SDL_GetPrefPath).
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/WindowedGame.h"
#include "src/ContentUnpacker.h"

#include <SDL.h>

#include <string>

int main(int, char**) {
    const char* storage = SDL_AndroidGetInternalStoragePath();
    std::string error;
    const std::filesystem::path content =
        storage ? phone::ContentUnpacker::Unpack(storage, std::string(app::build::Version), error)
                : std::filesystem::path();
    if (content.empty()) {
        if (!storage) error = std::string("the phone gave no internal storage: ") + SDL_GetError();
        SDL_Log("piecework: %s", error.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Piecework", ("The game cannot start: " + error).c_str(),
                                 nullptr);
        return 1;
    }
    // The defaults are the player's game: a window (the whole screen here), the device's data folder.
    const app::CommandLine line;
    return app::RunWindowedGame(line, content).value_or(1);
}
