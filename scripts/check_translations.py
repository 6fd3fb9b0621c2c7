#!/usr/bin/env python3
"""Refuses a build whose translation files would show the user a raw key.

Checks, in the Qt Linguist folder given:
- every language file carries every id of the English file, and no id the English file lacks;
- a regional file (vorna_xx_YY.ts) carries only ids of the English file, on top of its language's file;
- no translation is empty, unfinished, obsolete or vanished;
- every <source> is the current English text, so no file translates a sentence that has changed;
- every literal qsTrId/qtTrId/QT_TRID_NOOP id in the source tree has an English text.
Prints one line per fault and exits 1 when there is any.
"""

import argparse
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

ID_USE = re.compile(r'\b(?:qsTrId|qtTrId|QT_TRID_NOOP)\s*\(\s*"([^"\\]*)"')
SOURCE_SUFFIXES = {".cpp", ".h", ".qml", ".js", ".mjs"}


def read_ts(path, faults):
    """id -> (source, translation) of one file; faults are appended as text."""
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        faults.append(f"{path.name}: not readable: {e}")
        return {}
    messages = {}
    for message in root.iter("message"):
        key = message.get("id")
        if not key:
            faults.append(f"{path.name}: a message without an id")
            continue
        if key in messages:
            faults.append(f"{path.name}: {key}: appears twice")
        if message.get("numerus") == "yes":
            faults.append(f"{path.name}: {key}: plural forms are not used by this program")
        source = message.findtext("source") or ""
        translation = message.find("translation")
        text = translation.text if translation is not None and translation.text else ""
        kind = translation.get("type") if translation is not None else "missing"
        if kind:
            faults.append(f"{path.name}: {key}: translation is {kind}")
        elif not text.strip():
            faults.append(f"{path.name}: {key}: translation is empty")
        messages[key] = (source, text)
    return messages


def used_ids(source_root):
    ids = {}
    for path in sorted(source_root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        try:
            text = path.read_text(encoding="utf-8")
        except UnicodeDecodeError:
            continue
        for match in ID_USE.finditer(text):
            ids.setdefault(match.group(1), path.relative_to(source_root))
    return ids


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ts-dir", required=True, type=pathlib.Path)
    parser.add_argument("--languages", required=True, nargs="+", help="language codes; the first is English")
    parser.add_argument("--sources", type=pathlib.Path, help="source tree whose literal ids must exist")
    parser.add_argument("--stamp", type=pathlib.Path, help="file touched when everything is in order")
    args = parser.parse_args()

    faults = []
    english_code = args.languages[0]
    english = read_ts(args.ts_dir / f"vorna_{english_code}.ts", faults)
    if not english:
        faults.append(f"vorna_{english_code}.ts: no texts")
    for key, (source, text) in english.items():
        if source != text:
            faults.append(f"vorna_{english_code}.ts: {key}: the English text differs from its source")

    def check_against_english(name, messages, complete):
        for key in sorted(set(messages) - set(english)):
            faults.append(f"{name}: {key}: not an id of the English file")
        if complete:
            for key in sorted(set(english) - set(messages)):
                faults.append(f"{name}: {key}: missing")
        for key, (source, _) in sorted(messages.items()):
            if key in english and source != english[key][1]:
                faults.append(f"{name}: {key}: translates an old English text")

    for code in args.languages[1:]:
        path = args.ts_dir / f"vorna_{code}.ts"
        if not path.exists():
            faults.append(f"{path.name}: missing")
            continue
        check_against_english(path.name, read_ts(path, faults), complete=True)

    languages = set(args.languages)
    for path in sorted(args.ts_dir.glob("vorna_*_*.ts")):
        language = path.stem.split("_")[1]
        if language not in languages:
            faults.append(f"{path.name}: no language file of its own")
        check_against_english(path.name, read_ts(path, faults), complete=False)

    if args.sources:
        for key, where in sorted(used_ids(args.sources).items()):
            if key not in english:
                faults.append(f"{where}: uses the id {key}, which has no text")

    for fault in faults:
        print(f"translations: {fault}", file=sys.stderr)
    if faults:
        return 1
    if args.stamp:
        args.stamp.parent.mkdir(parents=True, exist_ok=True)
        args.stamp.write_text(f"{len(english)} ids\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
