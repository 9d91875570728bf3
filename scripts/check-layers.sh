#!/usr/bin/env bash
# Fails when a file includes a header of a higher layer. Layers, lowest first:
#   0 collection, base   (no database, no widgets; collection includes only itself)
#   1 data
#   2 forms
#   3 sales, banking, reports, update   (the business folders)
#   4 app, tools
# tests/ and bench/ may include anything.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

layer() {
  case "$1" in
    collection | base) echo 0 ;;
    data) echo 1 ;;
    forms) echo 2 ;;
    sales | banking | reports | update) echo 3 ;;
    app | tools) echo 4 ;;
    *) echo "" ;;
  esac
}

faults=0
for folder in collection base data forms sales banking reports update app tools; do
  [ -d "$folder" ] || continue
  own=$(layer "$folder")
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
    [ "$target" = "$text" ] && continue # a header of the same folder, named without one
    theirs=$(layer "$target")
    [ -z "$theirs" ] && continue
    if [ "$theirs" -gt "$own" ] || { [ "$folder" = collection ] && [ "$target" != collection ]; }; then
      echo "$file:$line: $folder (camada $own) inclui $target (camada $theirs)"
      faults=$((faults + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" --include='*.h' --include='*.cpp' || true)
done

if [ "$faults" -gt 0 ]; then
  echo "$faults inclusões sobem de camada." >&2
  exit 1
fi
echo "Camadas em ordem."
