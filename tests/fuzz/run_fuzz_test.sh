#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on a copy of its seeds, so the committed corpus never
# changes. Fails when libFuzzer stops on a crash, a leak, a time-out or a sanitizer report; the
# input that did it is kept in the artifact folder.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 TARGET SEED_DIR ARTIFACT_DIR SECONDS" >&2
  exit 2
fi
target=$1
seeds=$2
artifacts=$3
seconds=$4
name=$(basename "$target")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$artifacts"
cp -R "$seeds"/. "$work/corpus"

# Absolute paths: a target may change its working folder. Its own temporary files go below
# the work folder too, so even a crashed run leaves nothing behind.
TMPDIR=$work "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$(cd "$artifacts" && pwd)/$name-" "$work/corpus"
