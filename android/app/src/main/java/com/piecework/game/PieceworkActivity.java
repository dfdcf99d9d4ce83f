package com.piecework.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's only activity. SDL's activity owns the surface, the input and
 * the life cycle and calls the native SDL_main; all the game adds is which
 * libraries hold it.
 */
public class PieceworkActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "piecework"};
    }
}
