#!/usr/bin/env bash
# The bash completion offers every long option the help names and no other,
# a folder first and that folder's extensions second.
# Usage: completion.sh COMPLETION KOLVANE_PACK
set -u
completion=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# shellcheck source=/dev/null
source "$completion"

# complete WORD...: what the completion offers for the last word, sorted, on one line.
complete_words() {
  COMP_WORDS=(kolvane-pack "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _kolvane_pack
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local what=$1 got=$2 expected=$3
  if [ "$got" != "$expected" ]; then
    printf '%s: offered "%s", expected "%s"\n' "$what" "$got" "$expected"
    failures=$((failures + 1))
  fi
}

# The options the help lists, each at the start of its line.
help_options=$(LANG=C "$program" --help | grep -oE -- '^ +(-[a-zA-Z], )?--[a-z0-9-]+' | grep -o -- '--.*' |
  sort -u | tr '\n' ' ')
expect "long options" "$(complete_words --)" "$help_options"
expect "an abbreviation" "$(complete_words --l)" "--list "
mkdir -p "$work/notes/sub.d" "$work/nothing"
: >"$work/notes/a.txt"; : >"$work/notes/b.TXT"; : >"$work/notes/c.csv"; : >"$work/notes/README"
cd "$work" || exit 1
expect "the folder" "$(complete_words no)" "notes nothing "
expect "the extension" "$(complete_words --list notes '')" "TXT csv txt "
expect "the extension after --" "$(complete_words -- notes c)" "csv "
expect "no third operand" "$(complete_words notes txt '')" ""

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case as expected"
