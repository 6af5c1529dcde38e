#!/usr/bin/env bash
# Runs every command of the README as a user would type it, in a scratch folder that holds the
# project's examples and the build (as build/). The window's commands run on the offscreen
# platform and must still be running after a few seconds (then they are ended). The commands that
# set the machine up, build, install, benchmark or run the whole test suite are not run here; they
# are named below, so that a new command in the README cannot go untested unnoticed.
# Usage: run_readme_commands.sh README.md SOURCE_DIR BUILD_DIR
set -uo pipefail
readme=$1 source=$2 build=$3

not_run='^(scripts/run|scripts/run-tests|scripts/setup|scripts/fuzz|scripts/screenshot|scripts/observed-session|bench/|cmake |\(cd build|sudo apt|QT_QPA_PLATFORM=offscreen ctest)'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source/examples" "$work/examples"
ln -s "$build" "$work/build"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config"

failed=0 ran=0
# A command is an indented line of a code block that is not the continuation of one above it.
while IFS= read -r line; do
  command=${line#    }
  if [[ $command =~ $not_run ]]; then
    continue
  fi
  ran=$((ran + 1))
  if [[ $command == build/app/yabane* ]]; then
    (cd "$work" && timeout 5 bash -c "$command" >"$work/out.txt" 2>&1)
    status=$?
    [ $status -eq 124 ] || { echo "FAILED (ended with $status instead of running): $command"; cat "$work/out.txt"; failed=1; }
  else
    (cd "$work" && bash -c "$command" >"$work/out.txt" 2>&1)
    status=$?
    [ $status -eq 0 ] || { echo "FAILED (exit $status): $command"; cat "$work/out.txt"; failed=1; }
  fi
done < <(grep -E '^    [^ ]' "$readme")

# What the commands should have left.
for made in r.csv out/1-test.bmp report/report.html report/wide.csv fc-report/figure-participant-1-tracks-2.svg t.bmp t.png c.png out/inward-15-test.bmp; do
  [ -e "$work/$made" ] || { echo "FAILED: no $made"; failed=1; }
done
echo "$ran README commands run"
exit $failed
