#!/usr/bin/env bash
# The README's main command. Installs what is missing, builds, and makes a demo home with one station
# whose broadcast log is a DALET daily file, three hourly logger recordings of today (10:00, 11:00 and
# 12:00) with a marker tone where each logged commercial aired, and then cuts the proof clips with
# clarigos-cli. With --gui it opens the clarigos window on the same home instead of cutting.
# The demo home is made anew on every run: $BUILD_DIR/demo-home (build/demo-home by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"

gui=0
for arg in "$@"; do
  case "$arg" in
    --gui) gui=1 ;;
    -h|--help) echo "Uso: scripts/demo.sh [--gui]"; exit 0 ;;
    *) echo "demo: opción desconocida: $arg (use --gui o nada)" >&2; exit 2 ;;
  esac
done

step() { printf '\n== %s\n' "$*"; }

step "Instalando lo que falte"
"$root/scripts/install-deps.sh"

step "Compilando"
targets=(clarigos-cli clarigos-split)
[ "$gui" -eq 1 ] && targets+=(clarigos)
"$root/scripts/build.sh" "${targets[@]}"
bin="$BUILD_DIR/bin"
cli="$bin/clarigos-cli"

home="$BUILD_DIR/demo-home"
case "$home" in
  *\'*|*\"*) echo "demo: la carpeta $home contiene comillas; use BUILD_DIR=otra/carpeta" >&2; exit 1 ;;
esac
rm -rf "$home"
mkdir -p "$home/dalet" "$home/clarigos"
recordings="$home/grabaciones"

day="$(date +%F)"
ymd="${day//-/}"
month_folder="$recordings/$(date +'%Y %m')"
mkdir -p "$month_folder"

# The logged commercials: start (HH:MM:SS), seconds on air, key, title. The third one crosses 11:00.
commercials=(
  "10:15:00|30|SPOT0001|FARMACIA DEL CENTRO 30S"
  "10:42:30|20|SPOT0002|MUEBLERIA LA ESTRELLA 20S"
  "10:59:45|30|SPOT0003|REFRESCOS DEL NORTE 30S"
  "11:30:10|45|SPOT0004|AUTOS DEL VALLE 45S"
  "12:20:00|15|SPOT0005|PANADERIA SAN JUAN 15S"
)

step "Creando el registro DALET del día ($home/dalet/$ymd.txt)"
# DALET lines are 158 characters: Siglas 13, Fecha 9, DurAire 7, Clave 16, Titulo 40, Descripcion 32,
# Fuente 35, Codigo 6.
for item in "${commercials[@]}"; do
  IFS='|' read -r at seconds key title <<<"$item"
  printf '%-13s%9s%7s%-16s%-40s%-32s%-35s%-6s\r\n' "RADIODEMO" "$at" "$seconds.0" "$key" "$title" "COMERCIAL" \
    "CARTUCHERA" "C"
done >"$home/dalet/$ymd.txt"
cat "$home/dalet/$ymd.txt"

step "Grabando tres horas de aire (mono, 8 kHz, AAC) en $month_folder"
# The marker tone (880 Hz at half of full scale; the sine source makes 1/8) sounds over each commercial's
# stretch of the hour that holds it; a quiet pink-noise bed fills the rest, like a quiet studio.
gate_for_hour() {
  local hour="$1" gate="" item at seconds from to h m s
  for item in "${commercials[@]}"; do
    IFS='|' read -r at seconds _ _ <<<"$item"
    IFS=':' read -r h m s <<<"$at"
    from=$(( (10#$h - hour) * 3600 + 10#$m * 60 + 10#$s ))
    to=$(( from + seconds ))
    (( to <= 0 || from >= 3600 )) && continue
    gate+="${gate:++}between(t,$from,$to)"
  done
  echo "${gate:-0}"
}
pids=()
for hour in 10 11 12; do
  file="$month_folder/${ymd}_${hour}0000.m4a"
  ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i "anoisesrc=color=pink:amplitude=0.02:sample_rate=8000:duration=3600" \
    -f lavfi -i "sine=frequency=880:sample_rate=8000:duration=3600" \
    -filter_complex "[1]volume='4*($(gate_for_hour "$hour"))':eval=frame[tone];[0][tone]amix=inputs=2:normalize=0" \
    -ac 1 -c:a aac -b:a 16k "$file" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || { echo "demo: ffmpeg no pudo crear las grabaciones" >&2; exit 1; }
done
ls -l "$month_folder"

step "Creando la estación \"Radio Demo\" en $home/Config.db"
# For the file sources, CabinaIP is a date pattern that gives each day's log file (quoted parts are literal).
"$cli" --home "$home" station add --name "Radio Demo" --booth "'$home/dalet/'yyyymmdd'.txt'" \
  --recordings "$recordings" --output "$home/clarigos" --extra DALET >/dev/null
printf '[CONFIG]\nSegundos=5\n' >"$home/clarigos.ini"
"$cli" --home "$home" stations

if [ "$gui" -eq 1 ]; then
  step "Abriendo la ventana"
  echo "Elija \"Radio Demo\", deje las fechas en hoy ($day), pulse \"Mostrar\", marque las filas y pulse \"Generar archivos\"."
  echo "Para escuchar una fila y guardar un tramo: clic derecho en la fila, \"Reproducir audio\"."
  exec "$bin/clarigos" "-home=$home"
fi

step "Generando los clarigos del $day (margen de 5 segundos, de $home/clarigos.ini)"
status=0
"$cli" --home "$home" generate --station "Radio Demo" --from "$day" --to "$day" || status=$?

step "Resultado"
if [ "$status" -eq 0 ]; then
  echo "Los clarigos están en: $home/clarigos/"
  echo "Cada uno debe durar lo del comercial más 5 segundos antes y 5 después, con el tono donde salió al aire:"
  for clip in "$home"/clarigos/*.m4a; do
    length="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$clip")"
    # The loud stretch is what lies between the end of the first silence and the start of the next.
    tone="$(ffmpeg -hide_banner -nostats -i "$clip" -af silencedetect=noise=-20dB:d=0.5 -f null - 2>&1 |
      awk '/silence_end/ && !from { from = $5 } /silence_start/ && from { to = $5 } END { printf "%.1f s a %.1f s", from, to }')"
    printf '  %s  dura %.1f s, tono de %s\n' "$(basename "$clip")" "$length" "$tone"
  done
  echo "Para escucharlos: ffplay -autoexit \"$home/clarigos/<archivo>.m4a\".  La ventana: scripts/demo.sh --gui"
else
  echo "La generación terminó con errores (código $status); vea los mensajes de arriba y $home/LOGS/." >&2
fi
exit "$status"
