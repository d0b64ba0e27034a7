#!/usr/bin/env python3
"""The files beside the Windows downloads in dist/: SHA256SUMS names both downloads with their
hashes; the winget manifest (schema 1.6.0: version, defaultLocale, locale and installer files)
and the Scoop manifest hold the fields their published schemas require, of the types and forms
they allow, and the hashes and names of the downloads just built.

  check_dist.py DIST --version VERSION               checks the build's files
  check_dist.py DIST --version VERSION --mutations   shows that each fault of a table is found

The rules below are the schemas' own (winget-cli's schemas/JSON/manifests/v1.6.0 and Scoop's
schema.json) for the fields these manifests use, written out here, so that the check needs no
network and no JSON Schema library. Fields outside them are refused, so that a misspelt one is
caught rather than ignored."""

import argparse
import copy
import glob
import hashlib
import json
import os
import re
import sys

import yaml

PACKAGE_IDENTIFIER = "Tsifromer.Tsifromer"
SETUP = "tsifromer-{version}-setup.exe"
PORTABLE = "tsifromer.exe"

# --- The rules: a small subset of JSON Schema, as plain dictionaries -------------------------

NUMBER_0_65535 = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
IDENTIFIER_PART = r'[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}'
URL = {"type": "string", "pattern": r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$", "maxLength": 2048}
SHA256 = {"type": "string", "pattern": r"^[A-Fa-f0-9]{64}$"}
LOCALE = {"type": "string", "maxLength": 20,
          "pattern": r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"}


def text(low, high):
    return {"type": "string", "minLength": low, "maxLength": high}


def winget_common(manifest_type):
    return {
        "PackageIdentifier": {"type": "string", "maxLength": 128,
                              "pattern": rf"^{IDENTIFIER_PART}(\.{IDENTIFIER_PART}){{1,7}}$"},
        "PackageVersion": {"type": "string", "maxLength": 128,
                           "pattern": r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'},
        "ManifestType": {"type": "string", "const": manifest_type},
        "ManifestVersion": {"type": "string",
                            "pattern": rf"^{NUMBER_0_65535}(\.{NUMBER_0_65535}){{2}}$"},
    }


def winget_locale(manifest_type, required):
    return {
        "type": "object",
        "required": ["PackageIdentifier", "PackageVersion", "PackageLocale", "ManifestType",
                     "ManifestVersion"] + required,
        "properties": {
            **winget_common(manifest_type),
            "PackageLocale": LOCALE,
            "Publisher": text(2, 256),
            "PackageName": text(2, 256),
            "PackageUrl": URL,
            "License": text(3, 512),
            "ShortDescription": text(3, 256),
            "Description": text(3, 10000),
        },
    }


WINGET_VERSION = {
    "type": "object",
    "required": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                 "ManifestVersion"],
    "properties": {**winget_common("version"), "DefaultLocale": LOCALE},
}
WINGET_DEFAULT_LOCALE = winget_locale(
    "defaultLocale", ["Publisher", "PackageName", "License", "ShortDescription"])
WINGET_LOCALE = winget_locale("locale", [])
WINGET_INSTALLER = {
    "type": "object",
    "required": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                 "ManifestVersion"],
    "properties": {
        **winget_common("installer"),
        "InstallerLocale": LOCALE,
        "MinimumOSVersion": {"type": "string",
                             "pattern": rf"^{NUMBER_0_65535}(\.{NUMBER_0_65535}){{0,3}}$"},
        "InstallerType": {"type": "string",
                          "enum": ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft",
                                   "wix", "burn", "pwa", "portable"]},
        "Scope": {"type": "string", "enum": ["user", "machine"]},
        "InstallModes": {"type": "array", "maxItems": 3, "uniqueItems": True,
                         "items": {"type": "string",
                                   "enum": ["interactive", "silent", "silentWithProgress"]}},
        "UpgradeBehavior": {"type": "string", "enum": ["install", "uninstallPrevious", "deny"]},
        "ElevationRequirement": {"type": "string",
                                 "enum": ["elevationRequired", "elevationProhibited",
                                          "elevatesSelf"]},
        "ExpectedReturnCodes": {
            "type": "array", "maxItems": 128,
            "items": {"type": "object", "properties": {
                "InstallerReturnCode": {"type": "integer", "not": 0,
                                        "minimum": -2147483648, "maximum": 4294967295},
                "ReturnResponse": {"type": "string", "enum": [
                    "packageInUse", "packageInUseByApplication", "installInProgress",
                    "fileInUse", "missingDependency", "diskFull", "insufficientMemory",
                    "invalidParameter", "noNetwork", "contactSupport", "rebootRequiredToFinish",
                    "rebootRequiredForInstall", "rebootInitiated", "cancelledByUser",
                    "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
                    "custom"]},
            }},
        },
        "Installers": {
            "type": "array", "minItems": 1, "maxItems": 1024,
            "items": {
                "type": "object",
                "required": ["Architecture", "InstallerUrl", "InstallerSha256"],
                "properties": {
                    "Architecture": {"type": "string",
                                     "enum": ["x86", "x64", "arm", "arm64", "neutral"]},
                    "InstallerUrl": URL,
                    "InstallerSha256": SHA256,
                },
            },
        },
    },
}

