# Where the builds go and where they put the application; sourced by the scripts that build, run
# and test, so a build layout change is made here once.
#   VANTREL_BUILD_DIR            the normal build (build/ by default)
#   VANTREL_SANITIZE_BUILD_DIR   the sanitizer build (build-sanitize/ by default)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VANTREL_BUILD_DIR:-$root/build}"
sanitize_build="${VANTREL_SANITIZE_BUILD_DIR:-$root/build-sanitize}"

# The application that the build in folder $1 made; the build writes its path beside its files.
vantrel_executable() {
  local recorded="$1/vantrel-executable"
  if [ ! -f "$recorded" ]; then
    echo "The build in $1 has not made the application yet." >&2
    return 1
  fi
  cat "$recorded"
}
