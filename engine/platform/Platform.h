#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Haptics.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/WallClock.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// What the game asks of the device: preferences, the data folder, the wall
// clock, the app's version and screen, opening a URL, reachability, quitting
// and tidying memory. A backend derives from it for its own device.
class Platform {
public:
    struct Config {
        std::filesystem::path DataFolder; // empty: DataFolder::Resolve()
        std::string Version = "0.0.0";
        glm::ivec2 ScreenSize{1080, 1920};
    };

    explicit Platform(Config config);
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    static Platform& Current();

    Preferences& Prefs() { return m_Prefs; }
    const std::filesystem::path& DataFolder() const { return m_DataFolder; }
    WallClock& Clock() { return m_Clock; }

    const std::string& Version() const { return m_Version; }
    glm::ivec2 ScreenSize() const { return m_ScreenSize; }
    void SetScreenSize(glm::ivec2 size);

    // Pixels along each edge of the screen that the device keeps for itself
    // (a notch, rounded corners, a gesture bar): the backend reports them.
    struct Insets {
        float Top = 0.0f;
        float Right = 0.0f;
        float Bottom = 0.0f;
        float Left = 0.0f;
        friend bool operator==(const Insets&, const Insets&) = default;
    };
    // A rectangle of the screen in pixels, from the bottom-left corner.
    struct Area {
        glm::vec2 Min{0.0f};
        glm::vec2 Size{0.0f};
        glm::vec2 Max() const { return Min + Size; }
        friend bool operator==(const Area&, const Area&) = default;
    };
    const Insets& SafeAreaInsets() const { return m_SafeArea; }
    // Negative or non-finite edges count as 0.
    void SetSafeAreaInsets(const Insets& insets);
    // The widest shape (width over height) the interface is laid out in; a
    // wider screen gets a column of that shape in its middle. 0: any shape.
    float MaxInterfaceAspect() const { return m_MaxInterfaceAspect; }
    void SetMaxInterfaceAspect(float widthOverHeight);
    // Where the interface lies: the screen less the safe-area insets,
    // narrowed about its middle to the widest shape allowed. Never smaller
    // than a pixel each way, whatever the insets say.
    Area InterfaceArea() const;
    static Area InterfaceAreaOf(glm::vec2 screen, const Insets& insets, float maxAspect);

    // Only http, https and market URLs are opened, handed to the device as
    // one argument (never through a shell). False when refused or failed.
    bool OpenURL(std::string_view url);
    static bool IsOpenableURL(std::string_view url);

    virtual NetworkReachability Reachability() const = 0;

    // Sound output and the haptic motor: silent, recording ones
    // (HeadlessAudioDevice, HeadlessHaptics) until the backend hands over the
    // device's own. A null hand-over keeps what is there.
    AudioDevice& Audio();
    Haptics& GetHaptics();
    void SetAudio(std::unique_ptr<AudioDevice> device);
    void SetHaptics(std::unique_ptr<Haptics> haptics);

    void Quit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }

    // Called after each scene load. Cheap where nothing is cached.
    virtual void UnloadUnusedAssets() { ++m_AssetUnloads; }
    virtual void CollectMemory() { ++m_MemoryCollections; }
    int AssetUnloads() const { return m_AssetUnloads; }
    int MemoryCollections() const { return m_MemoryCollections; }

protected:
    virtual bool LaunchURL(const std::string& url) = 0;

private:
    std::filesystem::path m_DataFolder;
    Preferences m_Prefs;
    WallClock m_Clock;
    std::string m_Version;
    glm::ivec2 m_ScreenSize;
    Insets m_SafeArea;
    float m_MaxInterfaceAspect = 0.0f;
    // InterfaceArea(), worked out again by each setter of what it depends
    // on: the interface asks for it several times a frame.
    Area m_InterfaceArea;
    std::unique_ptr<AudioDevice> m_Audio;
    std::unique_ptr<Haptics> m_Haptics;
    bool m_QuitRequested = false;
    int m_AssetUnloads = 0;
    int m_MemoryCollections = 0;
};

} // namespace engine
