#!/usr/bin/env bash
# The launcher on a virtual X display, driven by xdotool as a person: the main window and the
# filter come up within seconds, and a real click on the filter's "Cancelar" closes it.
# Usage: XvfbSessionTest.sh <launcher>
set -u
launcher="$1"
home="$(mktemp -d)"
trap 'kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; rm -rf "$home"' EXIT

fail() { echo "FALHOU: $*"; cat "$home/app.log"; exit 1; }
# Waits up to 10 s for a visible window whose name matches; prints its id.
window() {
  for _ in $(seq 100); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "$launcher" >"$home/app.log" 2>&1 &
app=$!
main="$(window '^Controle de Qualidade$')" || fail "a janela principal não apareceu"
filter="$(window '^Filtro de Pedido de Inspeção$')" || fail "o filtro não apareceu"
# "Cancelar" sits at (88, 448) on the filter, 75 x 30.
xdotool mousemove --window "$filter" 125 462 click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Filtro de Pedido de Inspeção$' >/dev/null 2>&1 || exit 0
  sleep 0.1
done
fail "o clique em Cancelar não fechou o filtro"