SCOOP_HASH = {"type": "string", "pattern": r"^([a-fA-F0-9]{64}|(sha1|sha256|sha512|md5):"
                                           r"([a-fA-F0-9]{32}|[a-fA-F0-9]{40}|[a-fA-F0-9]{64}"
                                           r"|[a-fA-F0-9]{128}))$"}
SCOOP_URI = {"type": "string", "pattern": r"^[a-zA-Z][a-zA-Z0-9+.-]*:[^\s$]+$"}
SCOOP = {
    "type": "object",
    "required": ["version"],
    "properties": {
        "version": {"type": "string", "pattern": r"^[\w\-.+_]+$"},
        "description": {"type": "string"},
        "homepage": SCOOP_URI,
        "license": {"type": "string"},
        "url": SCOOP_URI,
        "hash": SCOOP_HASH,
        "bin": {"type": "string"},
        "shortcuts": {"type": "array", "minItems": 1,
                      "items": {"type": "array", "minItems": 2, "maxItems": 4,
                                "items": {"type": "string"}}},
    },
}

TYPES = {"string": str, "object": dict, "array": list}


def validate(value, rule, where, errors):
    """Appends to errors what in value breaks the rule; where names the place."""
    kind = rule["type"]
    if kind == "integer":
        # YAML and JSON read true as a bool, which Python counts as an int.
        if not isinstance(value, int) or isinstance(value, bool):
            errors.append(f"{where}: {value!r} is not an integer")
            return
        if value == rule.get("not") or not rule["minimum"] <= value <= rule["maximum"]:
            errors.append(f"{where}: {value} is not allowed")
        return
    if not isinstance(value, TYPES[kind]):
        errors.append(f"{where}: {value!r} is not a {kind}")
        return
    if kind == "string":
        if "const" in rule and value != rule["const"]:
            errors.append(f"{where}: {value!r} where {rule['const']!r} belongs")
        if "enum" in rule and value not in rule["enum"]:
            errors.append(f"{where}: {value!r} is none of {rule['enum']}")
        if not rule.get("minLength", 0) <= len(value) <= rule.get("maxLength", len(value)):
            errors.append(f"{where}: {len(value)} characters, outside "
                          f"{rule.get('minLength', 0)}..{rule.get('maxLength', '')}")
        if "pattern" in rule and not re.search(rule["pattern"], value):
            errors.append(f"{where}: {value!r} does not match {rule['pattern']}")
    elif kind == "array":
        if not rule.get("minItems", 0) <= len(value) <= rule.get("maxItems", len(value)):
            errors.append(f"{where}: {len(value)} items, outside "
                          f"{rule.get('minItems', 0)}..{rule.get('maxItems', '')}")
        if rule.get("uniqueItems") and len({json.dumps(v) for v in value}) != len(value):
            errors.append(f"{where}: items repeat")
        for i, item in enumerate(value):
            validate(item, rule["items"], f"{where}[{i}]", errors)
    else:
        for name in rule.get("required", []):
            if name not in value:
                errors.append(f"{where}: {name} is missing")
        for name, item in value.items():
            if name not in rule["properties"]:
                errors.append(f"{where}: {name} is no field of the schema")
            else:
                validate(item, rule["properties"][name], f"{where}.{name}", errors)


# --- The files -------------------------------------------------------------------------------

