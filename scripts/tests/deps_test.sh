#!/usr/bin/env bash
# scripts/deps.sh on a busy machine: while another program holds apt's lock
# it says so and waits, then installs; it gives up with a message when the
# lock outlasts APT_LOCK_WAIT; an `apt-get update` refused for its lock is
# tried again. apt-get, sudo and dpkg-query are stand-ins (every package
# reads as missing), and the locks are scratch files held with flock.
set -uo pipefail
deps="$(cd "$(dirname "$0")/.." && pwd)/deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
fail=0
problem() { echo "FAIL: $*"; fail=1; }

cat > "$work/bin/apt-get" <<EOF
#!/bin/sh
# Notes the call and whether the lock had been let go by then; with a
# "refuse" file, refuses one update for its lock.
state=held; [ -e "$work/released" ] && state=released
echo "apt-get \$* [\$state]" >> "$work/calls"
case " \$* " in *" update "*)
  if [ -e "$work/refuse" ]; then
    rm "$work/refuse"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    exit 100
  fi ;;
esac
exit 0
EOF
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*

deps() { PATH="$work/bin:$PATH" APT_LOCKS="$work/lock-frontend $work/lists-lock" bash "$deps" play > "$work/out" 2>&1; }
reset() { rm -f "$work/calls" "$work/released" "$work/refuse"; touch "$work/calls" "$work/lock-frontend" "$work/lists-lock"; }
# Holds LOCK for SECONDS in the background; marks the release just before.
hold() { flock "$1" sh -c "sleep $2; touch '$work/released'" & sleep 0.3; }

# Held for two seconds: waits, says who holds it, then installs.
reset
hold "$work/lists-lock" 2
APT_LOCK_WAIT=30 deps || problem "deps.sh failed while waiting: $(cat "$work/out")"
wait
grep -q "process [0-9]* (flock) holds $work/lists-lock; waiting" "$work/out" ||
  problem "no word of the wait: $(cat "$work/out")"
[ "$(grep -c . "$work/calls")" = 2 ] || problem "not an update and an install: $(cat "$work/calls")"
grep -q '\[held\]' "$work/calls" && problem "apt-get ran while the lock was held: $(cat "$work/calls")"
grep -vq -- '-o DPkg::Lock::Timeout=[0-9]' "$work/calls" && problem "apt-get not told to wait: $(cat "$work/calls")"

# Held past the limit: gives up, says why, installs nothing.
reset
hold "$work/lock-frontend" 2
APT_LOCK_WAIT=1 deps && problem "deps.sh went on with the lock held"
wait
grep -q "still held after 1 s" "$work/out" || problem "no word of giving up: $(cat "$work/out")"
[ -s "$work/calls" ] && problem "apt-get ran: $(cat "$work/calls")"

# An update refused for its lock is tried again.
reset
touch "$work/refuse" "$work/released"
APT_LOCK_WAIT=30 deps || problem "deps.sh failed after a refused update: $(cat "$work/out")"
grep -q "found a lock taken; waiting to try again" "$work/out" || problem "no word of the retry: $(cat "$work/out")"
[ "$(grep -c ' update ' "$work/calls")" = 2 ] && [ "$(grep -c ' install ' "$work/calls")" = 1 ] ||
  problem "not two updates and an install: $(cat "$work/calls")"
exit "$fail"
