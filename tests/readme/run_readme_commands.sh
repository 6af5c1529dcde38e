#!/usr/bin/env bash
# Runs every command of the README as a user would type it, in a scratch folder that holds the
# project's examples and the build (as build/). A command is an indented line of a code block, or
# an inline code span that begins with a path to a built program (`build/app/yabane --help`). The
# window's commands run on the offscreen platform: each must write its ready line (YABANE_READY)
# and still be running then (it is then ended). The commands that set the machine up, build, install, benchmark or run the
# whole test suite are not run here; they are named below, so that a new command in the README
# cannot go untested unnoticed (scripts/check-fresh runs them on a fresh machine); the study
# server, which runs until it is stopped, is run by the browser's tests (web/test/serve*.test.mjs). An inline span
# that names one of the programs bare (`yabane --help`) fails: from the repository's root it is
# no command at all.
# Usage: run_readme_commands.sh README.md SOURCE_DIR BUILD_DIR
#        run_readme_commands.sh --others README.md   (prints the commands not run here)
set -uo pipefail

not_run='^(build/tools/yabane-serve |scripts/run|scripts/run-tests|scripts/build-web|scripts/setup|scripts/fuzz|scripts/screenshot|scripts/observed-session|scripts/check-fresh|bench/|build-bench/|cmake |\(cd build|apt install|sudo apt|xvfb-run|QT_QPA_PLATFORM=offscreen ctest)'
bare='^(yabane|yabane-render|yabane-report|yabane_bench|yabane_analysis_bench) '

# Every command of the README, one a line: the code blocks' lines, then the inline spans.
commands() {
  grep -E '^    [^ ]' "$1" | sed 's/^    //'
  grep -vE '^    ' "$1" | grep -oE '`[^`]+`' | tr -d '`' | grep -E "^build/[^ ]+ |$bare"
}

if [ "${1:-}" = --others ]; then
  commands "$2" | grep -E "$not_run"
  exit 0
fi
readme=$1 source=$2 build=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source/examples" "$work/examples"
ln -s "$build" "$work/build"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config"

failed=0 ran=0
while IFS= read -r command; do
  if [[ $command =~ $not_run ]]; then
    continue
  fi
  if [[ $command =~ $bare ]]; then
    echo "FAILED (not a command from the repository's root; name the built program's path): $command"
    failed=1
    continue
  fi
  ran=$((ran + 1))
  if [[ $command == build/app/yabane* && $command != *--help* && $command != *--version* ]]; then
    rm -f "$work/ready"
    (cd "$work" && YABANE_READY="$work/ready" exec bash -c "exec $command" >"$work/out.txt" 2>&1) &
    pid=$!
    # Until its ready line, or its end (at most a minute).
    for _ in $(seq 600); do
      [ -e "$work/ready" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "$work/ready" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      wait "$pid" 2>/dev/null
    else
      wait "$pid"
      status=$?
      echo "FAILED (ended with $status before its ready line): $command"; cat "$work/out.txt"; failed=1
    fi
  else
    (cd "$work" && bash -c "$command" >"$work/out.txt" 2>&1)
    status=$?
    [ $status -eq 0 ] || { echo "FAILED (exit $status): $command"; cat "$work/out.txt"; failed=1; }
  fi
done < <(commands "$readme")

# What the commands should have left.
for made in r.csv out/1-test.bmp report/report.html report/wide.csv fc-report/figure-participant-S1-tracks-2.svg t.bmp t.png c.png out/inward-15-test.bmp; do
  [ -e "$work/$made" ] || { echo "FAILED: no $made"; failed=1; }
done
echo "$ran README commands run"
exit $failed
