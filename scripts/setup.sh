#!/usr/bin/env bash
# Installs what building, running and testing Kalvo needs on Debian 12. Idempotent; quick when all is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libgtest-dev googletest
  libboost1.74-dev libboost-python1.74-dev libboost-filesystem1.74-dev
  libboost-system1.74-dev libboost-regex1.74-dev
  libtbb-dev
  libmagick++-6.q16-dev imagemagick
  libopenexr-dev libimath-dev openexr
  libopencolorio-dev
  libpng-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg mediainfo
  libutfcpp-dev uuid-dev
  python3-dev python3-pytest python3-numpy python3-pil python3-pyopencolorio
  fonts-dejavu-core
  ca-certificates
)
# npm may come from outside Debian (a node install); any working npm will do.
command -v npm >/dev/null 2>&1 || packages+=(npm)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_if_needed apt-get update -q
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Default annotation font: not packaged by Debian, shipped in the npm package source-sans-pro.
font_dir=/usr/share/fonts/opentype/source-sans-pro
font="$font_dir/SourceSansPro-Regular.otf"
if [ ! -f "$font" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent source-sans-pro@3.6.0 >/dev/null && tar -xzf source-sans-pro-3.6.0.tgz package/OTF/SourceSansPro-Regular.otf)
  sudo_if_needed mkdir -p "$font_dir"
  sudo_if_needed install -m 0644 "$work/package/OTF/SourceSansPro-Regular.otf" "$font"
  command -v fc-cache >/dev/null 2>&1 && sudo_if_needed fc-cache -f "$font_dir" >/dev/null 2>&1 || true
fi
# ImageMagick finds the font by its file name alone through a type map in its shared configuration
# folder, which Debian leaves free; Debian's own files in /etc/ImageMagick-6 stay untouched.
type_map=/usr/share/ImageMagick-6/type.xml
type_map_text='<?xml version="1.0" encoding="UTF-8"?>
<typemap>
  <type name="SourceSansPro-Regular.otf" fullname="Source Sans Pro Regular" family="Source Sans Pro" style="Normal" stretch="Normal" weight="400" glyphs="'"$font"'"/>
</typemap>'
if [ "$(cat "$type_map" 2>/dev/null)" != "$type_map_text" ]; then
  sudo_if_needed mkdir -p "$(dirname "$type_map")"
  printf '%s\n' "$type_map_text" | sudo_if_needed tee "$type_map" >/dev/null
fi
echo "setup: done"
