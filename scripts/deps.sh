#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build and test T618 Solenne.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

PACKAGES=(
    build-essential cmake pkg-config ccache clang-format git patch
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libharfbuzz-dev libfribidi-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    zlib1g-dev
    libxsimd-dev lv2-dev
    fonts-inter
    # Faces for names in scripts Inter lacks: Arabic and Hebrew, Chinese and
    # Japanese, emoji in outlines (a colour emoji face has none to draw), Korean
    # (Droid Sans Fallback has no Hangul), Thai and Devanagari: small downloads,
    # each a plain face that covers its script whole (all 11,172 Hangul syllables).
    fonts-dejavu-core fonts-droid-fallback fonts-symbola
    fonts-lexi-gulim fonts-tlwg-loma-otf fonts-gargi
    libgtest-dev libbenchmark-dev
    xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
