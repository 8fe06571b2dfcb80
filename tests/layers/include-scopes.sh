#!/usr/bin/env bash
# The layers' include scopes hold: for each layer, a file planted among its sources (compiled
# with that layer's own flags, from the build's compile_commands.json) may include what the
# layering allows and fails to build when it includes across it. The build itself shows that
# the real sources keep to the rules.
#   tests/layers/include-scopes.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: include-scopes.sh BUILD_DIR}
commands=$build/compile_commands.json
source_root=$(cd "$(dirname "$0")/../.." && pwd)
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT

# Prints whether `header` can be included by a file compiled like `source`: "ok" or "fails".
try_include() {
  local source=$1 header=$2 command
  command=$(jq -r --arg file "$source_root/$source" \
    '[.[] | select(.file == $file)][0].command // empty' "$commands")
  if [ -z "$command" ]; then
    echo "no compile command for $source in $commands" >&2
    exit 1
  fi
  # The layer's flags without its outputs: only the preprocessor runs, on the planted file.
  command=$(sed -E 's/ -MD//; s/ -M[TF] [^ ]+//g; s/ -o [^ ]+//; s/ -c [^ ]+$//' <<<"$command")
  printf '#include "%s"\n' "$header" >"$planted/planted.cpp"
  if (cd "$build" && eval "$command -E -o /dev/null $planted/planted.cpp") 2>"$planted/errors"; then
    echo ok
  else
    echo fails
  fi
}

# layer's source | header | expected
rules="
platform/core/World.cpp            | platform/physics/Physics2D.h  | ok
platform/core/World.cpp            | Scripts/GameManager.h         | fails
platform/core/World.cpp            | platform/render/Renderer.h    | fails
platform/core/World.cpp            | platform/audio/AudioDevice.h  | fails
platform/core/World.cpp            | wire/LeaderboardRecords.h     | fails
platform/render/Renderer.cpp       | platform/core/World.h         | ok
platform/render/Renderer.cpp       | Scripts/GameManager.h         | fails
platform/online/HttpWorker.cpp     | platform/core/World.h         | ok
platform/online/HttpWorker.cpp     | wire/Base64.h                 | fails
platform/online/HttpWorker.cpp     | backend/HttpBackendClient.h   | fails
platform/online/HttpWorker.cpp     | Scripts/GameManager.h         | fails
backend/HttpBackendClient.cpp      | platform/online/HttpWorker.h  | ok
backend/HttpBackendClient.cpp      | wire/LeaderboardRecords.h     | ok
backend/HttpBackendClient.cpp      | Scripts/GameManager.h         | fails
backend/HttpBackendClient.cpp      | app/OnlineSetup.h             | fails
Scripts/GameManager.cpp            | platform/core/World.h         | ok
Scripts/GameManager.cpp            | wire/LeaderboardRecords.h     | ok
Scripts/GameManager.cpp            | scenes/GamePlayScene.h        | fails
Scripts/GameManager.cpp            | app/ReplayPlayer.h            | fails
Scripts/GameManager.cpp            | platform/render/Renderer.h    | fails
scenes/GamePlayScene.cpp           | Scripts/GameManager.h         | ok
scenes/GamePlayScene.cpp           | app/Scenes.h                  | fails
scenes/GamePlayScene.cpp           | platform/window/Window.h      | fails
app/HeadlessRun.cpp                | scenes/GamePlayScene.h        | ok
app/HeadlessRun.cpp                | app/OnlineSetup.h             | fails
app/HeadlessRun.cpp                | platform/render/Renderer.h    | fails
app/HeadlessRun.cpp                | platform/online/HttpWorker.h  | fails
app/HeadlessRun.cpp                | backend/HttpBackendClient.h   | fails
app/OnlineSetup.cpp                | backend/HttpBackendClient.h   | ok
app/Application.cpp                | platform/render/Renderer.h    | ok
app/Application.cpp                | server/Api.h                  | fails
server/Api.cpp                     | wire/Base64.h                 | ok
server/Api.cpp                     | platform/util/Log.h           | ok
server/Api.cpp                     | platform/core/World.h         | fails
server/Api.cpp                     | app/ReplayPlayer.h            | fails
server/verify/RunVerifier.cpp      | app/ReplayPlayer.h            | ok
server/verify/RunVerifier.cpp      | platform/render/Renderer.h    | fails
server/verify/RunVerifier.cpp      | platform/audio/AudioDevice.h  | fails
"
failures=0
while IFS='|' read -r source header expected; do
  source=$(echo $source) header=$(echo $header) expected=$(echo $expected)
  [ -n "$source" ] || continue
  got=$(try_include "$source" "$header")
  [ "$got" = "$expected" ] || cat "$planted/errors" >&2
  if [ "$got" != "$expected" ]; then
    if [ "$expected" = ok ]; then
      echo "FAIL: a file of $source's layer cannot include $header, which the layering allows" >&2
    else
      echo "FAIL: a file of $source's layer can include $header across the layering" >&2
    fi
    failures=$((failures + 1))
  fi
done <<<"$rules"
if [ $failures -gt 0 ]; then
  exit 1
fi
echo "include scopes hold"
