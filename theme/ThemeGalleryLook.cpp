/*
 * Copies the parts of a theme that the gallery shows, turning its 0 to 1 colours into byte
 * colours. The board's frameEdge, bevel, path, pivot and rollback are not carried over.
 */
#include "theme/ThemeGalleryLook.h"

engine::ui::GalleryLook ThemeGalleryLook(const Theme& theme) {
  engine::ui::GalleryLook look;
  look.nameTerm = theme.nameTerm;
  look.style = theme.style;
  const BoardLook& board = theme.gameBoardPrefab;
  look.darkSquare = board.darkSquare.ToColor();
  look.lightSquare = board.lightSquare.ToColor();
  look.frame = board.frame.ToColor();
  look.next = board.next.ToColor();
  const PieceLook& piece = theme.gamePiecePrefab;
  // The shape shrinks to a flag here: true for Disc, false for RoundedCube.
  look.discPieces = piece.shape == PieceLook::Shape::Disc;
  look.white = piece.white.ToColor();
  look.black = piece.black.ToColor();
  look.whiteInset = piece.whiteInset.ToColor();
  look.blackInset = piece.blackInset.ToColor();
  look.crown = piece.crown.ToColor();
  look.logoTop = theme.homeLogoTopPiece;
  look.logoBottom = theme.homeLogoBotPiece;
  return look;
}
