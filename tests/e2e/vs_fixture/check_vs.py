#!/usr/bin/env python3
"""Checks the Visual Studio files of a gen run in the current directory.

Usage: check_vs.py BUILD_DIR SOLUTION PROJECT_NAME...

Every project and filters file must parse as XML. GUIDs are recomputed from
their definition: the MD5 digest of the seed followed by the text, in
upper-case hexadecimal grouped 8-4-4-4-12 inside braces, where the text is
the project file's path (seed "project"), a solution folder's directory
(seed "folder") or a filter's path (seed "filter", the Include attribute as
MSBuild unescapes it). The solution must list
exactly the named projects, one per project file on disk, each nested in a
folder that it lists, with a configuration line pair per project.
"""
import hashlib
import os
import re
import sys
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.microsoft.com/developer/msbuild/2003"}
PROJECT_TYPE = "{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}"
FOLDER_TYPE = "{2150E333-8FDC-42A3-9474-1A3956D46DE8}"


def guid(seed, text):
    h = hashlib.md5((seed + text).encode("utf-8")).hexdigest().upper()
    return "{%s-%s-%s-%s-%s}" % (h[:8], h[8:12], h[12:16], h[16:20], h[20:])


def msbuild_unescape(text):
    return re.sub(r"%([0-9A-Fa-f]{2})", lambda m: chr(int(m.group(1), 16)), text)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check_project(path):
    root = ET.parse(path).getroot()
    found = root.findall("./m:PropertyGroup/m:ProjectGuid", NS)
    if len(found) != 1 or found[0].text != guid("project", path):
        fail("%s: ProjectGuid %r is not made from its path" %
             (path, [f.text for f in found]))
    return found[0].text


def check_filters(path):
    root = ET.parse(path + ".filters").getroot()
    groups = root.findall("./m:ItemGroup", NS)
    if len(groups) != 2:
        fail("%s.filters: %d item groups" % (path, len(groups)))
    filters = set()
    for element in groups[0]:
        include = element.get("Include")
        ids = [e.text for e in element.findall("m:UniqueIdentifier", NS)]
        if ids != [guid("filter", msbuild_unescape(include))]:
            fail("%s.filters: filter %r has the identifier %r" % (path, include, ids))
        if include in filters:
            fail("%s.filters: filter %r twice" % (path, include))
        filters.add(include)
    for item in groups[1]:
        for f in item.findall("m:Filter", NS):
            if f.text not in filters:
                fail("%s.filters: %r is in the undeclared filter %r" %
                     (path, item.get("Include"), f.text))


def main():
    build_dir = os.path.abspath(sys.argv[1])
    solution = os.path.join(build_dir, sys.argv[2])
    names = sorted(sys.argv[3:])

    on_disk = {}
    for dirpath, _, files in os.walk(build_dir):
        for name in files:
            if name.endswith(".vcxproj"):
                path = os.path.join(dirpath, name)
                on_disk[path] = check_project(path)
                check_filters(path)

    with open(solution, encoding="utf-8") as f:
        text = f.read()
    if "\r" in text:
        fail("the solution has carriage returns")
    entry = re.compile(r'^Project\("(\{[^}]*\})"\) = "([^"]*)", "([^"]*)", "(\{[^}]*\})"$')
    lines = text.split("\n")
    projects, folders = {}, {}
    for line in lines:
        m = entry.match(line)
        if not m:
            continue
        kind, name, rel, entry_guid = m.groups()
        path = os.path.normpath(os.path.join(build_dir, rel))
        if kind == PROJECT_TYPE:
            if entry_guid != guid("project", path):
                fail("project %s: GUID %s is not made from %s" % (name, entry_guid, path))
            if on_disk.get(path) != entry_guid:
                fail("project %s: no project file %s with GUID %s" % (name, path, entry_guid))
            projects[entry_guid] = name
        elif kind == FOLDER_TYPE:
            if entry_guid != guid("folder", path):
                fail("folder %s: GUID %s is not made from %s" % (name, entry_guid, path))
            if name != "(%s)" % os.path.basename(path):
                fail("folder %s names %s" % (name, path))
            folders[entry_guid] = name
        else:
            fail("unknown project type in %r" % line)
    if sorted(projects.values()) != names:
        fail("projects %s, expected %s" % (sorted(projects.values()), names))
    if len(on_disk) != len(projects):
        fail("%d project files for %d projects" % (len(on_disk), len(projects)))

    nested = {}
    in_nested = False
    for line in lines:
        if line == "\tGlobalSection(NestedProjects) = preSolution":
            in_nested = True
        elif line == "\tEndGlobalSection":
            in_nested = False
        elif in_nested:
            child, parent = line.strip().split(" = ")
            if parent not in folders or (child not in folders and child not in projects):
                fail("nesting of unknown entries: %r" % line)
            nested[child] = parent
    for g, name in projects.items():
        if g not in nested:
            fail("project %s is in no folder" % name)
        if text.count(g + ".QB|") != 2:
            fail("project %s lacks its configuration lines" % name)


if __name__ == "__main__":
    main()
