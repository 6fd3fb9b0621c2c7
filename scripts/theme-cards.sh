#!/usr/bin/env bash
# The pictures of the theme cards on the settings page, taken from the window itself: the home
# shell with a small queue, drawn off screen in the light and the dark palette, scaled to the card
# and put together corner to corner for "System". Writes resources/images/{light,dark,system}_mode.png,
# which are kept in the repository; run it again when the home shell's look changes.
# Needs a built tree (cmake --build build --target theme_cards).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORNA_BUILD_DIR:-$root/build}"
tool="$build/tests/ui/theme_cards"
[ -x "$tool" ] || { echo "Build first: cmake --build $build --target theme_cards" >&2; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# A home of its own: the tool's services keep their data folder there, and the machine's own
# settings and credential storage stay out of it.
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" VORNA_TEST_HOME="$home" \
  QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$tool" "$root/resources/images" > "$home/theme-cards.log" 2>&1 \
  || { cat "$home/theme-cards.log" >&2; exit 1; }
tail -n 1 "$home/theme-cards.log"
