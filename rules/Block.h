// A board square (row, col), each 0..7 on the board; index = row * 8 + col.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct Block {
  int32_t row = 0;
  int32_t col = 0;

  constexpr Block() = default;
  constexpr Block(int32_t r, int32_t c) : row(r), col(c) {}
  // The square of an engine / wire index.
  constexpr explicit Block(int32_t index) : row(index >> 3), col(index & 7) {}

  // Wraps instead of overflowing for far-off values; squares of the board are exact.
  constexpr int32_t index() const {
    return static_cast<int32_t>(static_cast<uint32_t>(row) * 8u + static_cast<uint32_t>(col));
  }
  // |row| + |col|: the length of a difference of squares along a diagonal or a line.
  constexpr int64_t magnitude() const {
    return (row < 0 ? -static_cast<int64_t>(row) : row) + (col < 0 ? -static_cast<int64_t>(col) : col);
  }
  // On the first or last row, where a man may be crowned (whatever its colour).
  constexpr bool kingability() const { return row == 0 || row == 7; }

  std::string ToString() const;

  // Two squares are the same square when their indices are.
  friend constexpr bool operator==(const Block& a, const Block& b) { return a.index() == b.index(); }
  friend constexpr Block operator+(const Block& a, const Block& b) { return {a.row + b.row, a.col + b.col}; }
  friend constexpr Block operator-(const Block& a, const Block& b) { return {a.row - b.row, a.col - b.col}; }
  // Unit step from b toward a: each component -1, 0 or +1.
  friend constexpr Block operator^(const Block& a, const Block& b) {
    return {(a.row > b.row) - (a.row < b.row), (a.col > b.col) - (a.col < b.col)};
  }
};

template <>
struct std::hash<Block> {
  std::size_t operator()(const Block& b) const noexcept { return static_cast<std::size_t>(b.index()); }
};
