/*
 * Runs the widget gallery scene from start to finish on the null backend, once for each listed
 * language, with a text script pressing and typing in place of a user. The script writes a
 * screenshot and a dump of the widgets, and the test then searches that dump for the states the
 * presses should have left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ui_fixture.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Gallery.h"

namespace {

// The gallery driven by a script in each language, as the screenshot commands do it.
class Gallery : public ::testing::TestWithParam<const char*> {};

TEST_P(Gallery, RunsItsScriptInTheLanguage) {
  engine::Localization loc;
  ASSERT_TRUE(loc.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n").empty());
  ASSERT_TRUE(loc.SetCurrentLanguage(GetParam()));
  engine::Engine e(std::make_unique<engine::NullBackend>(glm::ivec2(1920, 1080)),
                   std::make_unique<engine::ManualClock>());
  engine::Graphics graphics(e);
  engine::ui::RegisterGallery(e, &loc);
  e.LoadScene("Gallery");
  engine::Object& runnerObject = e.CreateObject("Runner");
  e.MarkPersistent(runnerObject);  // the scene loads at the first frame
  auto& runner = runnerObject.AddComponent<engine::ScriptRunner>();
  std::ostringstream out, err;
  runner.out = &out;
  runner.err = &err;
  // The language is part of the file name, so the runs do not overwrite each other's picture.
  auto shot = std::filesystem::path(VESK_BINARY_DIR) / (std::string("gallery_") + GetParam() + ".png");
  // The play button is pressed by its translated label, so this script line differs by language;
  // the other presses use the same words in each.
  std::string play = loc.Get("generic_term_play");
  ASSERT_TRUE(runner.Load("frames 30\npress " + play + "\nexpect 1\npress Level2\npress MusicToggle\n"
                          "press ChatInput\ntype ok\nkey Return\nexpect ok\nscreenshot " + shot.string() + "\ndump\n"));
  e.Run(400);
  EXPECT_EQ(runner.exitCode(), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(shot));
  // Pressing Level2 must also have switched Level1 off, as in a radio group, while MusicToggle
  // ends off after its single press.
  EXPECT_NE(out.str().find("Level2 [on]"), std::string::npos);
  EXPECT_NE(out.str().find("Level1 [off]"), std::string::npos);
  EXPECT_NE(out.str().find("MusicToggle [off]"), std::string::npos);
  EXPECT_NE(out.str().find("LastMessage [text=\"ok\"]"), std::string::npos);
  EXPECT_NE(out.str().find("RematchButton [button disabled]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, Gallery, ::testing::Values("en", "ar"));

}  // namespace
