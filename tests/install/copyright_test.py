#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""packaging/copyright is in Debian's machine-readable format: a header with
the format, the upstream name and the source; Files paragraphs each with
their copyright and licence, the first of them for every file (*) under
GPL-3+; a licence paragraph for every licence named and none unused, each
pointing to its text in /usr/share/common-licenses; the glyph data from GNU
Unifont under its own copyright and GPL-2+; and every pattern but * naming
a file of the source tree or of the build (where the glyph table is made).

    copyright_test.py COPYRIGHT SOURCE_DIR BUILD_DIR"""

import fnmatch
import os
import sys


def paragraphs(text):
    """The file's paragraphs as dictionaries of field to value (continuation
    lines joined with newlines)."""
    result = []
    for block in text.strip("\n").split("\n\n"):
        fields, name = {}, None
        for line in block.split("\n"):
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line.strip()
            else:
                name, _, value = line.partition(":")
                if not value and not line.endswith(":"):
                    raise ValueError(f"not a field: {line!r}")
                fields[name] = value.strip()
        result.append(fields)
    return result


def main(path, source, build):
    with open(path, encoding="utf-8") as file:
        try:
            header, *rest = paragraphs(file.read())
        except ValueError as error:
            print(f"copyright_test: {path} is not in the machine-readable format: {error}", file=sys.stderr)
            return 1
    problems = []
    if header.get("Format") != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
        problems.append(f"the header's Format is {header.get('Format')!r}")
    for field in ("Upstream-Name", "Source"):
        if not header.get(field):
            problems.append(f"the header has no {field}")
    files = [p for p in rest if "Files" in p]
    licences = {p["License"].split("\n")[0]: p["License"] for p in rest if "Files" not in p}
    if not files or files[0]["Files"] != "*" or files[0].get("License") != "GPL-3+":
        problems.append("the first Files paragraph is not * under GPL-3+")
    tree = [os.path.relpath(os.path.join(folder, name), top) for top in (source, build)
            for folder, _, names in os.walk(top) for name in names]
    for paragraph in files:
        for field in ("Copyright", "License"):
            if not paragraph.get(field):
                problems.append(f"Files: {paragraph['Files']} has no {field}")
        name = paragraph.get("License", "").split("\n")[0]
        if name not in licences and "\n" not in paragraph.get("License", ""):
            problems.append(f"no licence paragraph for {name} (Files: {paragraph['Files']})")
        for pattern in paragraph["Files"].split():
            if pattern != "*" and not any(fnmatch.fnmatchcase(f, pattern) for f in tree):
                problems.append(f"the pattern {pattern} names no file")
    used = {p.get("License", "").split("\n")[0] for p in files}
    for name, text in licences.items():
        if name not in used:
            problems.append(f"the licence {name} is named by no Files paragraph")
        common = {"GPL-3+": "/usr/share/common-licenses/GPL-3", "GPL-2+": "/usr/share/common-licenses/GPL-2"}
        if name in common and common[name] not in text:
            problems.append(f"the licence {name} does not point to {common[name]}")
    glyphs = [p for p in files if "Paul Hardy" in p.get("Copyright", "") and p.get("License") == "GPL-2+"]
    if not glyphs:
        problems.append("no Files paragraph gives Unifont's glyphs their copyright under GPL-2+")
    for problem in problems:
        print(f"copyright_test: {path}: {problem}", file=sys.stderr)
    if not problems:
        print(f"copyright_test: {len(files)} Files paragraphs, licences {sorted(licences)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
