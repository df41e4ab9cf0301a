#!/usr/bin/env bash
# scripts/setup run by a plain user on a machine without sudo, with packages
# missing: it must name them and the line to run as root, and stop there.
#
#   setup_without_sudo.sh SETUP
set -u

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The plain user below must reach the tools and the script, wherever the
# tree is checked out; it stops before it needs the rest of the tree.
chmod 755 "$work"
mkdir -p "$work/tree/scripts"
cp "$1" "$work/tree/scripts/setup"
setup=$work/tree/scripts/setup

# A PATH with only what the script needs before it installs: no sudo, and a
# package query that finds nothing installed.
bin=$work/bin
mkdir "$bin"
for tool in bash env dirname id; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!/bin/sh\necho not-installed\n' >"$bin/dpkg-query"
chmod 755 "$bin/dpkg-query"

as_plain_user=()
[ "$(id -u)" -eq 0 ] && as_plain_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_plain_user[@]}" env -i PATH="$bin" HOME="$work" "$setup" --tests >"$work/out" 2>&1
status=$?

fail() { echo "FAIL: $1"; cat "$work/out"; exit 1; }
[ "$status" -ne 0 ] || fail "setup went on without the packages"
grep -q "not found" "$work/out" && fail "setup ran a command that is not there"
grep -q "missing: .*cmake.*python3" "$work/out" || fail "the missing packages are not named"
grep -q "^  apt-get update && apt-get install -y cmake .*python3" "$work/out" || fail "no apt-get line to run as root"
echo "PASS: setup names the missing packages and the apt-get line"
