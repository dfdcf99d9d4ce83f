/*
 * Plays each impact as a short rumble on the first haptic device that can rumble and does not
 * share a controller's name. The device is looked for when first needed and the outcome kept, so
 * one plugged in after a failed search is not found. With no device an impact does nothing; a
 * refused rumble throws.
 */
#include "engine/backend/sdl_gles/haptics/SdlHaptics.h"

#include "engine/core/Log.h"

#include <set>
#include <string>

namespace engine {

namespace {

struct Rumble {
    float Strength;
    Uint32 Milliseconds;
};

// A tap, a knock and a thump, as phone impacts feel.
Rumble RumbleFor(HapticImpact impact) {
    switch (impact) {
    case HapticImpact::Light: return {0.3f, 15};
    case HapticImpact::Medium: return {0.5f, 25};
    case HapticImpact::Heavy: return {0.8f, 40};
    }
    // Reached only by a value outside the three named, which then feels like Medium.
    return {0.5f, 25};
}

// SDL lists a controller's motor among the haptic devices under the
// controller's own name; that name is how we tell them apart.
std::set<std::string> ControllerNames() {
    std::set<std::string> names;
    // Without the joystick subsystem the set is empty, so no device is left out by name.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return names;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (const char* name = SDL_JoystickNameForIndex(i)) names.insert(name);
    return names;
}

} // namespace

SdlHaptics::SdlHaptics() {
    m_SubsystemStarted = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    if (!m_SubsystemStarted) Log::Info("no haptics: SDL haptics did not start (", SDL_GetError(), ")");
}

SdlHaptics::~SdlHaptics() {
    // The device goes before the subsystem it was opened from.
    if (m_Device) SDL_HapticClose(m_Device);
    if (m_SubsystemStarted) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::OpenDevice() {
    m_Searched = true;
    if (!m_SubsystemStarted) return;
    const std::set<std::string> controllers = ControllerNames();
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        const char* name = SDL_HapticName(i);
        if (name && controllers.count(name)) continue;
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        // SDL needs the rumble set up once before SDL_HapticRumblePlay; a device that fails either
        // call is closed and the next one tried.
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            m_Device = device;
            Log::Info("haptics through ", name ? name : "the haptic device");
            return;
        }
        SDL_HapticClose(device);
    }
}

bool SdlHaptics::IsSupported() {
    if (!m_Searched) OpenDevice();
    return m_Device != nullptr;
}

void SdlHaptics::Impact(HapticImpact impact) {
    // m_Active is tested first, so no search for a device starts while it is false.
    if (!m_Active || !IsSupported()) return;
    const Rumble rumble = RumbleFor(impact);
    if (SDL_HapticRumblePlay(m_Device, rumble.Strength, rumble.Milliseconds) != 0)
        throw HapticsError(std::string("the haptic device refused the rumble: ") + SDL_GetError());
}

} // namespace engine
