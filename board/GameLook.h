// The colours and shapes the board, the tiles and the pieces are drawn with. The game
// scene fills one from the current theme; Modern() and Classic() are the two house looks.
#pragma once

#include <string>

#include "engine/render/Color.h"

struct GameLook {
  enum class PieceShape { RoundedCube, Disc };

  std::string id = "modern";

  // Board.
  engine::Color darkSquare = engine::Color::Hex(0x4A5568);
  engine::Color lightSquare = engine::Color::Hex(0xCBD2DC);
  engine::Color frame = engine::Color::Hex(0x2A3140);
  engine::Color frameEdge = engine::Color::Hex(0x161B24);
  engine::Color coordinates = engine::Color::Hex(0xA3AEC2);
  float bevel = 0.03f;

  // Tiles.
  engine::Color next = engine::Color::Hex(0x1FB5A8);
  engine::Color path = engine::Color::Hex(0x5FD9CE);
  engine::Color pivot = engine::Color::Hex(0xF2C14E);
  engine::Color rollback = engine::Color::Hex(0xE5645A);
  // Marks: the last move's squares, the squares its captures emptied, the pieces that must
  // capture, a suggested move.
  engine::Color lastMove = engine::Color::Hex(0x6EA8FE);
  engine::Color lastCapture = engine::Color::Hex(0xE5645A);
  engine::Color mustCapture = engine::Color::Hex(0xFF5A4E);
  engine::Color hint = engine::Color::Hex(0xF2C14E);

  // Pieces.
  PieceShape pieceShape = PieceShape::RoundedCube;
  engine::Color white = engine::Color::Hex(0xF2EFE6);
  engine::Color black = engine::Color::Hex(0x2B2E35);
  engine::Color whiteInset = engine::Color::Hex(0xD9D3C3);
  engine::Color blackInset = engine::Color::Hex(0x454953);
  engine::Color crown = engine::Color::Hex(0xF2C14E);

  // Versus overlay plates (the theme's primary light and dark colours).
  engine::Color primaryLight = engine::Color::Hex(0x3B4A60);
  engine::Color primaryDark = engine::Color::Hex(0x12161E);
  engine::Color background = engine::Color::Hex(0x1E2430);

  static GameLook Modern();
  static GameLook Classic();
};
