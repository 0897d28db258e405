# Sourced by the scripts that run the program against simulated devices on a
# private virtual HID bus: start_device NAME PROGRAM ARGS... starts one device
# on $bus and waits until it says it is ready; stop_devices ends them all.
# Each device reads commands from a pipe kept open here; closing it ends it.
device_pids=()
device_pipes=()

start_device() {
    local name=$1 fifo=$bus/$1.control fd
    shift
    mkfifo "$fifo"
    "$@" --dir "$bus" <"$fifo" >"$bus/$name.log" 2>&1 &
    device_pids+=($!)
    exec {fd}>"$fifo"
    device_pipes+=("$fd")
    local tries
    for tries in $(seq 200); do
        grep -q '^ready$' "$bus/$name.log" 2>/dev/null && return 0
        kill -0 "${device_pids[-1]}" 2>/dev/null || break
        sleep 0.05
    done
    echo "simulated device $name did not come up:" >&2
    cat "$bus/$name.log" >&2
    return 1
}

stop_devices() {
    local fd
    for fd in "${device_pipes[@]}"; do
        echo quit >&"$fd" 2>/dev/null || true
        exec {fd}>&-
    done
    [ ${#device_pids[@]} -eq 0 ] || wait "${device_pids[@]}" 2>/dev/null || true
    device_pids=()
    device_pipes=()
}
