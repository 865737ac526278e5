#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libpng-dev zlib1g-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev  # the command line's arguments and its JSON
  libfftw3-dev                     # the response in time (an inverse real FFT)
  libinih-dev                      # the INI-style text driver files (.wdr)
  libtinyxml2-dev                  # the tests read the SVG back
  libcairo2-dev                    # plot --style print: PNG, SVG and PDF from one drawing
  librsvg2-bin                     # the tests render the SVG with rsvg-convert
  gnuplot-nox                      # bench/plot_vs_gnuplot.py
  dpkg-dev man-db                  # cpack -G DEB (dpkg-shlibdeps), and man for the package test
  lintian                          # the package test checks the .deb
  zsh fish bsdutils                # the shell completions; script(1) gives the examples a terminal
  console-setup-linux   # bitmap fonts for text on graphics screens (read at build time)
  tmux                  # the terminal tests drive the real binary in tmux
  python3               # the terminal tests read the pane's input queue; bench scripts
  python3-numpy         # bench/model_numpy.py, the model's yardstick
  libsixel-bin          # sixel2png checks the sixel encoder
  clang libclang-rt-14-dev  # libFuzzer targets
  clang-tidy clang-format   # tools/lint.sh
  # Terminal tests of the pictures in xterm (sixel) and mlterm on a private X
  # server, read back from the screen's pixels (xwd) by a small Python script.
  xvfb x11-utils x11-apps xterm mlterm fonts-dejavu-core
  xdotool               # types keys into those windows (to reach the graph)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
