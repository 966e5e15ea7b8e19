#!/usr/bin/env bash
# Checks that every #include "folder/..." under src/ goes one way, as the README's layout table says:
# a folder includes only its own files and those of the folders below it. Prints each include that
# goes the wrong way and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

game="game enemies towers construction camera audio services"
declare -A may=(
  [platform]="platform"
  [platform/sdl]="platform platform/sdl"
  [platform/http]="platform platform/http"
  [platform/fetch]="platform platform/fetch"
  [pathfinding]="platform pathfinding"
  [level]="platform level"
  [scene]="platform pathfinding $game level scene"
  [session]="platform pathfinding $game level scene session"
  [view]="platform platform/sdl pathfinding $game level scene view"
  [automation]="platform platform/sdl pathfinding $game level scene session view automation"
  [bots]="platform platform/sdl pathfinding $game level scene session view automation bots"
  [replay]="platform platform/sdl pathfinding $game level scene session view automation replay"
  [server]="platform platform/sdl pathfinding $game level scene session view automation replay server"
  [app]="platform platform/sdl platform/http platform/fetch pathfinding $game level scene session view automation bots replay server app"
)
for dir in $game; do may[$dir]="platform pathfinding $game"; done

bad=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  allowed=" ${may[$dir]:-} "
  [ "$allowed" = "  " ] && { echo "check-layers: $file: folder $dir is not in the layer table" >&2; bad=1; continue; }
  while IFS= read -r included; do
    target=$(dirname "$included")
    case "$allowed" in *" $target "*) ;; *)
      echo "check-layers: src/$file includes \"$included\": $dir may not include $target" >&2; bad=1 ;;
    esac
  done < <(sed -n 's/^#include "\([a-z]*\(\/sdl\|\/http\|\/fetch\)\{0,1\}\/[A-Za-z0-9_]*\.h\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $bad
