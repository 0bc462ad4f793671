#!/usr/bin/env python3
"""Reads the list properties and the items of a generated project and of its
filters file as MSBuild does, and checks that the target's defines, include
directories and files come back whole.

MSBuild first expands the references in a value ("$(...)", "@(...)",
"%(...)"), then splits a list at each ";", then unescapes "%" and two
hexadecimal digits in each piece. So the only references left in the text
must be the project's own, and each piece must be one of the target's
values.

Usage: read_project.py PROJECT
"""
import re
import sys
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.microsoft.com/developer/msbuild/2003"}
REFERENCE = re.compile(r"[$@%]\(")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_list(text, own):
    """The pieces of `text` that are not the project's own references."""
    pieces = [p for p in text.split(";") if p]
    values = []
    for piece in pieces:
        if piece in own:
            continue
        if REFERENCE.search(piece):
            fail("MSBuild would expand %r in %r" % (piece, text))
        values.append(re.sub(r"%([0-9A-Fa-f]{2})",
                             lambda m: chr(int(m.group(1), 16)), piece))
    return values


def main():
    root = ET.parse(sys.argv[1]).getroot()
    compile_settings = root.find("./m:ItemDefinitionGroup/m:ClCompile", NS)
    defines = compile_settings.find("m:PreprocessorDefinitions", NS).text
    want = ['LUA_PATH_DEFAULT="./?.lua;./lua modules/?.lua"',
            'RATE="100%"', 'PRICE="$(cost)@(items)"']
    got = read_list(defines, {"%(PreprocessorDefinitions)"})
    if got != want:
        fail("defines %r, expected %r" % (got, want))

    dirs = compile_settings.find("m:AdditionalIncludeDirectories", NS).text
    got = read_list(dirs, {"$(VSInstallDir)\\VC\\atlmfc\\include",
                           "%(AdditionalIncludeDirectories)"})
    kits = "C:\\Program Files (x86)\\Windows Kits\\"
    if got[0] != "../../inc;v2" or not all(d.startswith(kits) for d in got[1:]):
        fail("include directories %r" % got)

    # Each Include is one item, in both files, naming the file itself: the
    # sources are the project's second item group, the filters' last.
    sources = ["../../main.cc", "../../my%20notes.h"]
    for path, index in ((sys.argv[1], 1), (sys.argv[1] + ".filters", -1)):
        group = ET.parse(path).getroot().findall("./m:ItemGroup", NS)[index]
        got = [value for item in group
               for value in read_list(item.get("Include"), ())]
        if got != sources:
            fail("%s: items %r, expected %r" % (path, got, sources))


if __name__ == "__main__":
    main()
