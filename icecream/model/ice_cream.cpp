/*
 * Keeps the cone's layer paths with their target types and hands out reusable cream pieces. The
 * cone's Initialize must collect the splines before a level's types can be written to them and
 * read back for scoring. The pool's Initialize lists the pieces below it and finds the template;
 * requests then scan that list and spawn only when no piece is inactive.
 */
#include "icecream/model/ice_cream.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

namespace Game::IceCreamSystem {

// ---------------------------------------------------------------- CreamSplineManager

CreamSplineManager::CreamSplineManager(std::vector<CreamSpline*> splines) {
    for (CreamSpline* s : splines)
        _iceCreamSplines.emplace_back(s);
}

CreamSpline* CreamSplineManager::GetCreamByLayer(int layer) const {
    for (const Ref<CreamSpline>& s : _iceCreamSplines)
        if (CreamSpline* spline = s.get(); spline && spline->CreamInfo.Layer == layer) return spline;
    return nullptr;
}

void CreamSplineManager::UpdateCreamInfos(const std::vector<IceCreamSystem::CreamInfo>& infos) {
    // Layers missing from the list keep their previous type; if a layer is listed twice, the last
    // entry wins.
    for (const IceCreamSystem::CreamInfo& info : infos)
        if (CreamSpline* s = GetCreamByLayer(info.Layer)) s->CreamInfo.CreamType = info.CreamType;
}

std::vector<IceCreamSystem::CreamInfo> CreamSplineManager::GetIceCreamInfos() const {
    std::vector<IceCreamSystem::CreamInfo> out;
    out.reserve(_iceCreamSplines.size());
    // Paths sharing a layer are all listed, each with its own type, so the result can be longer
    // than the number of layers.
    for (const Ref<CreamSpline>& s : _iceCreamSplines)
        if (CreamSpline* spline = s.get()) out.push_back(spline->CreamInfo);
    return out;
}

void IceCreamBase::Initialize() {
    std::vector<CreamSpline*> found;
    object().getAllInChildren<CreamSpline>(found, true);
    _creamSplineManager = CreamSplineManager(std::move(found));
}

// ---------------------------------------------------------------- pieces

void CreamPiece::Activate() {
    IsActive = true;
    object().setActive(true);
}

void CreamPiece::Deactivate() {
    IsActive = false;
    object().setActive(false);
}

void CreamPiecePoolManager::Initialize() {
    std::vector<CreamPiece*> found;
    object().getAllInChildren<CreamPiece>(found, true);
    _creamPieces.clear();
    _creamPieces.reserve(found.size() + 64);
    for (CreamPiece* p : found)
        _creamPieces.emplace_back(p);
    DeactivateWholePool();
    _creamPiece = engine().resources().findTemplate(CREAM_PATH);
    // Not fatal yet: listed pieces can still be handed out, and GetCreamAvailableCream throws only
    // when they have run out.
    if (!_creamPiece) engine().log().error("IceCream: no template '", CREAM_PATH, "'; the pool cannot grow");
}

void CreamPiecePoolManager::DeactivateWholePool() {
    for (const Ref<CreamPiece>& r : _creamPieces)
        if (CreamPiece* p = r.get()) {
            // Tweens on the piece are not stopped here; GeneratedCream kills them when the piece
            // is reused.
            p->Deactivate();
            p->CreamType = CreamType::NONE;
        }
}

CreamPiece& CreamPiecePoolManager::GetCreamAvailableCream(IceCreamSystem::CreamType type) {
    CreamPiece* piece = nullptr;
    for (const Ref<CreamPiece>& r : _creamPieces)
        if (CreamPiece* p = r.get(); p && !p->IsActive) {
            piece = p;
            break;
        }
    if (!piece) {
        if (!_creamPiece) throw std::runtime_error("the cream piece pool is empty and has no template");
        SceneObject& o = object().scene().spawn(*_creamPiece, &object());
        piece = o.get<CreamPiece>();
        if (!piece) piece = &o.add<CreamPiece>();
        _creamPieces.emplace_back(piece);
    }
    // A reused piece still has its last look, so type and material are set on each request. A type
    // other than CHOCOLATE gets the vanilla material, and placing the piece is left to the caller.
    piece->CreamType = type;
    if (auto* r = piece->object().get<MeshRenderer>())
        r->setSharedMaterial(type == CreamType::CHOCOLATE ? _chocolateMaterial : _vanillaMaterial);
    piece->Activate();
    return *piece;
}

} // namespace Game::IceCreamSystem
