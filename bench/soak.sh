#!/usr/bin/env bash
# The soak: random arrow keys (and a few others) at a few hundred a second into the real window
# under a private Xvfb, then a close. Passes when the game never dies, exits with status 0, and
# its resident memory after the first minute stays within 5% of its value at one minute.
#
#   bench/soak.sh [SECONDS]     (default 600; not part of the test command)
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=programs.sh
source "$(dirname "$0")/programs.sh"
seconds=${1:-600}
readonly kSampleSeconds=10

start_x
launch "$korvela"
game=$LAUNCHED
window=$(window_of "$game")
focus "$window"
sleep 0.3
# Into exploration first: random keys in the menu could choose "Exit this game".
xdotool key Return
sleep 0.3
xdotool key space
sleep 0.3

keys=(Up Down Left Right Up Down Left Right Return a space)
boxes=0
sent=0
samples=()
start=$(date +%s)
next_sample=$start
while (($(date +%s) - start < seconds)); do
  if ! kill -0 "$game" 2>/dev/null; then
    echo "soak: the game died after $(($(date +%s) - start)) s"
    exit 1
  fi
  # A step south off the last row brings up the error report: answer Yes and go on.
  if xwininfo -root -children 2>/dev/null | grep -q '"Unhandled Error'; then
    box=$(xwininfo -root -children | awk '/"Unhandled Error/ {print $1; exit}')
    xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
    boxes=$((boxes + 1))
    sleep 0.2
    focus "$window"
  fi
  batch=()
  for ((i = 0; i < 200; ++i)); do batch+=("${keys[RANDOM % ${#keys[@]}]}"); done
  # 4 ms apart: close enough for a few hundred a second, far enough for SDL to keep them apart.
  xdotool key --delay 4 "${batch[@]}"
  sent=$((sent + ${#batch[@]}))
  if (($(date +%s) >= next_sample)); then
    samples+=("$(($(date +%s) - start)):$(resident_kb "$game")")
    next_sample=$((next_sample + kSampleSeconds))
  fi
done
elapsed=$(($(date +%s) - start))
final_kb=$(resident_kb "$game")
peak=$(peak_kb "$game")
quit_and_wait "$game"

echo "soak: $sent keys in $elapsed s ($((sent / elapsed)) per second), $boxes error reports" \
  "answered, exit status $QUIT_STATUS"
echo "soak: resident kB by second: ${samples[*]}; at the end $final_kb; peak $peak"
# Memory is flat when no sample from the first minute on lies more than 5% above the one there.
base=""
worst=0
for sample in "${samples[@]}"; do
  t=${sample%%:*}
  kb=${sample##*:}
  if ((t >= 60)) && [[ -z $base ]]; then base=$kb; fi
  if [[ -n $base ]] && ((kb > worst)); then worst=$kb; fi
done
if [[ -z $base ]]; then
  echo "soak: too short to judge memory"
  base=$final_kb
  worst=$final_kb
fi
growth=$(awk -v w="$worst" -v b="$base" 'BEGIN {printf "%.2f", 100 * (w - b) / b}')
echo "soak: resident growth after the first minute: $growth% ($base kB -> highest $worst kB)"
if ((QUIT_STATUS != 0)) || awk -v g="$growth" 'BEGIN {exit !(g > 5)}'; then
  echo "soak: FAILED"
  exit 1
fi
echo "soak: passed"