def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def load(dist):
    """Everything the check reads, parsed: the manifests by file name, SHA256SUMS as text and
    the downloads' hashes."""
    files = {"winget": {}}
    for path in sorted(glob.glob(os.path.join(dist, "winget", "*.yaml"))):
        with open(path, encoding="utf-8") as f:
            files["winget"][os.path.basename(path)] = yaml.safe_load(f)
    with open(os.path.join(dist, "tsifromer.json"), encoding="utf-8") as f:
        files["scoop"] = json.load(f)
    with open(os.path.join(dist, "SHA256SUMS"), encoding="utf-8") as f:
        files["sums"] = f.read()
    files["hashes"] = {name: sha256(os.path.join(dist, name))
                       for name in os.listdir(dist) if name.endswith(".exe")}
    return files


def check(files, version):
    """What is wrong in the parsed files, as a list of lines."""
    errors = []
    setup, hashes = SETUP.format(version=version), files["hashes"]
    for name in (setup, PORTABLE):
        if name not in hashes:
            errors.append(f"dist/ has no {name}")
            return errors

    expected_sums = "".join(f"{hashes[n]}  {n}\n" for n in sorted((setup, PORTABLE)))
    if files["sums"] != expected_sums:
        errors.append(f"SHA256SUMS is\n{files['sums']}where\n{expected_sums}belongs")

    winget = files["winget"]
    prefix = PACKAGE_IDENTIFIER
    version_file = winget.get(f"{prefix}.yaml")
    installer = winget.get(f"{prefix}.installer.yaml")
    if version_file is None or installer is None:
        errors.append(f"winget/ lacks {prefix}.yaml or {prefix}.installer.yaml: {sorted(winget)}")
        return errors
    default_locale = version_file.get("DefaultLocale") if isinstance(version_file, dict) else None
    for name, manifest in winget.items():
        if name == f"{prefix}.yaml":
            rule = WINGET_VERSION
        elif name == f"{prefix}.installer.yaml":
            rule = WINGET_INSTALLER
        elif re.fullmatch(re.escape(prefix) + r"\.locale\.(.+)\.yaml", name):
            locale = name[len(prefix) + len(".locale."):-len(".yaml")]
            rule = WINGET_DEFAULT_LOCALE if locale == default_locale else WINGET_LOCALE
            if isinstance(manifest, dict) and manifest.get("PackageLocale") != locale:
                errors.append(f"{name}: PackageLocale {manifest.get('PackageLocale')!r}")
        else:
            errors.append(f"winget/{name}: no file of a winget manifest")
            continue
        validate(manifest, rule, name, errors)
        if isinstance(manifest, dict):
            for field, value in (("PackageIdentifier", prefix), ("PackageVersion", version),
                                 ("ManifestVersion", "1.6.0")):
                if manifest.get(field) != value:
                    errors.append(f"{name}: {field} {manifest.get(field)!r} where {value!r} "
                                  "belongs")
    if f"{prefix}.locale.{default_locale}.yaml" not in winget:
        errors.append(f"winget/ has no file of the default locale {default_locale!r}")
    # What the installer is: NSIS, per user; and the one that was just built.
    if isinstance(installer, dict):
        for field, value in (("InstallerType", "nullsoft"), ("Scope", "user")):
            if installer.get(field) != value:
                errors.append(f"installer: {field} {installer.get(field)!r} where {value!r} "
                              "belongs")
        for entry in installer.get("Installers") or []:
            if not isinstance(entry, dict):
                continue
            if str(entry.get("InstallerSha256", "")).lower() != hashes[setup]:
                errors.append(f"installer: InstallerSha256 {entry.get('InstallerSha256')} is "
                              f"not {setup}'s, {hashes[setup]}")
            if not str(entry.get("InstallerUrl", "")).endswith("/" + setup):
                errors.append(f"installer: InstallerUrl {entry.get('InstallerUrl')} names "
                              f"no {setup}")

    scoop = files["scoop"]
    validate(scoop, SCOOP, "tsifromer.json", errors)
    if isinstance(scoop, dict):
        if scoop.get("version") != version:
            errors.append(f"tsifromer.json: version {scoop.get('version')!r}")
        if str(scoop.get("hash", "")).lower().removeprefix("sha256:") != hashes[PORTABLE]:
            errors.append(f"tsifromer.json: hash {scoop.get('hash')} is not {PORTABLE}'s, "
                          f"{hashes[PORTABLE]}")
        if not str(scoop.get("url", "")).endswith("/" + PORTABLE):
            errors.append(f"tsifromer.json: url {scoop.get('url')} names no {PORTABLE}")
        if scoop.get("bin") != PORTABLE:
            errors.append(f"tsifromer.json: bin {scoop.get('bin')!r}")
        for shortcut in scoop.get("shortcuts") or []:
            if isinstance(shortcut, list) and shortcut and shortcut[0] != PORTABLE:
                errors.append(f"tsifromer.json: a shortcut to {shortcut[0]!r}")
    return errors


