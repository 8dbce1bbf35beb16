/*
 * Supplies the two house looks as plain values; callers get their own copy and may change it
 * freely.
 */
#include "board/GameLook.h"

using engine::Color;

// The modern look is the struct's default member values, so changing those changes this look.
GameLook GameLook::Modern() {
  GameLook look;
  return look;
}

GameLook GameLook::Classic() {
  // Starts from the modern values, so a field added to the struct stays modern here until it is
  // set below.
  GameLook look;
  look.id = "classic";
  look.darkSquare = Color::Hex(0x6B4A2B);
  look.lightSquare = Color::Hex(0xC89B63);
  look.frame = Color::Hex(0x4A3220);
  look.frameEdge = Color::Hex(0x2E1F14);
  look.coordinates = Color::Hex(0xF3E6CC);
  // Also sets the thickness of the squares: GameBoard adds 0.02, which makes them 0.04 high.
  look.bevel = 0.02f;
  look.next = Color::Hex(0x2E8B57);
  look.path = Color::Hex(0x8FD19E);
  look.pivot = Color::Hex(0xE8C15A);
  look.rollback = Color::Hex(0xB22234);
  look.lastMove = Color::Hex(0xCDD26A);
  look.lastCapture = Color::Hex(0xD2694A);
  look.mustCapture = Color::Hex(0xE23B2E);
  look.hint = Color::Hex(0x4FC3F7);
  look.pieceShape = PieceShape::Disc;
  look.white = Color::Hex(0xF1E3C6);
  look.black = Color::Hex(0x5A2A1E);
  look.whiteInset = Color::Hex(0xCDB994);
  look.blackInset = Color::Hex(0x3A1A12);
  look.crown = Color::Hex(0xD4A62A);
  look.primaryLight = Color::Hex(0xB08A5A);
  look.primaryDark = Color::Hex(0x3B2616);
  look.background = Color::Hex(0x2B1D12);
  return look;
}
