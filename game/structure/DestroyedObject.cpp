/*
 * Treats the piece list as a stack: Sort lays it out so that the next piece is last, and GetPiece
 * pops from the end. Init parks what is still on the stack at the truck, so pieces taken earlier
 * by DismantleTo stay where they stand. Each taking updates the progress, while placed pieces
 * gather in a second list that CombineMeshes merges at intervals. Both lists hold Refs, so a piece
 * destroyed elsewhere reads as null and is skipped.
 */
#include "game/structure/DestroyedObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/StaticBatching.h"
#include "game/base/CollectionsExtensions.h"
#include "game/structure/Piece.h"

#include <algorithm>

namespace game {

void DestroyedObject::Awake() { m_Line = GetGameObject().GetComponentInChildren<engine::LineRenderer>(true); }

void DestroyedObject::SetPieces(const std::vector<Piece*>& pieces) { m_Pieces.assign(pieces.begin(), pieces.end()); }

void DestroyedObject::Init(engine::Transform& truck) {
    m_Truck = &truck;
    const glm::vec3 at = truck.Position();
    for (const auto& ref : m_Pieces) {
        Piece* piece = ref.Get();
        if (!piece) continue;
        engine::Transform& t = piece->GetTransform();
        // Detached first: from here on the local scale is the world scale, and the structure's own
        // transform no longer affects the piece.
        t.SetParent(nullptr, true);
        t.SetLocalScale(glm::vec3(0.0f));
        t.SetPosition(at);
        piece->GetGameObject().SetActive(false);
    }
}

Piece* DestroyedObject::GetPiece() {
    Piece* taken = nullptr;
    bool removed = false;
    // A piece someone else destroyed loses its turn rather than stalling the crew.
    while (!taken && !m_Pieces.empty()) {
        Piece* piece = m_Pieces.back().Get();
        // A piece already marked for destruction can still be reached through its Ref, so null
        // alone is not a sufficient test.
        if (piece && !piece->GetGameObject().IsDestroying()) {
            piece->GetGameObject().SetActive(true);
            taken = piece;
        }
        m_Pieces.pop_back();
        removed = true;
    }
    // Raised once per call, however many dead entries were dropped, and also when they were all
    // that was left and the result is null.
    if (removed) UpdateProgress();
    return taken;
}

void DestroyedObject::UpdateProgress() {
    const int left = PiecesCount();
    // The reference is what is left after the first take, so that take reads 0.
    if (m_StartPiecesCount == -1) m_StartPiecesCount = left;
    // With 5 pieces the first take leaves 4 as the reference, and the next ones read 25, 50, 75
    // and 100, rounded down in general. A structure of one piece has a reference of 0 and stays at
    // 0 instead of dividing by it.
    m_Progress = m_StartPiecesCount == 0 ? 0 : (m_StartPiecesCount - left) * 100 / m_StartPiecesCount;
    m_ProgressChanged.Raise();
}

void DestroyedObject::DismantleTo(int pieces) {
    if (pieces < 0) return;
    // Fixed before the loop, because PiecesCount shrinks with each take. Zero or less takes
    // nothing, but the merge below is still requested.
    const int count = PiecesCount() - pieces;
    for (int i = 0; i < count; ++i) {
        Piece* piece = GetPiece();
        if (!piece) break;
        m_ReadyToCombine.emplace_back(&piece->GetGameObject());
    }
    CombineMeshes(nullptr);
}

void DestroyedObject::CombineMeshes(Piece* piece) {
    if (piece) m_ReadyToCombine.emplace_back(&piece->GetGameObject());
    // The counter starts at 0, so the first call merges at once; the next 30 only count down, and
    // call 32 merges again. A null piece counts as a call too.
    if (m_NextCombineTreshold > 0) {
        --m_NextCombineTreshold;
        return;
    }
    m_NextCombineTreshold = CombineInterval;
    std::vector<engine::GameObject*> objects;
    objects.reserve(m_ReadyToCombine.size());
    for (const auto& ref : m_ReadyToCombine)
        if (engine::GameObject* object = ref.Get()) objects.push_back(object);
    // Pieces merged before are skipped by the batcher, so only the new ones add batches.
    engine::StaticBatching::Combine(objects, GetGameObject());
}

void DestroyedObject::DisableLine() {
    if (engine::LineRenderer* line = m_Line.Get()) line->GetGameObject().SetActive(false);
}

void DestroyedObject::Destroy() {
    // Init made the waiting pieces root objects, so destroying the structure's object would not
    // take them along.
    CollectionsExtensions::DestroyAll(m_Pieces);
    engine::Destroy(GetGameObject());
}

// Needs m_StartPoint, which Sort sets before its first call. Height is dropped, so pieces stacked
// in one column tie.
float DestroyedObject::Distanse(const Piece& piece) const {
    glm::vec3 offset = piece.GetTransform().Position() - m_StartPoint->Position();
    offset.y = 0.0f;
    return glm::length(offset);
}

void DestroyedObject::Sort() {
    engine::Engine& engine = GetGameObject().GetEngine();
    engine::GameObject* gate = engine.Find("Gate");
    if (!gate) {
        engine::Log::Error("Sort '", GetGameObject().Name(),
                           "': there is no object named \"Gate\" in the scene; nothing changed");
        return;
    }
    m_StartPoint = &gate->GetTransform();

    // Old pieces go before new ones are added, since an object may hold only one.
    for (Piece* old : GetGameObject().GetComponentsInChildren<Piece>()) engine.Destroy(*old);

    engine::Transform& root = GetTransform();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        engine::GameObject& child = root.Child(i).GetGameObject();
        // Tagged children remain part of the structure but are not handed out.
        if (!child.CompareTag("IgnorePiece")) child.AddComponent<Piece>();
    }

    std::vector<Piece*> pieces;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        std::vector<Piece*> below = root.Child(i).GetGameObject().GetComponentsInChildren<Piece>();
        pieces.insert(pieces.end(), below.begin(), below.end());
    }
    // Taken from the end: the far side first and, at one distance, bottom up.
    std::vector<std::pair<float, Piece*>> keyed;
    keyed.reserve(pieces.size());
    for (Piece* piece : pieces) keyed.emplace_back(Distanse(*piece), piece);
    // Near to far, then top to bottom, which taking from the end reverses. With A at distance 10
    // and height 0, B at 10 and 2, and C at 4, the list is C, B, A and the crew gets A, B, C. Full
    // ties keep child order, so repeated bakes agree.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second->GetTransform().Position().y > b.second->GetTransform().Position().y;
    });

    m_Pieces.clear();
    for (const auto& [distance, piece] : keyed) m_Pieces.emplace_back(piece);
    for (const auto& [distance, piece] : keyed) piece->CalculateScale();
}

void DestroyedObject::CalculateScales() {
    for (const auto& ref : m_Pieces)
        if (Piece* piece = ref.Get()) piece->CalculateScale();
}

} // namespace game
