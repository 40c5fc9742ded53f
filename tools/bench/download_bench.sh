#!/usr/bin/env bash
# Benchmark: a 256 MiB download on loopback by the updater (body streamed to the cache folder and
# digested while it is written, its progress reported as the login window takes it) beside
# `curl -o` of the same file, taking turns, RUNS times:
# wall time, processor time and peak memory of each run, their medians and ratios. Checks that
# the download is the file served and that the logged digest is GetFileMd5's of the file;
# asserts nothing about speed.
#
# The updater's figures are those of the download path: tools/bench/download_update links only
# the updater with its HTTP, digest and file code. The launcher's process also carries the
# windowing libraries; download_update_launcher_libs, the same program linked with the
# launcher's whole library set, shows that figure.
# The resume case: the demo site cuts the download at half on the first transfer and on each of
# the updater's three retries, so the run gives up with half the file kept beside its record; the
# next run asks for the rest with Range. Printed: the bytes each run received and its time, beside
# an uncut download's.
# The hand-over: how long the starting launcher waits, after starting the launcher's build with
# "-d", for its signal that the hand-over has begun (it then ends, and the hand-over goes on).
# Needs the targets download_update, download_update_launcher_libs, md5file and take_over_wait built.
# usage: tools/bench/download_bench.sh [BUILD_DIR] [SIZE_MIB] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build/linux}
size=${2:-256}
runs=${3:-3}
work=$(mktemp -d /var/tmp/vorlund-download-bench.XXXXXX)
trap 'python3 "$here/tools/demo-site/server.py" --stop "$work/pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/files" "$work/home/data/telvo_0/telvo_0/res"
head -c "$((size * 1024 * 1024))" /dev/urandom >"$work/files/big.bin"
python3 "$here/tools/demo-site/server.py" --free-ports --background --pid-file "$work/pid" \
  --port-file "$work/ports" --files-dir "$work/files"
port=$(awk '$1 == "version-linux" { print $2 }' "$work/ports")
url="http://127.0.0.1:$port/files/big.bin"
ours_file="$work/home/data/cache/ktrwmtmp.exe"
log="$work/home/data/telvo_0/telvo_0/res/update.log"

measure() {  # appends "<label> <wall s> <cpu s> <peak KiB>" to the results
  local label=$1
  shift
  { /usr/bin/time -f "$label %e %U %S %M" "$@" >"$work/out"; } 2>&1 | tail -1 |
    awk '{ printf "%s %s %.2f %s\n", $1, $2, $3 + $4, $5 }' >>"$work/results"
}
as_updater() { HOME="$work/home" XDG_DATA_HOME="$work/home/data" "$@"; }

for ((run = 1; run <= runs; run++)); do
  rm -f "$log"
  as_updater measure updater "$build/tools/bench/download_update" "$url"
  # The digest runs on a thread of its own: the busier of the two threads bounds the time on a
  # machine with a core to spare.
  awk '/^processor time/ { gsub(",", ""); print "threads", $5, $9 }' "$work/out" >>"$work/results"
  cmp -s "$ours_file" "$work/files/big.bin" || { echo "the updater's download differs from the file served"; exit 1; }
  logged=$(iconv -f UTF-16LE -t UTF-8 "$log" | sed -n 's/.*Finish download,file md5=\([0-9a-f]*\).*/\1/p')
  digest=$("$build/tools/bench/md5file" "$ours_file" | cut -d' ' -f1)
  [ -n "$logged" ] && [ "$logged" = "$digest" ] || { echo "logged digest '$logged' is not the file's $digest"; exit 1; }
  measure curl curl -s -o "$work/curl.bin" "$url"
done
# Resume: cut at half four times (the first transfer and its three retries), then the next start.
control() { curl -s "http://127.0.0.1:$port/control/$1" >/dev/null; }
half=$((size * 1024 * 1024 / 2))
for ((run = 1; run <= runs; run++)); do
  rm -f "$log" "$ours_file" "$ours_file.part" "$ours_file.resume"
  control "cut?at=$half&times=4"
  as_updater measure resume-cut "$build/tools/bench/download_update" "$url"
  kept=$(stat -c %s "$ours_file.part")
  [ -f "$ours_file.resume" ] || { echo "the cut download left no resume record"; exit 1; }
  as_updater measure resume-rest "$build/tools/bench/download_update" "$url"
  cmp -s "$ours_file" "$work/files/big.bin" || { echo "the resumed download differs from the file served"; exit 1; }
  logged=$(iconv -f UTF-16LE -t UTF-8 "$log" | sed -n 's/.*Finish download,file md5=\([0-9a-f]*\).*/\1/p')
  digest=$("$build/tools/bench/md5file" "$ours_file" | cut -d' ' -f1)
  [ "$logged" = "$digest" ] || { echo "resumed: logged digest '$logged' is not the file's $digest"; exit 1; }
  echo "resumed $kept $(( $(stat -c %s "$work/files/big.bin") - kept ))" >>"$work/results"
