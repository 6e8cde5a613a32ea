# A /dev of the test's own: source it first thing in a test script, before
# lib.sh. The script runs again in a mount namespace of its own (as root,
# which scripts/test is; otherwise it is skipped with exit 77), where /dev
# holds only the few nodes the program and the tools use and the test's own
# lines, on a pseudo-terminal instance of its own (with locks of its own: its
# numbers are the machine's numbers too), and /sys/class/tty leaves out the
# machine's USB adapters (a first start would choose one and open it). The
# machine's other serial ports stay listed.
#
# For tests that depend on every port listed, or on nothing changing in /dev
# meanwhile: other tests link pseudo-terminals into /dev all the time, and
# the program rightly reads its list again at each change.
if [ -z "${LUMIVEX_OWN_DEV:-}" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "SKIP: a /dev of its own needs root (scripts/test runs as root)"
        exit 77
    fi
    LUMIVEX_OWN_DEV=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
own_dev() {
    local e ttys=()
    for e in /sys/class/tty/*; do
        [[ ${e##*/} =~ ^tty(USB|ACM)[0-9]+$ ]] || ttys+=("${e##*/}=$(readlink "$e")")
    done
    mount -t tmpfs -o mode=0755 lumivex-tty /sys/class/tty || return 1
    for e in "${ttys[@]}"; do ln -s "${e#*=}" "/sys/class/tty/${e%%=*}"; done

    mount -t tmpfs -o mode=0755,nosuid lumivex-dev /dev || return 1
    mknod -m 0666 /dev/null c 1 3 && mknod -m 0666 /dev/zero c 1 5 && mknod -m 0666 /dev/full c 1 7 &&
        mknod -m 0666 /dev/random c 1 8 && mknod -m 0666 /dev/urandom c 1 9 && mknod -m 0666 /dev/tty c 5 0 ||
        return 1
    mkdir /dev/pts /dev/shm
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 lumivex-pts /dev/pts || return 1
    ln -s pts/ptmx /dev/ptmx
    mount -t tmpfs -o mode=1777,nosuid,nodev lumivex-shm /dev/shm || return 1
    ln -s /proc/self/fd /dev/fd
    if [ -d /run/lock ]; then mount -t tmpfs -o mode=1777,nosuid,nodev lumivex-lock /run/lock || return 1; fi
    ln -s /proc/self/fd/0 /dev/stdin && ln -s /proc/self/fd/1 /dev/stdout && ln -s /proc/self/fd/2 /dev/stderr
}
own_dev || { echo "FAIL: no /dev of its own" >&2; exit 1; }
