#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

// A process's resident memory as the kernel counts it in /proc/PID/smaps,
// summed by where the bytes lie. The parts always add up to the total:
// nothing is left out, only sorted.
//   GL driver     the GL and EGL libraries and the driver itself
//   compiler      the shader compiler a software driver brings (with the
//                 libraries only it loads)
//   program       our program and every other library
//   shared        memory shared with the display or a device (window
//                 buffers, device mappings)
//   compiled code anonymous executable memory: the shaders a software
//                 driver compiled
//   anonymous     the heap, stacks and large blocks: the game's allocations
//                 and the driver's alike (its buffers live here too)
class ResidentMemory {
public:
    enum class Part { GlDriver, Compiler, Program, Shared, CompiledCode, Anonymous };
    static constexpr int PartCount = 6;

    struct Mapping {
        std::string Name; // a file's name, or "[heap]", "[stack]", "anonymous"...
        Part Kind = Part::Anonymous;
        uint64_t Bytes = 0;
    };

    // Empty (a zero total) where the kernel does not say.
    static ResidentMemory OfThisProcess();
    static ResidentMemory FromSmaps(std::istream& smaps);

    uint64_t Total() const { return m_Total; }
    uint64_t Of(Part part) const { return m_Parts[static_cast<int>(part)]; }
    // Every mapping name with its bytes (all mappings of one name together),
    // largest first.
    const std::vector<Mapping>& ByName() const { return m_ByName; }

    static const char* NameOf(Part part);
    // One line: the total, then each part in MiB with its largest mappings.
    std::string Describe() const;

private:
    uint64_t m_Total = 0;
    uint64_t m_Parts[PartCount] = {};
    std::vector<Mapping> m_ByName;
};

} // namespace engine
