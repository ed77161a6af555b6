#!/usr/bin/env bash
# Each built-in effect unit, set near its defaults, over a 10-minute stereo 16-bit WAV rendered
# through ProcessBuffer in one-millisecond blocks (file reading included, output discarded):
# frames per second, and CPU time as a ratio to the nearest sox effect on the same file in the
# same run. Target: at most 1.0 x sox. Each row ends with the allocations its processing made after
# the first block (target: none). Ratios are the median of paired runs on one core (sox_pairs.bash).
set -euo pipefail
# Usage: effect_units_vs_sox.sh [BUILD [NAME...]]: every row unless some are named.
build=${1:-build}
only=" ${*:2} "
unit="$build/bench/effect_unit_file"
[[ -x "$unit" ]] || { echo "effect_unit_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SONWICK_HOME="$dir/home"
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5
frames=$((44100 * 600))

source "$(dirname "$0")/sox_pairs.bash"
echo "pinned to core $core"
best() { printf '%s\n' "$@" | sort -g | head -1; }

# allocations MODULE "NAME=VALUE ...": what the unit's processing allocated after its first block.
allocations() {
  # shellcheck disable=SC2086
  "$unit" "$1" "$dir/in.wav" $2 | awk '{ print $4 }'
}

# report NAME MODULE "NAME=VALUE ..." SOX-EFFECT...
report() {
  local name=$1 module=$2 settings=$3; shift 3
  [[ "$only" == "  " || "$only" == *" $name "* ]] || return 0
  # Five pairs; the times shown are the best of each side, the ratio the median of the pairs'.
  local o s r a
  # shellcheck disable=SC2086
  read -r o s r < <(paired 5 "$unit" "$module" "$dir/in.wav" $settings -- sox -D "$dir/in.wav" -n "$@")
  a=$(allocations "$module" "$settings")
  awk -v n="$name" -v peer="$1" -v o="$o" -v s="$s" -v r="$r" -v f="$frames" -v a="$a" 'BEGIN {
    printf "%-14s %6.2f M frames/s, %.2fs; sox %-9s %.2fs; ratio %.2f (target <= 1.0); allocations %d\n",
      n, (o > 0 ? f / o / 1e6 : 0), o, peer, s, r, a }'
}

# speed NAME MODULE "NAME=VALUE ...": frames per second alone, for units that sox has no peer of.
speed() {
  local name=$1 module=$2 settings=$3 ours=()
  [[ "$only" == "  " || "$only" == *" $name "* ]] || return 0
  for _ in 1 2 3; do
    # shellcheck disable=SC2086
    ours+=("$(cpu "$unit" "$module" "$dir/in.wav" $settings)")
  done
  awk -v n="$name" -v o="$(best "${ours[@]}")" -v f="$frames" -v a="$(allocations "$module" "$settings")" 'BEGIN {
    printf "%-14s %6.2f M frames/s, %.2fs; no sox peer; allocations %d\n", n, (o > 0 ? f / o / 1e6 : 0), o, a }'
}

report EchoDelay UNIT03.DLL "" echos 0.8 0.7 450 0.5 900 0.5 1800 0.5
report MultiDelay UNIT04.DLL "" echos 0.8 0.7 450 0.5 450 0.5 450 0.5 450 0.5
report Delay UNIT15.DLL "" echo 0.8 0.9 450 0.5
report UniversalDelay UNIT10.DLL "" echo 0.8 0.9 450 0.5
report 4TapDelay UNIT27.DLL "" echo 0.8 0.9 450 0.5
report Shift UNIT36.DLL "" delay 0 0.064
report Distortion UNIT16.DLL "" overdrive
report Flanger UNIT17.DLL "" flanger
report Flanger2 UNIT18.DLL "" flanger
report Flanger3 UNIT19.DLL "" flanger
report PanMod UNIT23.DLL "" tremolo 3.64 20
report AmpMod UNIT24.DLL "" tremolo 3.64 100
# sox leaves out an equalizer band of 0 dB, which would time reading the file alone: the bands
# boost by 6 dB, the 3BandEQ's "Mid" likewise (408 / 68 = 6 dB).
report 3BandEQ UNIT21.DLL "Mid=408" equalizer 1000 1.11q 6
report 5BandEQ UNIT22.DLL "" equalizer 100 1q 6 equalizer 300 1q 6 equalizer 1000 1q 6 equalizer 3000 1q 6 \
  equalizer 10000 1q 6
report BWFilter UNIT26.DLL "" lowpass 880
report Distortion2 UNIT25.DLL "" overdrive
speed AnalogFilter UNIT20.DLL ""
report MultiFilter UNIT05.DLL "" lowpass 4096
report Surround UNIT14.DLL "" lowpass 4096
report MultiShaper UNIT06.DLL "" overdrive
speed 16BandEQ UNIT28.DLL ""
speed "Universal FFT" UNIT29.DLL ""
report Reverb UNIT02.DLL "" reverb
report Reverb2 UNIT11.DLL "" reverb
report XVerb UNIT12.DLL "" reverb
report ModVerb UNIT13.DLL "" reverb
report PRCRev UNIT30.DLL "" reverb
report NRev UNIT31.DLL "" reverb
report XSReverb UNIT32.DLL "" reverb
report ReverbX UNIT07.DLL "" reverb
# PitchShift does the same work at every shift (its setting names hold spaces, so it runs at its
# defaults); PitchShift2 a semitone up, as sox does.
report PitchShift UNIT33.DLL "" pitch 100
report PitchShift2 UNIT34.DLL "Coarse=1" pitch 100
report Chorus UNIT35.DLL "" chorus 0.7 0.9 55 0.4 0.25 2 -t
report Chorus2 UNIT37.DLL "" chorus 0.7 0.9 55 0.4 0.25 2 -s
report Chorus3 UNIT38.DLL "" chorus 0.6 0.9 50 0.4 0.25 2 -t 60 0.32 0.4 2.3 -t 40 0.3 0.3 1.3 -s
# The multi-effect with all seven sections on in series, defaults otherwise, against one sox run
# of their peers; its limiter alone against sox's compander with the same attack and release.
report "Zaviruduz AR" UNIT01.DLL \
  "FxPower=1 Reverb_On=1 Dist_Power_Switch=1 PhsOn=1 DlyOn=1 ChrsOn=1 XFilter_On/Off=1 EQ_Power_Switch=1" \
  reverb chorus 0.7 0.9 55 0.4 0.25 2 -t echos 0.8 0.7 450 0.5 phaser 0.8 0.74 3 0.4 0.5 -t overdrive \
  equalizer 1000 1q 6 lowpass 4096 lowpass 4096 lowpass 4096 lowpass 4096
report "AR limiter" UNIT01.DLL "Limiter_Enabled=1" compand 0.012,0.26 -70,-70,-2.5,-2.5
report ChorusX UNIT08.DLL "" chorus 0.7 0.9 55 0.4 0.25 2 -t
report PhaserX UNIT09.DLL "" phaser
