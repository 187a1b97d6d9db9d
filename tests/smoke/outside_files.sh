#!/usr/bin/env bash
# The program handed /dev/zero, a FIFO and a sparse 100 MB file on its command
# line: none of them holds the program or its file worker, so it still asks on
# Back and ends with exit code 0.
# Usage: outside_files.sh PROGRAM
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/pipe.txt"
truncate -s 100M "$work/big.txt"
"$(dirname "$0")/program.sh" "$1" "" /dev/zero "$work/pipe.txt" "$work/big.txt"
