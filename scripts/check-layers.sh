#!/bin/sh
# Every layer of app/ includes only its own headers and those of the layers below it. The
# link keeps the calls in order; this keeps the headers (inline code included) in order too.
# Usage: check-layers.sh [app folder]. Names each upward include and fails on any.
app=${1:-$(dirname "$0")/../app}
found=$(mktemp)
trap 'rm -f "$found"' EXIT

# check LAYER [LAYERS BELOW IT...]
check() {
    layer=$1
    for file in "$app/$layer"/*.h "$app/$layer"/*.cpp; do
        [ -e "$file" ] || continue
        for used in $(sed -n 's#^\#include "\([a-z]*\)/.*#\1#p' "$file"); do
            case " $* " in
            *" $used "*) ;;
            *) echo "$file includes a header of $used/, which is not below $layer/" | tee -a "$found" ;;
            esac
        done
    done
}
check outside
check support  outside
check text     support outside
check crypt    support outside
check keys     crypt text support outside
check codec    keys crypt text support outside
check shell    codec keys crypt text support outside
check platform text support outside
# velmora-cli stands beside the windows, on the layers below them.
check cli      shell codec keys crypt text support outside
[ ! -s "$found" ]
