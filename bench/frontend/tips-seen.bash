# Sourced by the desktop benchmarks: plays as a player who has seen the
# "How to play" tips, whose panel would cover the controls of every level on
# a first visit. The game marks them seen itself, from its start menu's own
# "How to play" panel.
mark_tips_seen() {  # game, data folder (made here)
  local game=$1 data=$2
  mkdir -p "$data"
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data" --mute --size 1280x720 --frames 40 \
    --press "10:How To Play" --press "25:Got It" >/dev/null 2>&1 || true
  grep -q howToPlaySeen "$data/settings.txt" 2>/dev/null ||
    { echo "$(basename "$0"): $game did not mark the tips as seen in $data" >&2; exit 1; }
}