done
as_updater measure launcher-libs "$build/tools/bench/download_update_launcher_libs" "$url"
measure md5sum md5sum "$work/curl.bin"
# The processes before any byte moves (a refused connection; the updater removes its download):
# their libraries alone.
as_updater measure updater-idle "$build/tools/bench/download_update" "http://127.0.0.1:1/none"
as_updater measure launcher-libs-idle "$build/tools/bench/download_update_launcher_libs" "http://127.0.0.1:1/none"
measure curl-idle curl -s "http://127.0.0.1:1/none" || true
# The hand-over's signal, with no display: the installed new build then ends at once by itself.
target="$work/home/data/telvo_0/telvo_0/vorlund"
for ((run = 1; run <= runs; run++)); do
  rm -f "$target" "$log"
  wait_ms=$(as_updater env -u DISPLAY -u WAYLAND_DISPLAY "$build/tools/bench/take_over_wait" "$build/vorlund" "$target")
  echo "take-over $wait_ms" >>"$work/results"
  for _ in $(seq 100); do [ -f "$target" ] && grep -q "=" <(iconv -f UTF-16LE -t UTF-8 "$log" 2>/dev/null) && break; sleep 0.1; done
done

python3 - "$work/results" "$size" "$runs" <<'EOF'
import statistics, sys
rows, threads, resumed, takeover = {}, [], [], []
for line in open(sys.argv[1]):
    if line.startswith("threads "):
        threads.append(tuple(float(x) for x in line.split()[1:]))
        continue
    if line.startswith("take-over "):
        takeover.append(float(line.split()[1]))
        continue
    if line.startswith("resumed "):
        resumed.append(tuple(int(x) for x in line.split()[1:]))
        continue
    label, wall, cpu, peak = line.split()
    rows.setdefault(label, []).append((float(wall), float(cpu), int(peak)))
size, runs = int(sys.argv[2]), int(sys.argv[3])
med = {k: tuple(statistics.median(r[i] for r in v) for i in range(3)) for k, v in rows.items()}
print(f"Download of {size} MiB from 127.0.0.1, {runs} runs taking turns (wall s / processor s / peak KiB)")
for label in ("updater", "curl"):
    print(f"  {label:8} runs: " + ", ".join(f"{w:.2f}/{c:.2f}/{p}" for w, c, p in rows[label]))
names = {"updater": "updater, download path (download + digest)", "curl": "curl -o (download only)",
         "launcher-libs": "updater with the launcher's libraries", "md5sum": "md5sum of that file"}
for label, name in names.items():
    w, c, p = med[label]
    print(f"  {name:44} {w:6.2f} s  {c:5.2f} s cpu  {p:8.0f} KiB peak  {size / w if w else 0:7.1f} MiB/s")
for label, name in (("updater-idle", "download path"), ("launcher-libs-idle", "launcher's libraries"),
                    ("curl-idle", "curl")):
    print(f"  {name + ' with no download:':44} {med[label][2]:8.0f} KiB peak")
caller = statistics.median(t[0] for t in threads)
digest = statistics.median(t[1] for t in threads)
print(f"  updater's processor time by thread: calling thread {caller:.2f} s (network and file), "
      f"digest thread {digest:.2f} s; curl's one thread {med['curl'][1]:.2f} s")
u, c = med["updater"], med["curl"]
print(f"  median ratio updater/curl: time {u[0] / c[0]:.2f}, processor time {u[1] / c[1]:.2f}, "
      f"peak memory {u[2] / c[2]:.2f} (download path; with the launcher's libraries "
      f"{med['launcher-libs'][2] / c[2]:.2f})")
print(f"  busier updater thread against curl's processor time: {max(caller, digest) / c[1]:.2f}")
print(f"  target: download time updater/curl at most 0.90, with progress and digest on: {u[0] / c[0]:.2f}, "
      f"{'met' if u[0] / c[0] <= 0.90 else 'not met'}")
whole = size * 1024 * 1024
kept = statistics.median(r[0] for r in resumed)
rest = statistics.median(r[1] for r in resumed)
cw, rw = med["resume-cut"][0], med["resume-rest"][0]
print(f"Resume: cut at half on the transfer and its three retries, then the next start")
print(f"  cut run:  {kept / 2**20:7.1f} MiB kept in the cache, {cw:6.2f} s (3 s of it the pauses before the retries)")
print(f"  next run: {rest / 2**20:7.1f} MiB asked for with Range ({rest / whole:.2f} of the file), {rw:6.2f} s; "
      f"an uncut download {u[0]:.2f} s: ratio {rw / u[0]:.2f}")
print(f"Hand-over: the starting launcher waits for the new build's signal "
      f"{statistics.median(takeover):.1f} ms (median; runs: {', '.join(f'{t:.1f}' for t in takeover)} ms)")
EOF
