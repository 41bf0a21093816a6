#!/bin/sh
# A bug report, with a description of several lines, as JSON for a tracker.
here=$(dirname "$0")
report=$(linkform "$here/bug_report.json") || exit 1
printf '%s\n' "$report"
