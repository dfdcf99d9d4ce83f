#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class MaterialFlag : uint32_t {
    None = 0,
    Unlit = 1u << 0,       // colour as is: no sun, ambient or shadow
    Transparent = 1u << 1, // alpha-blended, drawn after the opaque pass, back to front
    DoubleSided = 1u << 2, // no back-face culling
    NoFog = 1u << 3,       // interface-like objects in the world stay crisp
    Wind = 1u << 4,        // leans in the wind as a whole mesh (batched foliage), in the vertex shader
};

constexpr MaterialFlag operator|(MaterialFlag a, MaterialFlag b) {
    return static_cast<MaterialFlag>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr MaterialFlag operator&(MaterialFlag a, MaterialFlag b) {
    return static_cast<MaterialFlag>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}

// How a surface is coloured: a base colour (multiplied with the vertex
// colours), an emission strength that lifts it above the lighting (0 = lit
// only, 1 = the full base colour regardless of light) and a few flags.
// Shared between renderers as std::shared_ptr<Material>; changing a shared
// one changes everything that uses it, so copy it (Clone) to vary one object.
class Material {
public:
    explicit Material(std::string name, const glm::vec4& color = glm::vec4(1.0f),
                      MaterialFlag flags = MaterialFlag::None);

    static std::shared_ptr<Material> Create(std::string name, const glm::vec4& color = glm::vec4(1.0f),
                                            MaterialFlag flags = MaterialFlag::None);
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    const glm::vec4& Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }

    float Emission() const { return m_Emission; }
    // Clamped to [0, 1]: beyond the base colour would need HDR we do not draw.
    void SetEmission(float emission);

    MaterialFlag Flags() const { return m_Flags; }
    void SetFlags(MaterialFlag flags) { m_Flags = flags; }
    bool HasFlag(MaterialFlag flag) const { return (m_Flags & flag) == flag && flag != MaterialFlag::None; }
    void SetFlag(MaterialFlag flag, bool on);

    bool IsTransparent() const { return HasFlag(MaterialFlag::Transparent); }
    bool IsUnlit() const { return HasFlag(MaterialFlag::Unlit); }

    // Named numbers and colours a shader reads ("_Rotation" of a sky).
    // Reading one never set gives the fallback; a value that is not a
    // number is logged and not stored.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetVector(std::string_view name, const glm::vec4& value);
    glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    bool HasProperty(std::string_view name) const;

private:
    struct Property {
        std::string Name;
        glm::vec4 Value;
    };
    Property* Find(std::string_view name);
    const Property* Find(std::string_view name) const;
    void Set(std::string_view name, const glm::vec4& value);

    std::string m_Name;
    glm::vec4 m_Color;
    float m_Emission = 0.0f;
    MaterialFlag m_Flags;
    // A handful at most: a list searched in order beats a map here.
    std::vector<Property> m_Properties;
};

} // namespace engine
