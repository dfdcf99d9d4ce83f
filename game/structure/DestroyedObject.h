#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
} // namespace engine

namespace game {

class Piece;

// The structure of a level: the root of its parts. It hands out its pieces
// to the crew in a fixed order, reports how far the taking has gone, merges
// placed pieces into static batches now and then, and takes everything with
// it when the level is left. The order and the per-piece data are computed
// ahead of time by the authoring commands (Sort, CalculateScales), which the
// level baker runs; the game only reads the result.
class DestroyedObject final : public engine::Component {
public:
    // Placed pieces between two merges into static batches, after the first.
    static constexpr int CombineInterval = 30;

    int PiecesCount() const { return static_cast<int>(m_Pieces.size()); }
    bool IsBig() const { return m_IsBig; }
    bool CanGetPiece() const { return !m_Pieces.empty(); }
    // Percent of the pieces taken, 0..100.
    int Progress() const { return m_Progress; }
    // After every change of Progress.
    engine::Event<> ProgressChanged{m_ProgressChanged};

    // Hides every piece not yet taken at the truck: a root object there,
    // inactive, at zero scale. Runs once per level, after any DismantleTo.
    void Init(engine::Transform& truck);
    // The next piece, now active at the truck; null when none is left.
    Piece* GetPiece();
    // Restores a half-built structure: takes pieces (leaving them in place)
    // until `pieces` remain, then merges them. Negative: nothing happens.
    void DismantleTo(int pieces);
    // Called once a placed piece has grown; `piece` may be null.
    void CombineMeshes(Piece* piece);
    void DisableLine();
    // Removes the structure, the pieces still in the truck included.
    void Destroy();

    // Authoring, run by the level baker on a template standing in a scene
    // with its gate: the taking order, then each piece's data.
    void Sort();
    void CalculateScales();

    // Loading: the authored data a template carries.
    void SetIsBig(bool isBig) { m_IsBig = isBig; }
    void SetPieces(const std::vector<Piece*>& pieces);
    // Not yet taken, in taking order from the end (the last is next).
    const std::vector<engine::Ref<Piece>>& Pieces() const { return m_Pieces; }
    // Placed pieces waiting for (or already in) a merge.
    size_t ReadyToCombineCount() const { return m_ReadyToCombine.size(); }
    engine::LineRenderer* Line() const { return m_Line.Get(); }

protected:
    void Awake() override;

private:
    engine::Signal<> m_ProgressChanged;

    void UpdateProgress();
    // Horizontal distance from the gate (authoring).
    float Distanse(const Piece& piece) const;

    std::vector<engine::Ref<Piece>> m_Pieces;
    bool m_IsBig = false;
    engine::Ref<engine::Transform> m_StartPoint;
    engine::Ref<engine::Transform> m_Truck;
    engine::Ref<engine::LineRenderer> m_Line;
    std::vector<engine::Ref<engine::GameObject>> m_ReadyToCombine;
    int m_StartPiecesCount = -1;
    int m_Progress = 0;
    int m_NextCombineTreshold = 0;
};

} // namespace game
