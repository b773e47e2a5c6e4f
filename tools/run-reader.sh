#!/usr/bin/env bash
# Starts the reader built in the given build folder on its shipped catalogue.
set -euo pipefail
build=${1:-build}
exec "$build/app/zelvaran"