# --- The faults the check must find ----------------------------------------------------------

def mutations(version):
    """(what, change) pairs: each change spoils the parsed files in place as a generator's fault
    or a hand edit would."""
    prefix = PACKAGE_IDENTIFIER
    setup = SETUP.format(version=version)

    def winget(name):
        return lambda files: files["winget"][f"{prefix}.{name}.yaml" if name else f"{prefix}.yaml"]

    version_file, installer = winget(""), winget("installer")
    ru = winget("locale.ru-RU")
    return [
        ("the version file without DefaultLocale",
         lambda f: version_file(f).pop("DefaultLocale")),
        ("a PackageVersion that YAML reads as a number",
         lambda f: version_file(f).update(PackageVersion=2.0)),
        ("a ManifestVersion of two numbers", lambda f: installer(f).update(ManifestVersion="1.6")),
        ("the default locale without Publisher", lambda f: ru(f).pop("Publisher")),
        ("a ShortDescription of two characters", lambda f: ru(f).update(ShortDescription="ab")),
        ("a ManifestType of the wrong file", lambda f: ru(f).update(ManifestType="locale")),
        ("an InstallerType winget does not know",
         lambda f: installer(f).update(InstallerType="nsis")),
        ("no installer in Installers", lambda f: installer(f).update(Installers=[])),
        ("an installer without its hash",
         lambda f: installer(f)["Installers"][0].pop("InstallerSha256")),
        ("the installer's hash that of the portable program",
         lambda f: installer(f)["Installers"][0].update(
             InstallerSha256=f["hashes"][PORTABLE].upper())),
        ("an InstallerUrl without its scheme",
         lambda f: installer(f)["Installers"][0].update(InstallerUrl="tsifromer.ru/" + setup)),
        ("a misspelt winget field", lambda f: installer(f).update(Scopes="user")),
        ("an expected return code of 0",
         lambda f: installer(f)["ExpectedReturnCodes"][0].update(InstallerReturnCode=0)),
        ("a file of no manifest in winget/",
         lambda f: f["winget"].update({"notes.yaml": {"a": 1}})),
        ("Scoop's hash cut short", lambda f: f["scoop"].update(hash=f["scoop"]["hash"][:40])),
        ("Scoop's version with a space", lambda f: f["scoop"].update(version="2.0 beta")),
        ("a Scoop field outside its schema", lambda f: f["scoop"].update(bins="tsifromer.exe")),
        ("a Scoop shortcut without its name",
         lambda f: f["scoop"].update(shortcuts=[[PORTABLE]])),
        ("SHA256SUMS with one hash changed",
         lambda f: f.update(sums=f["sums"].replace(f["hashes"][setup], "0" * 64))),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("dist")
    parser.add_argument("--version", required=True)
    parser.add_argument("--mutations", action="store_true",
                        help="spoil the files in memory, one fault at a time, and expect each "
                             "to be found")
    args = parser.parse_args()
    files = load(args.dist)
    errors = check(files, args.version)
    if errors:
        print("FAILED: the built files themselves:\n  " + "\n  ".join(errors))
        return 1
    if not args.mutations:
        print(f"SHA256SUMS, {len(files['winget'])} winget files and tsifromer.json hold the "
              "schemas' fields and the downloads' hashes")
        return 0
    missed = []
    for what, change in mutations(args.version):
        spoilt = copy.deepcopy(files)
        change(spoilt)
        found = check(spoilt, args.version)
        print(f"{what}: " + (found[0] if found else "NOT FOUND"))
        if not found:
            missed.append(what)
    for what in missed:
        print(f"FAILED: not found: {what}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
