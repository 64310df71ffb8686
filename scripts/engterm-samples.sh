#!/usr/bin/env bash
# Writes sample S-record files for engterm into DIR (made by srec_cat of the srecord package):
#   CHAN1.SRF  a channel table (0x8E00-0x9FFF, the first 24 blocks filled)
#   CONF1.SRF  a configuration table (0x0400-0x04FF)
#   HEAD1.SRF  a software header (0x1000-0x17FF)
#   SOFT1.SRF  trunking software in three pieces, with empty blocks between them
#   PR260.SRF  a channel table laid out for the PR260 (0xEE00): refused
#   COUNT.SRF  a channel table as srec_cat writes it by default, with its S5 count record
# Usage: scripts/engterm-samples.sh DIR
set -euo pipefail
dir="${1:?usage: engterm-samples.sh DIR}"
if ! command -v srec_cat > /dev/null 2>&1; then
    echo "engterm-samples: srec_cat is missing (Debian package srecord; make deps installs it)" >&2
    exit 1
fi
# out NAME "OUTPUT OPTIONS" INPUT...
out() {
    local name=$1 options=$2
    shift 2
    # shellcheck disable=SC2086
    srec_cat "$@" -o "$name" -motorola -address-length=2 -line-termination=crlf $options
}
cd "$dir"
out CHAN1.SRF "-disable=data-count -execution-start-address=0" -generate 0x8E00 0x9A00 -repeat-data 0x01 0x8E 0x40 0x00 0x12 0x34
out CONF1.SRF "-disable=data-count" -generate 0x0400 0x0500 -repeat-string "CONFIG01"
out HEAD1.SRF "-disable=data-count -execution-start-address=0x1000" -generate 0x1000 0x1800 -repeat-data 0x7E 0x10 0x00 0x55
out SOFT1.SRF "-disable=data-count -execution-start-address=0x1000" -generate 0x1000 0x2400 -repeat-data 0xA5 0x5A 0x01 \
    -generate 0x4000 0x4100 -constant 0x00 -generate 0x8C00 0x8E00 -repeat-string "TRUNKING"
out PR260.SRF "-disable=data-count" -generate 0xEE00 0xF000 -repeat-data 0x01 0x02
out COUNT.SRF "" -generate 0x8E00 0x9000 -repeat-data 0x33
