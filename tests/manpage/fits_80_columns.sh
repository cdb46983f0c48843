#!/bin/sh
# Renders each manual page as man does at 80 columns (a line length of 78) and fails on any
# line wider than 80 characters, which a terminal of that width would wrap.
#   fits_80_columns.sh PAGE...
set -eu
status=0
for page; do
  wide=$(groff -man -Tutf8 -rLL=78n -P-c -P-b -P-u "$page" | LC_ALL=C.UTF-8 grep -n -E '^.{81,}' || true)
  if [ -n "$wide" ]; then
    echo "$page has lines wider than 80 columns:"
    printf '%s\n' "$wide"
    status=1
  fi
done
exit $status
