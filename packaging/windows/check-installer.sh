#!/usr/bin/env bash
# The Windows installer's round trip under Wine, as a user with a Japanese UI
# would have it: installs silently (/S) into a Wine prefix and HOME of its own,
# checks the programs, the Start-menu shortcut and the uninstall entry, starts
# the installed kolvane.exe and closes it, uninstalls silently and checks that
# nothing of it is left.
#
# usage: check-installer.sh SETUP.exe VERSION
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SETUP.exe VERSION" >&2; exit 2; }
setup=$(realpath "$1")
version=$2

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-installer: $*" >&2
  exit 1
}

unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
export LANG=ja_JP.UTF-8
export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No .NET or Gecko prompts, no debugger, and no menu entries written for the desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
mkdir -p "$HOME" "$WINEPREFIX"

display_file=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$display_file")
wineserver -p
wine cmd /c exit >/dev/null 2>&1 </dev/null || true

drive=$WINEPREFIX/drive_c
root="$drive/Program Files/kolvane"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kolvane'
# reg.exe writes the ANSI code page into a pipe: 932 under this locale.
registry() { { wine reg query "$@" 2>/dev/null </dev/null || true; } | iconv -f CP932 -t UTF-8 | tr -d '\r'; }
has_key() { wine reg query "$1" </dev/null >/dev/null 2>&1; }
shortcuts() { find "$drive" -name 'こるばーね.lnk' 2>/dev/null; }
# Until CONDITION holds, for at most 60 s.
wait_for() {
  for _ in $(seq 600); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

echo "check-installer: installing $(basename "$setup") /S"
wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the installer failed"
for file in kolvane.exe kolvane-pack.exe LICENSE.txt README-ja.txt Uninstall.exe; do
  [ -f "$root/$file" ] || fail "not installed: C:\\Program Files\\kolvane\\$file"
done
# The read-me is README.ja.md as Notepad reads text: a byte order mark, CR LF, no Markdown.
readme=$root/README-ja.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README-ja.txt has no byte order mark"
[ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] || fail "README-ja.txt has lines without CR LF"
! grep -qE '\]\(|^#|`' "$readme" || fail "README-ja.txt holds Markdown"
grep -q 'こるばーね' "$readme" || fail "README-ja.txt is not the Japanese read-me"
shortcut=$(shortcuts | grep '/Start Menu/' || true)
[[ $shortcut == */"Start Menu/Programs/こるばーね/こるばーね.lnk" ]] || fail "no Start-menu shortcut こるばーね (found: ${shortcut:-none})"
sendto=$(shortcuts | grep '/SendTo/' || true)
[[ $sendto == */"AppData/Roaming/Microsoft/Windows/SendTo/こるばーね.lnk" ]] || fail "no Send To entry こるばーね (found: ${sendto:-none})"
entry=$(registry "$key")
for value in 'DisplayName +REG_SZ +こるばーね$' "DisplayVersion +REG_SZ +$version\$" \
             'Publisher +REG_SZ +the kolvane developers$' 'DisplayIcon +REG_SZ +C:\\Program Files\\kolvane\\kolvane.exe$' \
             'UninstallString +REG_SZ +"C:\\Program Files\\kolvane\\Uninstall.exe"$'; do
  grep -Eq "^ +$value" <<<"$entry" || fail "the uninstall entry lacks $value; it holds:
$entry"
done

has_key 'HKLM\Software\the kolvane developers\kolvane' || fail "no HKLM\\Software\\the kolvane developers\\kolvane"
# The Start menu holds the uninstaller under a Japanese name, and no English one.
[ -n "$(find "$drive" -name 'こるばーね のアンインストール.lnk' 2>/dev/null)" ] || fail "no Start-menu shortcut こるばーね のアンインストール"
[ -z "$(find "$drive" -path '*こるばーね/Uninstall.lnk' 2>/dev/null)" ] || fail "an English Uninstall.lnk in the Start menu"
# The user's PATH is left alone unless asked (the options page's box, /PATH).
user_path() { registry 'HKCU\Environment' /v PATH | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'; }
! grep -qi 'C:\\Program Files\\kolvane' <<<"$(user_path)" || fail "the user's PATH changed without /PATH: $(user_path)"
# kolvane-pack by name where Windows looks programs up.
app_paths='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\kolvane-pack.exe'
grep -Eq '^ +\(.*\) +REG_SZ +C:\\Program Files\\kolvane\\kolvane-pack.exe$' <<<"$(registry "$app_paths")" ||
  fail "no App Paths entry for kolvane-pack.exe: $(registry "$app_paths")"
# The setup program carries its version information, in Japanese.
python3 - "$setup" "$version" <<'PYTHON' || fail "the setup program lacks its version information"
import sys
data = open(sys.argv[1], "rb").read()
for text in ("こるばーね セットアップ", "the kolvane developers (MIT License)", sys.argv[2]):
    if text.encode("utf-16-le") not in data:
        sys.exit(f"no {text!r}")
PYTHON
echo "check-installer: starting the installed programs"
pack_version=$(wine 'C:\Program Files\kolvane\kolvane-pack.exe' --version </dev/null 2>/dev/null | tr -d '\r') ||
  fail "kolvane-pack.exe --version failed"
grep -q "$version" <<<"$pack_version" || fail "kolvane-pack.exe --version says: $pack_version"
wine 'C:\Program Files\kolvane\kolvane.exe' </dev/null >/dev/null 2>&1 &
program_pid=$!
wait_for 'xdotool search --name "^こるばーね$" >/dev/null 2>&1' || fail "the installed kolvane.exe showed no window"
# taskkill without /f asks the window to close, as its close box does.
wine taskkill /im kolvane.exe </dev/null >/dev/null 2>&1 || fail "taskkill could not reach kolvane.exe"
wait_for '! kill -0 "$program_pid" 2>/dev/null' || fail "kolvane.exe did not end when asked to close"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "kolvane.exe ended with status $status"

echo "check-installer: uninstalling with Uninstall.exe /S"
# The uninstaller runs a copy of itself from the temporary folder and returns at once.
wine 'C:\Program Files\kolvane\Uninstall.exe' /S </dev/null >/dev/null 2>&1 || fail "the uninstaller failed"
wait_for '[ ! -e "$root" ] && [ -z "$(shortcuts)" ]' || fail "left after uninstalling: $(find "$root" 2>/dev/null | head -n 5) $(shortcuts)"
! has_key "$key" || fail "left after uninstalling: the uninstall entry"
! has_key 'HKLM\Software\the kolvane developers' || fail "left after uninstalling: HKLM\\Software\\the kolvane developers"
! has_key "$app_paths" || fail "left after uninstalling: the App Paths entry of kolvane-pack.exe"
[ -z "$(find "$drive" -name 'こるばーね' 2>/dev/null)" ] || fail "left after uninstalling: the Start-menu folder"

echo "check-installer: installing with /S /PATH, kolvane-pack started by name, uninstalling"
wine "$setup" /S /PATH </dev/null >/dev/null 2>&1 || fail "the installer failed with /PATH"
grep -qi '^\(.*;\)\?C:\\Program Files\\kolvane\(;.*\)\?$' <<<"$(user_path)" || fail "/PATH left the user's PATH as: $(user_path)"
# A new session reads the user's environment from the registry.
wineserver -k 2>/dev/null || true
wineserver -p
by_name=$(wine cmd /c kolvane-pack --version </dev/null 2>/dev/null | tr -d '\r') || true
grep -q "$version" <<<"$by_name" || fail "kolvane-pack is not found by name on the PATH: $by_name"
wine 'C:\Program Files\kolvane\Uninstall.exe' /S </dev/null >/dev/null 2>&1 || fail "the uninstaller failed"
wait_for '[ ! -e "$root" ]' || fail "left after uninstalling: $(find "$root" 2>/dev/null | head -n 5)"
! grep -qi 'C:\\Program Files\\kolvane' <<<"$(user_path)" || fail "left in the user's PATH after uninstalling: $(user_path)"
echo "check-installer: PASS"
