#!/usr/bin/env python3
"""The Windows installer, end to end under Wine, in a prefix of its own made afresh: a silent
install puts the program, the uninstaller, the Start-menu entry and the entry in the list of
installed programs where they belong; the program starts from its Start-menu entry and shows
its window (on a private X server), and while it runs neither the installer nor the uninstaller
changes anything and both exit with 3; the next version installs over this one in place, and
this one over the next only when told to (else exit code 4); after a silent uninstall and a
restart of Wine's Windows the prefix's files and the user's registry are as they were before
the install, but for the uninstaller's temporary copy, and nothing machine-wide ever named the
program.

Exits 77 (skipped) when it cannot run at all; a part that cannot run says "skipped: why"."""

import argparse
import os
import re
import shutil
import subprocess
import sys

# The helper module is imported from the sources, which the tests leave as they found them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prefix_snapshot  # noqa: E402

PRODUCT = "Цифромер"
FOLDER = "Tsifromer"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\tsifromer"
SKIPPED = 77
# The installer's and the uninstaller's exit codes (tsifromer.nsi).
EXIT_RUNNING = 3
EXIT_NEWER_INSTALLED = 4


class Prefix:
    """A Wine prefix of the test's own, and the commands run in it."""

    def __init__(self, path, home, display):
        self.path = path
        self.env = dict(os.environ)
        # The suite's own prefix (test.sh) is another; this one's HOME is private, because the
        # user's folders of a new prefix link to HOME's.
        self.env.update(
            WINEPREFIX=path,
            WINEARCH="win32",
            WINEDEBUG="-all",
            HOME=home,
            XDG_DATA_HOME=os.path.join(home, ".local", "share"),
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            # winemenubuilder would copy every Start-menu entry into the desktop's own menus,
            # outside the prefix; without Mono and Gecko, Wine would offer to download them.
            WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=",
        )
        self.env.pop("WINESERVER", None)
        if display:
            self.env["DISPLAY"] = display
        else:
            self.env.pop("DISPLAY", None)

    def run(self, *command, timeout=180):
        return subprocess.run(
            command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            timeout=timeout, check=False,
        )

    def wine(self, *command, timeout=180):
        return self.run("wine", *command, timeout=timeout)

    def settle(self):
        """Waits until every process of the prefix has ended and its server has written the
        registry files."""
        self.run("wineserver", "-w", timeout=120)

    def stop(self):
        self.run("wineserver", "-k", timeout=60)

    def snapshot(self):
        return (
            prefix_snapshot.snapshot_files(os.path.join(self.path, "drive_c")),
            prefix_snapshot.parse_registry(os.path.join(self.path, "user.reg")),
            prefix_snapshot.parse_registry(os.path.join(self.path, "system.reg")),
        )


def start_x_server(work):
    """A private Xvfb: (process, display), or (None, None) without one."""
    if shutil.which("Xvfb") is None:
        return None, None
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
         "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=open(
            os.path.join(work, "xvfb.log"), "w"),
    )
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        server.wait()
        return None, None
    return server, ":" + number


def registry_mentions(registry, words):
    """Keys and values of a parsed registry whose name or text holds one of the words."""
    found = []
    for key, values in registry.items():
        texts = [prefix_snapshot.key_name(key)]
        texts += [prefix_snapshot.unescape(n) + "=" + prefix_snapshot.unescape(v)
                  for n, v in values.items()]
        if any(word.lower() in text.lower() for text in texts for word in words):
            found.append(prefix_snapshot.key_name(key))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--work", required=True, help="folder for the prefix; made afresh")
    parser.add_argument("--setup", required=True, help="the installer")
    parser.add_argument("--portable", required=True, help="the program the installer holds")
    parser.add_argument("--open-and-close", required=True, help="the cross-built helper")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--next-setup", required=True, help="the installer of the next version")
    parser.add_argument("--next-version", required=True, help="the next version")
    args = parser.parse_args()

    if not os.path.exists(args.setup):
        print("skipped: no installer was built (makensis, Debian's nsis, was not found)")
        return SKIPPED
    for tool in ("wine", "wineserver", "wineboot"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} not found")
            return SKIPPED

    work = os.path.abspath(args.work)
    prefix_path = os.path.join(work, "prefix")
    home = os.path.join(work, "home")
    if os.path.isdir(prefix_path):
        Prefix(prefix_path, home, None).stop()  # a server left by an interrupted run
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(home)

    x_server, display = start_x_server(work)
    prefix = Prefix(prefix_path, home, display)
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)
        return condition

    def must(result, what):
        if result.returncode != 0:
            raise RuntimeError(f"{what} failed with {result.returncode}:\n"
                               + result.stdout.decode(errors="replace"))

    try:
        must(prefix.run("wineboot", "--init", timeout=300), "wineboot --init")
        prefix.settle()
        users = [u for u in os.listdir(os.path.join(prefix_path, "drive_c", "users"))
                 if u != "Public"]
        if len(users) != 1:
            raise RuntimeError(f"expected one user in the new prefix, found {users}")
        profile = os.path.join("users", users[0])
        install_dir = os.path.join(profile, "AppData", "Local", "Programs", FOLDER)
        shortcut = os.path.join(profile, "AppData", "Roaming", "Microsoft", "Windows",
                                "Start Menu", "Programs", PRODUCT + ".lnk")

        def windows_path(path):
            return "C:\\" + path.replace("/", "\\")

        program = windows_path(os.path.join(install_dir, "tsifromer.exe"))
        uninstaller = windows_path(os.path.join(install_dir, "uninstall.exe"))

        # Windows asks for no administrator when the manifest asks to run as the one who started
        # it (which Wine cannot show: there every program may do everything).
        with open(args.setup, "rb") as f:
            check(b'<requestedExecutionLevel level="asInvoker"' in f.read(),
                  "the installer's manifest does not ask to run as the user who started it")

        before = prefix.snapshot()

        # The install.
        must(prefix.wine(args.setup, "/S"), "the silent install")
        prefix.settle()
        installed = prefix.snapshot()
        expected_files = {
            os.path.dirname(install_dir), install_dir,
            os.path.join(install_dir, "tsifromer.exe"), os.path.join(install_dir, "uninstall.exe"),
            shortcut,
        }
        file_changes = prefix_snapshot.diff(before[0], installed[0],
                                            ignore=lambda path: path in expected_files)
        check(not file_changes, "the install changed other files:\n  " + "\n  ".join(file_changes))
        for path in sorted(expected_files):
            check(path in installed[0], f"the install made no {path}")
        with open(args.portable, "rb") as f:
            portable = f.read()
        program_file = os.path.join(prefix_path, "drive_c", install_dir, "tsifromer.exe")
        if os.path.exists(program_file):
            with open(program_file, "rb") as f:
                check(f.read() == portable, "the installed tsifromer.exe is not the portable one")

        entry = installed[1].get(UNINSTALL_KEY.replace("\\", "\\\\"), {})
        values = {prefix_snapshot.unescape(n): v for n, v in entry.items()}
        texts = {
            "DisplayName": PRODUCT,
            "DisplayVersion": args.version,
            "DisplayIcon": f"{program},0",
            "InstallLocation": windows_path(install_dir),
            "UninstallString": f'"{uninstaller}"',
            "QuietUninstallString": f'"{uninstaller}" /S',
        }
        for name, text in texts.items():
            written = values.get(name, "")
            check(written.startswith('"') and prefix_snapshot.unescape(written) == text,
                  f"{UNINSTALL_KEY} {name}: {written or 'missing'} where \"{text}\" belongs")
        for name in ("NoModify", "NoRepair"):
            check(values.get(name) == "dword:00000001",
                  f"{UNINSTALL_KEY} {name}: {values.get(name)} where 1 belongs")
        check("Publisher" not in values, f"{UNINSTALL_KEY} names a Publisher")
        check(values.get("EstimatedSize", "").startswith("dword:"),
              f"{UNINSTALL_KEY} EstimatedSize: {values.get('EstimatedSize')}")
        # Beside the program's own key only the list's, which a new prefix lacks, may be new.
        list_key = os.path.dirname(UNINSTALL_KEY.replace("\\", "/")).replace("/", "\\\\")
        registry_changes = prefix_snapshot.diff_registry(
            {k: v for k, v in before[1].items() if k != list_key},
            {k: v for k, v in installed[1].items()
             if k not in (list_key, UNINSTALL_KEY.replace("\\", "\\\\"))})
        check(not registry_changes,
              "the install changed other keys of HKCU:\n  " + "\n  ".join(registry_changes))
        machine = registry_mentions(installed[2], [PRODUCT, "tsifromer"])
        check(not machine, "the install wrote to HKLM: " + ", ".join(machine))

        # Installed again over itself, as an update is: the same files and the same entry,
        # which still holds what the first install made (its uninstall removes that too).
        must(prefix.wine(args.setup, "/S"), "the second silent install")
        prefix.settle()
        again = prefix.snapshot()
        check(sorted(again[0]) == sorted(installed[0]),
              "the second install changed the set of files:\n  "
              + "\n  ".join(prefix_snapshot.diff(
                  {k: 0 for k in installed[0]}, {k: 0 for k in again[0]})))
        registry_changes = prefix_snapshot.diff_registry(installed[1], again[1])
        check(not registry_changes,
              "the second install changed HKCU:\n  " + "\n  ".join(registry_changes))

        def install_folder():
            return {path: entry for path, entry in prefix.snapshot()[0].items()
                    if path.startswith(install_dir)}

        def entry_values():
            registry = prefix_snapshot.parse_registry(os.path.join(prefix_path, "user.reg"))
            entry = registry.get(UNINSTALL_KEY.replace("\\", "\\\\"), {})
            return {prefix_snapshot.unescape(n): prefix_snapshot.unescape(v)
                    for n, v in entry.items()}

        # The program, from its Start-menu entry; while its window is shown, the installer and
        # the uninstaller, silent, each find it running and change nothing. The uninstaller runs
        # in place (_?=), so that its own exit code is the one seen, not its launcher's.
        if display is None:
            print("skipped: starting the installed program: Xvfb not found")
        else:
            folder_before = install_folder()
            entry_before = entry_values()
            started = prefix.wine(
                args.open_and_close, windows_path(shortcut), PRODUCT,
                '"Z:' + os.path.abspath(args.setup).replace("/", "\\") + '" /S',
                f'"{uninstaller}" /S _?={windows_path(install_dir)}', timeout=400)
            report = started.stdout.decode("utf-8", errors="replace")
            print("started from the Start menu:\n  " + report.strip().replace("\n", "\n  "))
            check(f"target: {program}\n" in report, f"the shortcut's target is not {program}")
            check(f"directory: {windows_path(install_dir)}\n" in report,
                  f"the shortcut's working folder is not {windows_path(install_dir)}")
            check(f"icon: {program},0\n" in report, "the shortcut's icon is not the program's")
            check(started.returncode == 0 and "window shown" in report,
                  "the installed program did not show its window and end with exit code 0")
            while_shown = re.findall(r"^while shown: (.*)$", report, re.MULTILINE)
            check(while_shown == [f"exit code {EXIT_RUNNING}"] * 2,
                  f"with the program running, the installer and the uninstaller answered "
                  f"{while_shown}, where exit code {EXIT_RUNNING} from each belongs")
            prefix.settle()
            check(install_folder() == folder_before,
                  "the installer or the uninstaller changed the program's folder while it ran")
            check(entry_values() == entry_before,
                  "the installer or the uninstaller changed the installed-programs entry while "
                  "the program ran")

        # The next version over this one upgrades in place; this one over the next is refused
        # (exit code 4, nothing changed) unless told to replace it.
        def install(setup, *options):
            result = prefix.wine(setup, "/S", *options)
            prefix.settle()
            return result.returncode

        check(install(args.next_setup) == 0, "the next version did not install over this one")
        upgraded = entry_values()
        check(upgraded.get("DisplayVersion") == args.next_version
              and upgraded.get("InstallLocation") == windows_path(install_dir),
              f"after the upgrade the entry names {upgraded.get('DisplayVersion')} in "
              f"{upgraded.get('InstallLocation')}")
        folder_upgraded = install_folder()
        code = install(args.setup)
        check(code == EXIT_NEWER_INSTALLED,
              f"this version over the next one exited with {code}, where "
              f"{EXIT_NEWER_INSTALLED} belongs")
        check(entry_values() == upgraded and install_folder() == folder_upgraded,
              "the refused downgrade changed the entry or the program's folder")
        check(install(args.setup, "/ALLOWDOWNGRADE") == 0,
              "this version, told to, did not install over the next one")
        check(entry_values().get("DisplayVersion") == args.version,
              f"after the downgrade the entry names {entry_values().get('DisplayVersion')}")

        # The uninstall. The uninstaller hands over to a copy of itself in the temporary folder
        # and returns at once; the copy is deleted when Windows starts next.
        must(prefix.wine(uninstaller, "/S"), "the silent uninstall")
        prefix.settle()
        must(prefix.run("wineboot", "-r", timeout=300), "wineboot -r")
        prefix.settle()
        after = prefix.snapshot()

        temporary = re.compile(
            re.escape(os.path.join(profile, "Temp", "~nsu")) + r"[^/]*\.tmp(/|$)")
        left = [path for path in after[0] if temporary.match(path) and path not in before[0]]
        if left:
            print("left of the uninstaller's temporary copy, for Windows to remove: "
                  + ", ".join(sorted(left)))
        file_changes = prefix_snapshot.diff(before[0], after[0],
                                            ignore=lambda path: bool(temporary.match(path)))
        check(not file_changes,
              "after the uninstall the files differ:\n  " + "\n  ".join(file_changes))
        registry_changes = prefix_snapshot.diff_registry(before[1], after[1])
        check(not registry_changes,
              "after the uninstall HKCU differs:\n  " + "\n  ".join(registry_changes))
        machine = registry_mentions(after[2], [PRODUCT, "tsifromer"])
        check(not machine, "after the uninstall HKLM names the program: " + ", ".join(machine))
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        failures.append(str(error))
    finally:
        prefix.stop()
        if x_server is not None:
            x_server.terminate()
            x_server.wait()

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("installed, installed again, kept while running, upgraded, downgraded only when "
              "told to, uninstalled: the prefix is as it was")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
