#!/bin/sh
# The widget gallery's pictures in both themes and in English and Arabic, drawn by the
# off-screen software backend and taken by the script runner.
#   tools/gallery/screenshots.sh BUILD_DIR OUT_DIR
set -eu
build=${1:?usage: screenshots.sh BUILD_DIR OUT_DIR}
out=${2:?usage: screenshots.sh BUILD_DIR OUT_DIR}
mkdir -p "$out"
script=$(mktemp)
trap 'rm -f "$script"' EXIT
for theme in modern classic; do
  for lang in en ar; do
    printf 'frames 30\nscreenshot %s/gallery_%s_%s.png\nquit\n' "$out" "$theme" "$lang" >"$script"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      "$build/tools/gallery" --headless --theme "$theme" --lang "$lang" --script "$script"
  done
done
