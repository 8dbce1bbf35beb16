// A visual theme: the menu colours, a few sprites, and the looks of the board and the
// pieces the game scene builds. Read from a JSON asset (assets/themes/*.json).
#pragma once

#include <string>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/ui/Style.h"

// A colour as red, green, blue and alpha from 0 to 1.
struct ThemeColor {
  float r = 1, g = 1, b = 1, a = 1;

  engine::Color ToColor() const;
  static ThemeColor FromColor(engine::Color c);
  bool operator==(const ThemeColor&) const = default;
};

// How the game scene draws the board.
struct BoardLook {
  ThemeColor darkSquare, lightSquare, frame, frameEdge;
  float bevel = 0.03f;  // height of a square's rim, board units
  ThemeColor next;      // legal-move glow
  ThemeColor path;      // the chosen path's trail
  ThemeColor pivot;     // ring on the square the path turns at
  ThemeColor rollback;  // arrow-back mark on the square a step can be taken back to
};

// How the game scene draws a piece.
struct PieceLook {
  enum class Shape { RoundedCube, Disc };
  Shape shape = Shape::RoundedCube;
  ThemeColor white, black;            // bodies
  ThemeColor whiteInset, blackInset;  // top square (cube) or rim (disc)
  ThemeColor crown;                   // the king's mark
};

struct Theme {
  std::string id;
  std::string nameTerm;  // localization key of the theme's name

  std::string homeLogoTopPiece, homeLogoBotPiece;  // sprite names
  std::string menuPieceColorDarkIcon, menuPieceColorLightIcon;
  std::string gameSideMenuDarkIcon, gameSideMenuLightIcon;

  PieceLook gamePiecePrefab;
  BoardLook gameBoardPrefab;

  ThemeColor mainBackgroundColor, userContextBackgroundColor, navbarBackgroundColor, rankBackgroundColor,
      actionButtonColor, normalButtonColor, destructiveButtonColor, primaryLightColor, primaryDarkColor;

  // The toolkit's look under this theme (widgets without colours of their own).
  engine::ui::Style style;

  // Throws std::invalid_argument naming what is missing or malformed.
  static Theme FromJson(std::string_view json);
};
