// What a panel controller can show: a screen's key and where its template comes from.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/events/UIEvents.h"
#include "engine/Object.h"

// A template: builds its object tree as a child of `parent` and returns the root.
using Prefab = std::function<engine::Object&(engine::Object& parent)>;

// Templates registered by resource path (the scenes register theirs when they are built).
struct Prefabs {
  static void Register(const std::string& path, Prefab prefab);
  static void Unregister(const std::string& path);
  // Null when nothing is registered under `path`.
  static const Prefab* Find(const std::string& path);
};

struct TundrelPrefab {
  std::string BundleName;
  std::string PrefabName;
  // BundleName immediately followed by PrefabName.
  std::string Path() const { return BundleName + PrefabName; }
};

struct Panel {
  PanelKey Name = PanelKey::None;
  ::Prefab Prefab;
  TundrelPrefab TDPrefab;
  bool WantsNavigationBar = false;
  bool WantsBackButton = false;

  // A screen built by `prefab`; `withBar`: shown under the navigation bar with its back button.
  static Panel Of(PanelKey key, ::Prefab prefab, bool withBar = false);

  // `Prefab` when given, else the template registered under TDPrefab's path; throws
  // std::invalid_argument when there is neither.
  const ::Prefab& Load() const;
};

struct PanelExtensions {
  // The navigation bar's title term of a screen; "" for none.
  static std::string_view Title(PanelKey panel);
  // "Panel_Settings", ...; the number for a value that names no screen.
  static std::string Name(PanelKey panel);
};
