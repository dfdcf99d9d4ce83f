#pragma once

#include "game/scene/StructureSource.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace content_gen {

// Lays out one structure's parts. Positions are in the structure's own space
// (root at its authored position, ground at y = 0, the camera looking along
// +z at its -z side); rotations in Euler degrees (z, then x, then y).
class Blueprint {
public:
    using Part = game::StructureSource::PartSource;
    using Shape = game::StructureSource::Shape;

    Blueprint(std::string id, std::string name, uint32_t seed);

    void SetBig(bool big) { m_Source.IsBig = big; }
    void SetPosition(const glm::vec3& position) { m_Source.Position = position; }
    void SetGate(const glm::vec3& gate) { m_Source.Gate = gate; }
    // A closed outline on the ground, a little above it so it never flickers.
    void SetOutline(const std::vector<glm::vec3>& points, const glm::vec3& color, float width = 0.05f);
    // Rectangle or circle around the structure.
    void OutlineRectangle(const glm::vec2& halfSize, const glm::vec3& color, float cornerRadius = 0.3f);
    void OutlineCircle(float radius, const glm::vec3& color, int points = 32);

    // A part; the returned reference holds until the next part is added.
    Part& Add(const std::string& name, Shape shape, const glm::vec3& size, const glm::vec3& color,
              const glm::vec3& position, const glm::vec3& rotation = glm::vec3(0.0f));
    Part& Box(const std::string& name, const glm::vec3& size, const glm::vec3& color, const glm::vec3& position,
              const glm::vec3& rotation = glm::vec3(0.0f)) {
        return Add(name, Shape::Box, size, color, position, rotation);
    }
    Part& Wedge(const std::string& name, const glm::vec3& size, const glm::vec3& color, const glm::vec3& position,
                const glm::vec3& rotation = glm::vec3(0.0f)) {
        return Add(name, Shape::Wedge, size, color, position, rotation);
    }
    // Round shapes take a diameter and a height.
    Part& Round(const std::string& name, Shape shape, float diameter, float height, const glm::vec3& color,
                const glm::vec3& position, const glm::vec3& rotation = glm::vec3(0.0f), int segments = 0);
    // Never handled by the crew: a base or a decoration, visible throughout.
    static Part& Ignored(Part& part);
    // A sub-part that moves with its parent piece (local to the parent).
    static Part& Child(Part& parent, const std::string& name, Shape shape, const glm::vec3& size,
                       const glm::vec3& color, const glm::vec3& position, const glm::vec3& rotation = glm::vec3(0.0f));

    // One of three close shades of `base`, at random: surfaces of many
    // parts read as bricks and planks, and the materials stay few.
    glm::vec3 Vary(const glm::vec3& base);

    size_t PartCount() const { return m_Source.Parts.size(); }
    size_t PieceCount() const { return m_Source.PieceCount(); }
    // The structure as laid out, every size and position times `scale`: big
    // structures are drawn at one size and built larger for the far camera.
    game::StructureSource Finish(float scale = 1.0f) const;

private:
    game::StructureSource m_Source;
    std::mt19937 m_Random; // mt19937's sequence is fixed by the standard: the same files on every machine
};

// Colour arithmetic on plain RGB.
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 Darker(const glm::vec3& c, float amount);
glm::vec3 Lighter(const glm::vec3& c, float amount);

} // namespace content_gen
