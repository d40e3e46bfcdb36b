// The ice-cream model: the cone's layer paths with their target creams, and
// the pool of poured cream pieces.
//
//     cone.Initialize();                                   // collects the CreamSplines below it
//     cone.manager().UpdateCreamInfos(level.CreamInfos);   // each path takes its target cream
//     CreamPiece& p = CreamPiecePoolManager::instance(engine()).GetCreamAvailableCream(CreamType::VANILLA);
//
// Contracts
//  - Paths are looked up by layer; with two paths of one layer the first (in
//    child order) is the one used and the one that takes the level's type.
//  - The pool hands out its first inactive piece, else spawns one from the
//    template "CreamPiece" under the pool object (it grows without limit);
//    `DeactivateWholePool` gives every piece back (type NONE).
#pragma once

#include "engine/facilities/bezier_spline.h"
#include "engine/render/material.h"
#include "icecream/levels/level_system.h"
#include "util/generic_singleton.h"

#include <vector>

namespace Game::IceCreamSystem {

using namespace fb;

/// One layer path of the cone.
class CreamSpline : public Component {
  public:
    IceCreamSystem::CreamInfo CreamInfo; // Layer set in the scene; the type comes from the level
    BezierSpline* GetBezierSpline() const { return object().get<BezierSpline>(); }
};

class CreamSplineManager {
  public:
    explicit CreamSplineManager(std::vector<CreamSpline*> splines = {});
    CreamSpline* GetCreamByLayer(int layer) const;
    void UpdateCreamInfos(const std::vector<IceCreamSystem::CreamInfo>& infos);
    std::vector<IceCreamSystem::CreamInfo> GetIceCreamInfos() const;
    const std::vector<Ref<CreamSpline>>& splines() const { return _iceCreamSplines; }

  private:
    std::vector<Ref<CreamSpline>> _iceCreamSplines;
};

/// The cone.
class IceCreamBase : public Component {
  public:
    void Initialize();
    CreamSplineManager& manager() { return _creamSplineManager; }

  private:
    CreamSplineManager _creamSplineManager;
};

class CreamPiece : public Component {
  public:
    bool IsActive = false;
    IceCreamSystem::CreamType CreamType = IceCreamSystem::CreamType::NONE;
    void Activate();
    void Deactivate();
};

class CreamPiecePoolManager : public GenericSingleton<CreamPiecePoolManager> {
  public:
    static constexpr const char* CREAM_PATH = "CreamPiece";
    MaterialPtr _chocolateMaterial, _vanillaMaterial;

    void Initialize();
    void DeactivateWholePool();
    CreamPiece& GetCreamAvailableCream(IceCreamSystem::CreamType type);
    const std::vector<Ref<CreamPiece>>& pieces() const { return _creamPieces; }

  private:
    std::vector<Ref<CreamPiece>> _creamPieces;
    const Template* _creamPiece = nullptr;
};

} // namespace Game::IceCreamSystem
