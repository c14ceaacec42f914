# Sourced by the run and test scripts. Chromium inside Qt WebEngine refuses to
# start as root unless its sandbox is switched off; ordinary users keep it.
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi
