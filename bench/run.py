#!/usr/bin/env python3
"""Lanternwick's benchmarks, side by side with its baselines on one Xvfb display and one
tray host (trayer). Prints a Markdown table of medians and ratios.

    bench/run.py [--runs 5] [--idle 60]

It installs what it needs (yad, Xvfb, trayer, X tools), builds a Release tree in
build-bench/, and stops everything it starts by process id."""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
ICON = os.path.join(ROOT, "src", "forms", "lanternwick-32.png")
started = []


def sh(*args, **kw):
    return subprocess.run(list(args), check=True, **kw)


def install_and_build():
    sh(os.path.join(ROOT, "scripts", "install-deps.sh"), "--tests")
    prefix = [] if os.geteuid() == 0 else ["sudo"]
    if shutil.which("yad") is None:
        sh(*prefix, "apt-get", "install", "-y", "-qq", "yad")
    if subprocess.run(["pkg-config", "--exists", "xcb-xtest"]).returncode != 0:
        sh(*prefix, "apt-get", "install", "-y", "-qq", "libxcb-xtest0-dev")
    sh("cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=MinSizeRel",
       "-DLW_TESTS=OFF", "-DLW_BENCH=ON", stdout=subprocess.DEVNULL)
    sh("cmake", "--build", BUILD)


def spawn(cmd, env, **kw):
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
    started.append(p)
    return p


def stop(p):
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def free_display():
    for n in range(120, 400):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return f":{n}"
    raise SystemExit("no free X display number")


def panel_children(env, panel):
    return len(children(env, panel))


def wait_for(cond, timeout=20.0, step=0.002):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if cond():
            return True
        time.sleep(step)
    return False


def proc_field(pid, names):
    return proc_field_file(f"/proc/{pid}/status", names)


def private_kib(pid, names=("Private_Clean", "Private_Dirty")):
    return proc_field_file(f"/proc/{pid}/smaps_rollup", set(names))


def proc_field_file(path, names):
    total = 0
    with open(path) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in names:
                total += int(value.split()[0])
    return total


