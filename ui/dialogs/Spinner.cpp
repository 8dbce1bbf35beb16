/*
 * Draws a ring of dots with a bright head running round it. The head's place comes from the
 * context's time alone, so nothing is kept between frames.
 */
#include "ui/dialogs/Spinner.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Painter.h"

void Spinner::Draw(engine::ui::DrawContext& ctx) {
  const engine::RectF px = ScreenRect();
  const glm::vec2 centre{px.x + px.w / 2, px.y + px.h / 2};
  const float radius = std::min(px.w, px.h) * 0.38f;
  const float dot = std::min(px.w, px.h) * 0.075f;
  // The head as a fractional dot index: with 0.8 turns a second and 10 dots, it is at 8 after one
  // second.
  const float head = static_cast<float>(std::fmod(ctx.time * turnsPerSecond, 1.0)) * static_cast<float>(dots);
  for (int i = 0; i < dots; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(dots) - 1.5707963f;
    // Dots behind the head fade out, like a tail.
    float behind = head - static_cast<float>(i);
    // Wraps round the ring: with the head at 2, dot 9 is 3 behind, not -7, and gets k = 0.7.
    if (behind < 0) behind += static_cast<float>(dots);
    const float k = 1.0f - behind / static_cast<float>(dots);
    const glm::vec2 at = centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
    engine::ui::Painter::Circle(ctx.renderer, at, dot * (0.6f + 0.4f * k), style().accent.Faded(ctx.alpha * (0.2f + 0.8f * k)));
  }
}
