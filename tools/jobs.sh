# Sourced by the test scripts: how many tests run at once. jobs is one per core; window_jobs is
# one window check per two cores, at most four, because each runs a game and an X server of its
# own and the checks time what the window shows.
# shellcheck shell=bash
jobs=$(nproc)
window_jobs=$(((jobs / 2) < 1 ? 1 : (jobs / 2) > 4 ? 4 : jobs / 2))
