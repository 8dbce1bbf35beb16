#!/bin/sh
# Builds the engine of a source tree as a shared library for botmatch --white-lib/--black-lib:
#   tools/botmatch/build-engine-lib.sh SOURCE_TREE OUTPUT.so
# e.g. an older commit checked out with `git worktree add /tmp/base <commit>`.
# -Bsymbolic keeps the library's calls inside its own copy of the engine.
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 SOURCE_TREE OUTPUT.so" >&2
  exit 1
fi
tree=$1
out=$2
${CXX:-c++} -std=c++20 -O3 -DNDEBUG -fPIC -shared -Wl,-Bsymbolic -I"$tree" \
  "$tree"/rules/zeplogic/src/*.cpp -o "$out" -lpthread
