#!/usr/bin/env bash
# No file-level cycle in a room: a unit (X.h with X.cpp) may include another of its room only if
# that one does not include it back, directly or through others. Each include of the room is an
# edge from the including unit to the included one; tsort(1) names a loop.
# Usage: no_cycles.sh SOURCE_DIR ROOM...
set -uo pipefail
source=$1
shift
failed=0
for room in "$@"; do
  edges=$(cd "$source" && for f in $(find "$room" -name '*.h' -o -name '*.cpp'); do
    unit=${f%.*}
    grep -oE "^#include \"$room/[^\"]+\"" "$f" | sed -E 's/^#include "(.*)\.(h|cpp)"$/\1/' |
      while read -r included; do
        [ "$included" = "$unit" ] || echo "$unit $included"
      done
  done)
  if ! loop=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
    echo "FAILED: a cycle of includes in $room/:"
    echo "$loop"
    failed=1
  fi
done
exit $failed