def installed_applications():
    """28 installed applications of the benchmark's own, each a program, a desktop entry and
    an icon in the hicolor theme, in a data folder read before the system's."""
    data = tempfile.mkdtemp(prefix="lw-bench-data-")
    programs = []
    for sub in ("bin", "applications", os.path.join("icons", "hicolor", "48x48", "apps")):
        os.makedirs(os.path.join(data, sub))
    for k in range(1, 29):
        program = os.path.join(data, "bin", f"lw-bench-{k}")
        with open(program, "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(program, 0o755)
        with open(os.path.join(data, "applications", f"lw-bench-{k}.desktop"), "w") as f:
            f.write(f"[Desktop Entry]\nType=Application\nName=Bench {k}\nExec={program}\n"
                    f"Icon=lw-bench-{k}\n")
        shutil.copy2(os.path.join(ROOT, "src", "forms", "lanternwick-48.png"),
                     os.path.join(data, "icons", "hicolor", "48x48", "apps", f"lw-bench-{k}.png"))
        programs.append(program)
    return data, programs


def new_child(env, panel, before):
    fresh = [i for i in children(env, panel) if i not in before]
    return fresh[0] if fresh else None


def children(env, panel):
    out = subprocess.run(["xwininfo", "-children", "-id", panel], env=env,
                         capture_output=True, text=True).stdout
    return [line.split()[0] for line in out.splitlines() if line.strip().startswith("0x")]


def database(folder, auto_start, command, commands=None):
    lines = ["", " " * 12 + "*" * 48, " " * 12 + "*" + " " * 46 + "*",
             " " * 12 + "*                   WARNING:                   *",
             " " * 12 + "*   This Is an Automatically Generated File;   *",
             " " * 12 + "*   It Will Be Read and Overwritten.           *",
             " " * 12 + "*" + " " * 46 + "*",
             " " * 12 + "*               DO NOT MODIFY!!!               *",
             " " * 12 + "*" + " " * 46 + "*", " " * 12 + "*" * 48, "",
             f"[Lanternwick v3.01 by Vutro - {folder}]", f"AutoStart={1 if auto_start else 0}"]
    for k in range(28):
        path = commands[k] if commands else command
        lines += [f"{k:02d}-Name=Item {k + 1}", f"{k:02d}-Path={path}", f"{k:02d}-Sel={k % 2}"
                  if commands else f"{k:02d}-Sel=1"]
    with open(os.path.join(folder, "Lanternwick.ini"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())


def program_folder(auto_start, commands=None):
    folder = tempfile.mkdtemp(prefix="lw-bench-")
    for name in ("lanternwick", "lanternwick-icons", "ReadMe.txt"):
        shutil.copy2(os.path.join(BUILD, "src", name), folder)
    database(folder, auto_start, "/bin/true", commands)
    return folder


def menu_with_icons(env, panel, runs, clicks):
    """Both programs with 28 menu entries that show installed applications' icons: time to
    dock, private memory once the icons are in, and press to menu mapped."""
    data, programs = installed_applications()
    icons_env = dict(env, XDG_DATA_HOME=data)
    folder = program_folder(False, programs)
    candidates = {
        "Lanternwick": [os.path.join(folder, "lanternwick")],
        "bare Qt tray": [os.path.join(BUILD, "bench", "bare_tray"), "--icons", "28"],
    }
    dock = {k: [] for k in candidates}
    private = {k: [] for k in candidates}
    dirty = {k: [] for k in candidates}
    latency = {k: [] for k in candidates}
    after_menus = {k: [] for k in candidates}
    # Another Qt program runs beside them, as on any desktop: Qt's libraries are then shared,
    # and private memory is what each program adds of its own.
    alone = children(env, panel)
    neighbour = spawn([os.path.join(BUILD, "bench", "bare_tray")], env)
    # Docked before the first candidate starts: its icon would otherwise be taken for theirs.
    if not wait_for(lambda: len(children(env, panel)) > len(alone)):
        raise SystemExit("the neighbour never docked")
    for _ in range(runs):
        for name, cmd in candidates.items():
            before = children(env, panel)
            t0 = time.perf_counter()
            p = spawn(cmd, icons_env)
            if not wait_for(lambda: len(children(env, panel)) > len(before)):
                raise SystemExit(f"{name} never docked")
            dock[name].append((time.perf_counter() - t0) * 1000)
            icon = new_child(env, panel, before)
            time.sleep(2.5)  # the icons are looked up a second after start
            private[name].append(private_kib(p.pid) / 1024)
            dirty[name].append(private_kib(p.pid, ("Private_Dirty",)) / 1024)
            out = subprocess.run([os.path.join(BUILD, "bench", "menu_latency"), icon, str(clicks)],
                                 env=env, capture_output=True, text=True).stdout.split()
            latency[name] += [float(v) for v in out]
            time.sleep(1.0)  # what the menus left behind goes back once they have closed
            after_menus[name].append(private_kib(p.pid) / 1024)
            stop(p)
            wait_for(lambda: len(children(env, panel)) == len(before), 5, 0.01)
    stop(neighbour)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(data, ignore_errors=True)
    return dock, private, dirty, latency, after_menus


def browse_from_keys(env, panel, runs):
    """Alt+B in the Options window to the Browse window mapped, on a folder of 100,000
    programs and on a folder of one, as the user meets it; the bare listing of the large
    folder (names of the user's executable files, sorted) beside it."""
    big = tempfile.mkdtemp(prefix="lw-bench-big-")
    for i in range(100000):
        os.close(os.open(os.path.join(big, f"program-{i:06d}"), os.O_CREAT | os.O_WRONLY, 0o755))
    small = tempfile.mkdtemp(prefix="lw-bench-small-")
    os.close(os.open(os.path.join(small, "tool"), os.O_CREAT | os.O_WRONLY, 0o755))
    # "Item 1" sorts first in the Options list, "Item 10" second.
    commands = ["/bin/true"] * 28
    commands[0] = os.path.join(big, "program-000000")
    commands[9] = os.path.join(small, "tool")
    folder = program_folder(False, commands)
    floor = []
    for _ in range(runs):
        t0 = time.perf_counter()
        names = sorted((e.name for e in os.scandir(big)
                        if e.is_file() and os.access(e.path, os.X_OK)), key=str.lower)
        floor.append((time.perf_counter() - t0) * 1000)
        assert len(names) == 100000

    def key(*keys):
        subprocess.run(["xdotool", "key", *keys], env=env, check=True)

    def window(title):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                              env=env, capture_output=True, text=True).stdout.split()

    def shown(title):
        return bool(window(title))

    def focus(title):
        # No window manager here: the benchmark gives the window the keyboard itself.
        subprocess.run(["xdotool", "windowfocus", "--sync", window(title)[0]], env=env)

    before = children(env, panel)
    p = spawn([os.path.join(folder, "lanternwick")], env)
    if not wait_for(lambda: len(children(env, panel)) > len(before)):
        raise SystemExit("Lanternwick never docked")
    icon = new_child(env, panel, before)
    subprocess.run(["xdotool", "mousemove", "--window", icon, "8", "8", "click", "3"], env=env)
    time.sleep(0.5)
    key("o")
    if not wait_for(lambda: shown("Lanternwick - Options"), 10):
        raise SystemExit("no Options window")
    opening = {"100,000 files": [], "1 file": []}
    for _ in range(runs):
        for name, moves, item in (("100,000 files", ["End", "Home"], "Item 1"),
                                  ("1 file", ["Home", "Down"], "Item 10")):
            focus("Lanternwick - Options")
            key("alt+i", *moves)
            time.sleep(0.3)
            title = f"Lanternwick - Options - Browse [{item}]"
            t0 = time.perf_counter()
            key("alt+b")
            if not wait_for(lambda: shown(title), 30, 0.001):
                raise SystemExit(f"Browse did not open on {name}")
            opening[name].append((time.perf_counter() - t0) * 1000)
            focus(title)
            key("Escape")
            wait_for(lambda: not shown(title), 10)
    key("Escape")
    stop(p)
    for f in (big, small, folder):
        shutil.rmtree(f, ignore_errors=True)
    return opening, floor


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--idle", type=int, default=60)
    args = ap.parse_args()
    install_and_build()

    display = free_display()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               DBUS_SESSION_BUS_ADDRESS="disabled:", NO_AT_BRIDGE="1")
    env.pop("WAYLAND_DISPLAY", None)
    xvfb = spawn(["Xvfb", display, "-noreset", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], env)
    if not wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"), 10):
        raise SystemExit("Xvfb did not start")
    time.sleep(0.5)
    trayer = spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                    "--height", "32", "--SetDockType", "true", "--expand", "true",
                    "--transparent", "false", "--tint", "0x808080"], env)
    panel = []

    def find_panel():
        out = subprocess.run(["xdotool", "search", "--classname", "panel"], env=env,
                             capture_output=True, text=True).stdout.split()
        if out:
            panel.append(hex(int(out[0])))
        return bool(out)

    if not wait_for(find_panel, 10, 0.05):
        raise SystemExit("the tray host did not start")
    panel = panel[0]

    idle_folder = program_folder(False)
    menu = "|".join(f"Item {k + 1}!/bin/true" for k in range(28))
    candidates = {
        "Lanternwick": [os.path.join(idle_folder, "lanternwick")],
        "bare Qt tray": [os.path.join(BUILD, "bench", "bare_tray")],
        "yad --notification": ["yad", "--notification", f"--image={ICON}", "--text=yad",
                               f"--menu={menu}"],
    }
    rss = {k: [] for k in candidates}
    dock = {k: [] for k in candidates}
    for _ in range(args.runs):
        for name, cmd in candidates.items():
            before = panel_children(env, panel)
            t0 = time.perf_counter()
            p = spawn(cmd, env)
            if not wait_for(lambda: panel_children(env, panel) > before):
                raise SystemExit(f"{name} never docked")
            dock[name].append((time.perf_counter() - t0) * 1000)
            time.sleep(1.0)
            rss[name].append(proc_field(p.pid, {"VmRSS"}) / 1024)
            stop(p)
            wait_for(lambda: panel_children(env, panel) == before, 5, 0.01)

    # Wall time of "/EXIT" with 28 marked /bin/true items, against a bare start and quit plus a
    # shell loop that starts the same 28 commands.
    exit_folder = program_folder(True)
    exit_ms, bare_quit_ms, loop_ms = [], [], []
    loop = "for i in $(seq 28); do /bin/true & done"
    for _ in range(max(args.runs, 10)):
        t0 = time.perf_counter()
        subprocess.run([os.path.join(exit_folder, "lanternwick"), "/EXIT"], env=env, check=True)
        exit_ms.append((time.perf_counter() - t0) * 1000)
        t0 = time.perf_counter()
        subprocess.run([os.path.join(BUILD, "bench", "bare_tray"), "--quit"], env=env, check=True)
        bare_quit_ms.append((time.perf_counter() - t0) * 1000)
        t0 = time.perf_counter()
        subprocess.run(["sh", "-c", loop], env=env, check=True)
        loop_ms.append((time.perf_counter() - t0) * 1000)

    # Wake-ups while idle: all three docked together, context switches over the idle time.
    procs = {name: spawn(cmd, env) for name, cmd in candidates.items()}
    time.sleep(3)
    first = {n: proc_field(p.pid, {"voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"})
             for n, p in procs.items()}
    time.sleep(args.idle)
    wakeups = {n: proc_field(p.pid, {"voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"})
               - first[n] for n, p in procs.items()}
    for p in procs.values():
        stop(p)

    icon_dock, icon_private, icon_dirty, icon_latency, icon_after = menu_with_icons(
        env, panel, min(args.runs, 5), 12)

    browse_opening, browse_floor = browse_from_keys(env, panel, max(args.runs, 3))

    cost = subprocess.run([os.path.join(BUILD, "bench", "launch_cost"), "500"], env=env,
                          capture_output=True, text=True, check=True).stdout.split()
    cost = dict(zip(cost[0::2], cost[1::2]))

    for p in (trayer, xvfb):
        stop(p)
    for folder in (idle_folder, exit_folder):
        shutil.rmtree(folder, ignore_errors=True)

    med = statistics.median
    lw, bare, yad = "Lanternwick", "bare Qt tray", "yad --notification"
    print(f"Machine: {os.uname().machine}, {os.cpu_count()} cores; runs: {args.runs}; "
          f"idle period: {args.idle} s\n")
    print("| figure | Lanternwick | bare Qt tray | yad | ratio to bare Qt | target |")
    print("|---|---|---|---|---|---|")
    print(f"| resident memory, docked, 28 items (MiB) | {med(rss[lw]):.1f} | {med(rss[bare]):.1f} | "
          f"{med(rss[yad]):.1f} | {med(rss[lw]) / med(rss[bare]):.2f} | ≤ 1.10 |")
    print(f"| exec to icon docked (ms) | {med(dock[lw]):.0f} | {med(dock[bare]):.0f} | "
          f"{med(dock[yad]):.0f} | {med(dock[lw]) / med(dock[bare]):.2f} | ≤ 1.20 |")
    base = med(bare_quit_ms) + med(loop_ms)
    print(f"| `/EXIT`, 28 marked `/bin/true` (ms) | {med(exit_ms):.0f} | {med(bare_quit_ms):.0f} "
          f"start+quit, + {med(loop_ms):.1f} shell loop | | {med(exit_ms) / base:.2f} | ≤ 1.2 |")
    print(f"| context switches while idle {args.idle} s | {wakeups[lw]} | {wakeups[bare]} | "
          f"{wakeups[yad]} | | none beyond the X connection |")
    print(f"| 28 items with icons: exec to icon docked (ms) | {med(icon_dock[lw]):.0f} | "
          f"{med(icon_dock[bare]):.0f} | | {med(icon_dock[lw]) / med(icon_dock[bare]):.2f} | "
          f"as without icons |")
    print(f"| 28 items with icons: private memory, icons shown (MiB) | {med(icon_private[lw]):.1f} | "
          f"{med(icon_private[bare]):.1f} | | {med(icon_private[lw]) / med(icon_private[bare]):.2f} | "
          f"≤ 1.2 |")
    print(f"| 28 items with icons: private memory after a dozen menus (MiB) | "
          f"{med(icon_after[lw]):.1f} | {med(icon_after[bare]):.1f} | | "
          f"{med(icon_after[lw]) / med(icon_after[bare]):.2f} | ≤ 1.2 |")
    print(f"| 28 items with icons: private dirty memory, icons shown (MiB) | "
          f"{med(icon_dirty[lw]):.1f} | {med(icon_dirty[bare]):.1f} | | "
          f"{med(icon_dirty[lw]) / med(icon_dirty[bare]):.2f} | |")
    print(f"| 28 items with icons: right press to menu mapped (ms) | {med(icon_latency[lw]):.1f} | "
          f"{med(icon_latency[bare]):.1f} | | {med(icon_latency[lw]) / med(icon_latency[bare]):.2f} | "
          f"≤ 1.2 |")
    print(f"| Alt+B to Browse shown, folder of 100,000 programs (ms) | "
          f"{med(browse_opening['100,000 files']):.0f} | bare listing {med(browse_floor):.0f} | | "
          f"{med(browse_opening['100,000 files']) / med(browse_floor):.2f} | |")
    print(f"| Alt+B to Browse shown, folder of one program (ms) | "
          f"{med(browse_opening['1 file']):.0f} | | | | |")
    print(f"| one launch, choice to exec (µs) | {float(cost['launch_us']):.0f} | "
          f"fork+exec {float(cost['forkexec_us']):.0f} | | "
          f"{float(cost['launch_us']) / float(cost['forkexec_us']):.2f} | |")


if __name__ == "__main__":
    try:
        main()
    finally:
        for p in started:
            stop(p)
