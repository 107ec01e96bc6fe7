#!/usr/bin/env bash
# Makes the comma-decimal locale de_DE.UTF-8 available (the suite runs its locale-sensitive
# tests under it too); skips it when it is already there. Needs the locales package.
set -euo pipefail
if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" localedef -i de_DE -c -f UTF-8 -A /usr/share/locale/locale.alias de_DE.UTF-8
