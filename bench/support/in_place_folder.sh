# A work folder for whole-program runs that convert files in place; source it after setting
# `build` and `base` (the folder the work folder goes in). Sets `tessik` and `work`, enters the
# work folder (removed on exit) and settles tessik there: in place, no subfolders, and the undo
# journal beside the files (on their file system, as a home folder's is), never the user's own.
tessik=$(cd "$build" && pwd)/bin/tessik
[ -x "$tessik" ] || { echo "no program at $tessik (build first)" >&2; exit 2; }
work=$(mktemp -d "$base/tessik_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export TESSIK_SETTINGS=$work/settings.ini HOME=$work XDG_STATE_HOME=$work/state
"$tessik" --set testMode=0 --set retainDate=0 --set recursion=0 --set outputToFile=1 \
  --set inputFromFile=1 --set changeExtension=0 --set changeBaseDir=0
# Ratios and times as the benchmarks print them.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
seconds() { awk -v a="$1" 'BEGIN { printf "%.3f", a / 1e9 }'; }
