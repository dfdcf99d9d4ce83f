// The activity's window insets (PieceworkActivity.reportSafeArea, on the
// phone's UI thread) into the engine, which hands them to the platform on
// the game's thread at its next frame.
#include "engine/platform/ReportedInsets.h"

#include <jni.h>

extern "C" JNIEXPORT void JNICALL Java_com_piecework_game_PieceworkActivity_nativeSafeAreaChanged(
    JNIEnv*, jclass, jint top, jint right, jint bottom, jint left) {
    // Pixels of the window, which the surface covers; Platform refuses negative edges.
    engine::ReportedInsets::Device().Report(
        {static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom), static_cast<float>(left)});
}
