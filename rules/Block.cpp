/*
 * Writes a square as text: Block(2, 5) gives "2, 5".
 */
#include "rules/Block.h"

std::string Block::ToString() const { return std::to_string(row) + ", " + std::to_string(col); }
