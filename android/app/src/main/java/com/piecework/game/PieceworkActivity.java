package com.piecework.game;

import android.graphics.Insets;
import android.os.Build;
import android.os.Bundle;
import android.view.DisplayCutout;
import android.view.View;
import android.view.Window;
import android.view.WindowInsets;
import android.view.WindowManager;

import org.libsdl.app.SDLActivity;

/**
 * The game's only activity. SDL's activity owns the surface, the input and
 * the life cycle and calls the native SDL_main; the game adds which
 * libraries hold it, and tells the native side which edges of the screen
 * the phone keeps for itself (status and navigation bars, the camera
 * cutout), so the interface stays clear of them.
 */
public class PieceworkActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "piecework"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        // SDL's activity shows an error and goes no further without its libraries.
        if (mBrokenLibraries) return;
        Window window = getWindow();
        // The surface covers the whole window on every version, as it must
        // from API 35 on: the insets below are then the surface's own.
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.R) {
            window.setDecorFitsSystemWindows(false);
        } else {
            View decor = window.getDecorView();
            decor.setSystemUiVisibility(decor.getSystemUiVisibility() | View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                    | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION);
        }
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
            // Drawn beside a cutout on the short edges too (a notch at the top).
            WindowManager.LayoutParams attributes = window.getAttributes();
            attributes.layoutInDisplayCutoutMode = WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            window.setAttributes(attributes);
        }
        View decor = window.getDecorView();
        decor.setOnApplyWindowInsetsListener((view, insets) -> {
            reportSafeArea(insets);
            return view.onApplyWindowInsets(insets);
        });
        decor.requestApplyInsets();
    }

    /** Every change of the window's insets, in pixels, to the game's native side. */
    private static void reportSafeArea(WindowInsets insets) {
        int top, right, bottom, left;
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.R) {
            Insets kept = insets.getInsets(WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
            top = kept.top;
            right = kept.right;
            bottom = kept.bottom;
            left = kept.left;
        } else {
            top = insets.getSystemWindowInsetTop();
            right = insets.getSystemWindowInsetRight();
            bottom = insets.getSystemWindowInsetBottom();
            left = insets.getSystemWindowInsetLeft();
            if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
                DisplayCutout cutout = insets.getDisplayCutout();
                if (cutout != null) {
                    top = Math.max(top, cutout.getSafeInsetTop());
                    right = Math.max(right, cutout.getSafeInsetRight());
                    bottom = Math.max(bottom, cutout.getSafeInsetBottom());
                    left = Math.max(left, cutout.getSafeInsetLeft());
                }
            }
        }
        nativeSafeAreaChanged(top, right, bottom, left);
    }

    /** SafeAreaBridge.cpp: hands the insets to the game's thread (engine::ReportedInsets). */
    private static native void nativeSafeAreaChanged(int top, int right, int bottom, int left);
}
