/*
 * Checks rendering by reading back actual pixels, first straight from the software renderer and
 * then from a saved screenshot of a small scene. The other tests cover how long cached textures
 * are kept and which colour strings are accepted.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace {

TEST(SoftwareRenderer, DrawsTrianglesWithBlendingAndClip) {
  auto r = engine::SoftwareRenderer::Create({64, 32});
  ASSERT_TRUE(r);
  r->Clear(engine::Color::Hex(0x000000));
  engine::Color red = engine::Color::Hex(0xFF0000);
  // Two triangles cover the whole 64 by 32 target, so only the clip decides which half is painted.
  engine::Vertex quad[6] = {{{0, 0}, red, {}}, {{64, 0}, red, {}}, {{64, 32}, red, {}},
                            {{0, 0}, red, {}}, {{64, 32}, red, {}}, {{0, 32}, red, {}}};
  engine::RectF left{0, 0, 32, 32};
  r->SetClip(&left);
  r->DrawTriangles(quad, 6, nullptr, 0);
  r->SetClip(nullptr);
  EXPECT_EQ(r->PixelAt(10, 10), red);
  EXPECT_EQ(r->PixelAt(50, 10), engine::Color::Hex(0x000000)) << "clipped away";

  engine::Color halfBlue = engine::Color::Hex(0x0000FF, 128);
  for (auto& v : quad) v.color = halfBlue;
  r->DrawTriangles(quad, 6, nullptr, 0);
  engine::Color mixed = r->PixelAt(10, 10);
  // Alpha 128 of 255 keeps 127/255 of the red, about 127, and adds 128 of blue. The margin of 3
  // allows for rounding.
  EXPECT_NEAR(mixed.r, 127, 3);
  EXPECT_NEAR(mixed.b, 128, 3);
}

TEST(Graphics, ScreenshotOfTheSceneHasTheMeshAndBackground) {
  auto backend = std::make_unique<engine::NullBackend>(glm::ivec2(320, 180));
  engine::Engine e(std::move(backend));
  engine::Graphics graphics(e);
  graphics.clearColor = engine::Color::Hex(0x102030);
  auto& cam = e.CreateObject("Camera").AddComponent<engine::Camera>();
  // A look-at view needs a direction that is not parallel to its up vector; the 0.01 in z keeps
  // this one just off the vertical.
  cam.LookAt({0, 5, 0.01f}, {0, 0, 0});
  auto& mr = e.CreateObject("Floor").AddComponent<engine::MeshRenderer>(
      std::make_shared<engine::Mesh>(engine::Mesh::Quad({1, 1})), engine::Color::Hex(0xFFFFFF));
  // Lighting could change the white, and the test compares exact colours.
  mr.unlit = true;
  e.Step(0);

  auto path = std::filesystem::path(VESK_BINARY_DIR) / "render_screenshot_test.png";
  // A file left by an earlier run would otherwise hide a screenshot that was never written.
  std::filesystem::remove(path);
  std::string error;
  ASSERT_TRUE(graphics.Screenshot(path, &error)) << error;
  SDL_Surface* png = IMG_Load(path.string().c_str());
  ASSERT_NE(png, nullptr);
  // The loaded surface's pixel format depends on the PNG. RGBA32 puts the bytes in the order r, g,
  // b, a on any machine, as the lambda below expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(png);
  EXPECT_EQ(rgba->w, 320);
  EXPECT_EQ(rgba->h, 180);
  auto pixel = [&](int x, int y) {
    // pitch is the length of a row in bytes and may be more than width × 4, so rows are stepped by
    // it.
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return engine::Color{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(160, 90), engine::Color::Hex(0xFFFFFF)) << "the quad under the camera";
  EXPECT_EQ(pixel(5, 5), engine::Color::Hex(0x102030)) << "the background";
  SDL_FreeSurface(rgba);
}

TEST(Renderer, CachedTexturesAreMadeOnceAndEvictedWhenUnused) {
  engine::NullRenderer r;
  int made = 0;
  auto make = [&] {
    ++made;
    return SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  };
  EXPECT_EQ(r.CachedTexture("a", make)->size(), glm::ivec2(4, 4));
  r.CachedTexture("a", make);
  EXPECT_EQ(made, 1);
  // The <= runs one frame more than the limit, enough to pass it with the texture unused
  // throughout.
  for (int i = 0; i <= engine::Renderer::kEvictAfterFrames; ++i) r.EndFrame();
  EXPECT_EQ(r.cachedTextureCount(), 0u);
}

TEST(Color, ParsesHexForms) {
  EXPECT_EQ(*engine::Color::Parse("#1FB5A8"), engine::Color::Hex(0x1FB5A8));
  // The # may be left out, lower case is accepted, and a fourth pair of digits is the alpha.
  EXPECT_EQ(*engine::Color::Parse("1fb5a880"), engine::Color::Hex(0x1FB5A8, 0x80));
  // In the short form each digit stands for a doubled pair, so f becomes FF.
  EXPECT_EQ(*engine::Color::Parse("#fff"), engine::Color::Hex(0xFFFFFF));
  EXPECT_FALSE(engine::Color::Parse("#12345"));
  EXPECT_FALSE(engine::Color::Parse("#GG0000"));
  // ToHex writes the alpha even when the colour is opaque, so its result has eight digits.
  EXPECT_EQ(engine::Color::Hex(0xE5645A).ToHex(), "#E5645AFF");
}

}  // namespace
