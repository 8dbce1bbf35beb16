#!/bin/sh
# The ladder table: each level against the one below at the shipped budgets.
#   tools/botmatch/ladder.sh BOTMATCH [GAMES] [JOBS] [LIB]
# LIB (optional) plays both sides from another engine build (build-engine-lib.sh).
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 BOTMATCH [GAMES] [JOBS] [LIB]" >&2
  exit 1
fi
botmatch=$1
games=${2:-200}
jobs=${3:-4}
lib=${4:-}
for upper in 1 2 3 4; do
  lower=$((upper - 1))
  if [ -n "$lib" ]; then
    "$botmatch" --white "$upper" --black "$lower" --games "$games" --jobs "$jobs" --seed "$upper" \
      --white-lib "$lib" --black-lib "$lib"
  else
    "$botmatch" --white "$upper" --black "$lower" --games "$games" --jobs "$jobs" --seed "$upper"
  fi
done
