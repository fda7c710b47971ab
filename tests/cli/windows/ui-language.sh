#!/usr/bin/env bash
# kolvane-pack.exe speaks the user's UI language: Wine takes that language from
# the locale it is started in, so each run starts its own Wine process, once in
# English and once in Japanese, and every message must be in that one language.
# Usage: ui-language.sh KOLVANE_PACK_EXE
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'a\r\n' > a.txt
failures=0

# As text: the lines end in CR LF, as Windows text does.
decode() {
  case $1 in
    ja_*) iconv -f CP932 -t UTF-8 ;;
    *) cat ;;
  esac | sed 's/\r$//'
}

# run LANG EXPECTED-STATUS EXPECTED-OUTPUT ARGUMENT...: standard output and
# error together, redirected, so in the code page of that locale's Windows.
run() {
  local lang=$1 status=$2 expected=$3
  shift 3
  local got code
  got=$(LANG=$lang LC_ALL=$lang wine "$exe" "$@" 2>&1 >"$work/out.bytes"; echo "$?" >"$work/status")
  got=$( (cat "$work/out.bytes"; printf '%s' "$got") | decode "$lang")
  code=$(cat "$work/status")
  if [ "$code" -ne "$status" ] || [ "$got" != "$expected" ]; then
    printf 'LANG=%s %s: status %s (expected %s)\n--- got\n%s\n--- expected\n%s\n' \
      "$lang" "$*" "$code" "$status" "$got" "$expected"
    failures=$((failures + 1))
  fi
}

run C 0 "packed" .
run C 1 "kolvane-pack: no file has the given extension: .\\*.csv" . csv
run C 1 "kolvane-pack: no file has the given extension: .\\*.csv" --list . csv
run C 3 "kolvane-pack: cannot open folder gone\\: no such file or folder" gone
run C 2 "kolvane-pack: unknown option '--bogus'
Try 'kolvane-pack --help' for more information." --bogus
run ja_JP.UTF-8 0 "パック完了" .
run ja_JP.UTF-8 1 "kolvane-pack: このフォルダ内に指定の拡張子を持ったファイルが見つかりません: .\\*.csv" --list . csv
run ja_JP.UTF-8 3 "kolvane-pack: フォルダを開けません: gone\\: ファイルまたはフォルダが見つかりません" gone
run ja_JP.UTF-8 2 "kolvane-pack: 不明なオプションです: '--bogus'
詳しくは 'kolvane-pack --help' を実行してください。" --bogus

# The whole help in one language: English holds no byte beyond ASCII.
if LANG=C LC_ALL=C wine "$exe" --help | LC_ALL=C grep -q '[^[:print:][:space:]]'; then
  echo "LANG=C --help holds text beyond ASCII"
  failures=$((failures + 1))
fi
if ! LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine "$exe" --help | decode ja_JP | head -n 1 | grep -q '^使い方: '; then
  echo "LANG=ja_JP.UTF-8 --help is not Japanese"
  failures=$((failures + 1))
fi
# Redirected by cmd, as a user does (`kolvane-pack … > out.txt`): the console is
# there, and its output code page (932 on Japanese Windows) is what the file holds.
exe_windows=$(winepath -w "$exe")
for utf8 in "" "--utf8"; do
  rm -f out.txt
  LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine cmd /c "$exe_windows $utf8 . > out.txt" </dev/null >/dev/null 2>&1
  expected=$(printf 'パック完了\r\n')
  [ -z "$utf8" ] && expected=$(printf 'パック完了\r\n' | iconv -f UTF-8 -t CP932)
  if [ "$(cat out.txt 2>/dev/null)" != "$expected" ]; then
    echo "cmd /c \"kolvane-pack $utf8 . > out.txt\": $(od -c out.txt 2>/dev/null | head -n 2)"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
