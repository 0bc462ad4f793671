#!/usr/bin/env python3
"""Writes a synthetic C++ source tree, described both for qb and for CMake.

The tree has N static libraries of M sources each. Library i depends on K
distinct earlier libraries (chosen with a fixed seed, so the same arguments
always give the same tree) and gives its dependents a public include
directory and a define. E executables each link K libraries drawn from the
whole set. Every source file exists and compiles, so the tree can be built
as well as generated.

qb description: .qb, build/config.qb, build/toolchain/BUILD.qb (gcc), one
BUILD.qb per library and per executable, and //BUILD.qb with a group that
reaches everything.

CMake description: CMakeLists.txt at the root and one per library and
executable directory, with the same targets, sources, include directories,
defines and dependencies (PRIVATE, as qb's deps: a library's include
directory reaches only its direct dependents).

Every source includes its own library's header and the headers of the
library's direct dependencies; an executable's main.cc includes those of the
libraries it links. With --list-headers each library also lists its header
in `public`, so that qb's header check knows who owns it (the default output
does not change without it).

Shapes (--shape):
  private   the above: deps only, so include directories reach one level.
  public    the same graph with every library dependency in public_deps:
            a library's include directory and define reach everything above
            it along public chains, so the lists that resolution passes on
            grow with the depth of the tree.
  layered   layers of 100 libraries (--layer-width); each library of a layer
            takes one public and two private deps from the layer below.
            Every 5th is a source_set, the last of each layer a
            shared_library, and every 20th depends on an action that
            generates a header it includes. Executables link K libraries of
            the top layer.

Usage: make_tree.py OUT_DIR [--libs N] [--sources M] [--deps K]
                            [--executables E] [--seed S]
                            [--shape private|public|layered]
                            [--layer-width W] [--list-headers]
"""
import argparse
import os
import random
import sys

TOOLCHAIN = """\
toolchain("gcc") {
  tool("cc") {
    depfile = "{{output}}.d"
    depsformat = "gcc"
    command = "gcc -MMD -MF {{output}}.d {{defines}} {{include_dirs}} {{cflags}} {{cflags_c}} -c {{source}} -o {{output}}"
    description = "CC {{output}}"
    outputs =
        [ "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o" ]
  }
  tool("cxx") {
    depfile = "{{output}}.d"
    depsformat = "gcc"
    command = "g++ -MMD -MF {{output}}.d {{defines}} {{include_dirs}} {{cflags}} {{cflags_cc}} -c {{source}} -o {{output}}"
    description = "CXX {{output}}"
    outputs =
        [ "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o" ]
  }
  tool("alink") {
    command = "rm -f {{output}} && ar rcs {{output}} {{inputs}}"
    description = "AR {{output}}"
    outputs = [ "{{target_out_dir}}/{{target_output_name}}{{output_extension}}" ]
    default_output_extension = ".a"
    output_prefix = "lib"
  }
  tool("link") {
    command = "g++ {{ldflags}} -o {{output}} -Wl,--start-group {{inputs}} -Wl,--end-group {{libs}}"
    description = "LINK {{output}}"
    outputs = [ "{{root_out_dir}}/{{target_output_name}}" ]
  }
  tool("solink") {
    command = "g++ -shared {{ldflags}} -o {{output}} -Wl,--start-group {{inputs}} -Wl,--end-group {{libs}}"
    description = "SOLINK {{output}}"
    outputs = [ "{{root_out_dir}}/{{target_output_name}}{{output_extension}}" ]
    default_output_extension = ".so"
    output_prefix = "lib"
  }
  tool("stamp") {
    command = "touch {{output}}"
    description = "STAMP {{output}}"
  }
  tool("copy") {
    command = "cp -af {{source}} {{output}}"
    description = "COPY {{source}} {{output}}"
  }
}
"""

BUILD_CONFIG = """\
set_default_toolchain("//build/toolchain:gcc")

set_defaults("static_library") {
  configs = [ "//build:defaults" ]
}
set_defaults("executable") {
  configs = [ "//build:defaults" ]
}
set_defaults("shared_library") {
  configs = [ "//build:defaults" ]
}
set_defaults("source_set") {
  configs = [ "//build:defaults" ]
}
"""

BUILD_DEFAULTS = """\
config("defaults") {
  cflags = [ "-O2"%s ]
  cflags_cc = [ "-std=c++17" ]
}
"""


GEN_HEADER = """\
import sys

name, out = sys.argv[1], sys.argv[2]
with open(out, "w") as f:
    f.write("#define %s_GENERATED 1\\n" % name.upper())
"""

def lib_kind(shape, i, width):
    """The target function of library i."""
    if shape != "layered":
        return "static_library"
    if i % width == width - 1:
        return "shared_library"
    if i % 5 == 4:
        return "source_set"
    return "static_library"


def has_action(shape, i):
    return shape == "layered" and i % 20 == 19


def lib_name(i):
    return "lib%05d" % i


def app_name(j):
    return "app%04d" % j


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def qb_list(items, indent):
    if not items:
        return "[]"
    if len(items) == 1:
        return '[ "%s" ]' % items[0]
    pad = " " * (indent + 2)
    return "[\n" + "".join('%s"%s",\n' % (pad, x) for x in items) + " " * indent + "]"


def choose_deps(rng, candidates, k):
    if candidates <= k:
        return list(range(candidates))
    return sorted(rng.sample(range(candidates), k))


def make_graph(args):
    """Per library a (public deps, private deps) pair, and per executable
    its deps."""
    rng = random.Random(args.seed)
    if args.shape == "layered":
        lib_deps = []
        for i in range(args.libs):
            layer = i // args.layer_width
            if layer == 0:
                lib_deps.append(([], []))
                continue
            below = range((layer - 1) * args.layer_width,
                          layer * args.layer_width)
            picked = rng.sample(below, 3)
            lib_deps.append(([picked[0]], sorted(picked[1:])))
        top = (args.libs - 1) // args.layer_width * args.layer_width
        top_count = args.libs - top
        app_deps = [[top + d for d in choose_deps(rng, top_count, args.deps)]
                    for _ in range(args.executables)]
        return lib_deps, app_deps
    deps = [choose_deps(rng, i, args.deps) for i in range(args.libs)]
    if args.shape == "public":
        lib_deps = [(d, []) for d in deps]
    else:
        lib_deps = [([], d) for d in deps]
    app_deps = [choose_deps(rng, args.libs, args.deps)
                for _ in range(args.executables)]
    return lib_deps, app_deps


def write_sources(root, lib_deps, app_deps, sources, shape):
    for i, (public, private) in enumerate(lib_deps):
        deps = public + private
        name = lib_name(i)
        d = os.path.join(root, "libs", name)
        macro = name.upper()
        write(os.path.join(d, "include", name, "api.h"),
              "#ifndef %s_API_H_\n#define %s_API_H_\n\nint %s_value();\n"
              "int %s_sum();\n\n#endif  // %s_API_H_\n"
              % (macro, macro, name, name, macro))
        includes = "".join('#include "%s/api.h"\n' % lib_name(dep)
                           for dep in deps)
        calls = "".join(" + %s_value()" % lib_name(dep) for dep in deps)
        if has_action(shape, i):
            includes += '#include "%s_gen.h"\n' % name
        for s in range(sources):
            body = '#include "%s/api.h"\n%s\n' % (name, includes)
            if s == 0:
                # Calls reach direct dependencies only, so running a program
                # costs time linear in its dependencies.
                body += "int %s_value() { return %s_DEFINED; }\n" % (name, macro)
                body += ("int %s_sum() { return %s_value()%s; }\n"
                         % (name, name, calls))
            else:
                body += "int %s_part%d() { return %d; }\n" % (name, s, s)
            write(os.path.join(d, "src%02d.cc" % s), body)
    for j, deps in enumerate(app_deps):
        d = os.path.join(root, "apps", app_name(j))
        includes = "".join('#include "%s/api.h"\n' % lib_name(dep)
                           for dep in deps)
        calls = "".join(" + %s_sum()" % lib_name(dep) for dep in deps)
        write(os.path.join(d, "main.cc"),
              "%s\nint main() { return (0%s) == 0 ? 1 : 0; }\n"
              % (includes, calls))


def write_qb(root, lib_deps, app_deps, sources, shape, width,
             list_headers=False):
    write(os.path.join(root, ".qb"), 'buildconfig = "//build/config.qb"\n')
    if shape == "layered":
        write(os.path.join(root, "build", "gen_header.py"), GEN_HEADER)
    write(os.path.join(root, "build", "config.qb"), BUILD_CONFIG)
    write(os.path.join(root, "build", "BUILD.qb"),
          BUILD_DEFAULTS % (', "-fPIC"' if shape == "layered" else ""))
    write(os.path.join(root, "build", "toolchain", "BUILD.qb"), TOOLCHAIN)
    srcs = ["src%02d.cc" % s for s in range(sources)]
    for i, (public, private) in enumerate(lib_deps):
        name = lib_name(i)
        text = '%s("%s") {\n' % (lib_kind(shape, i, width), name)
        text += "  sources = %s\n" % qb_list(srcs, 2)
        if list_headers:
            text += '  public = [ "include/%s/api.h" ]\n' % name
        if public:
            text += "  public_deps = %s\n" % qb_list(
                ["//libs/%s" % lib_name(dep) for dep in public], 2)
        private_labels = ["//libs/%s" % lib_name(dep) for dep in private]
        if has_action(shape, i):
            private_labels.append(":%s_gen" % name)
        if private_labels:
            text += "  deps = %s\n" % qb_list(private_labels, 2)
        text += '  public_configs = [ ":%s_public" ]\n}\n\n' % name
        text += 'config("%s_public") {\n' % name
        if has_action(shape, i):
            text += '  include_dirs = [ "include", target_gen_dir ]\n'
        else:
            text += '  include_dirs = [ "include" ]\n'
        text += '  defines = [ "%s_DEFINED=%d" ]\n}\n' % (name.upper(), i)
        if has_action(shape, i):
            text += '\naction("%s_gen") {\n' % name
            text += '  script = "//build/gen_header.py"\n'
            text += ('  outputs = [ "$target_gen_dir/%s_gen.h" ]\n' % name)
            text += ('  args = [ "%s", rebase_path(outputs[0], root_build_dir) ]'
                     '\n}\n' % name)
        write(os.path.join(root, "libs", name, "BUILD.qb"), text)
    for j, deps in enumerate(app_deps):
        name = app_name(j)
        text = 'executable("%s") {\n' % name
        text += '  sources = [ "main.cc" ]\n'
        text += "  deps = %s\n}\n" % qb_list(
            ["//libs/%s" % lib_name(dep) for dep in deps], 2)
        write(os.path.join(root, "apps", name, "BUILD.qb"), text)
    everything = (["//libs/%s" % lib_name(i) for i in range(len(lib_deps))] +
                  ["//apps/%s" % app_name(j) for j in range(len(app_deps))])
    write(os.path.join(root, "BUILD.qb"),
          'group("default") {\n  deps = %s\n}\n' % qb_list(everything, 2))


def write_cmake(root, lib_deps, app_deps, sources, shape, width):
    top = ["cmake_minimum_required(VERSION 3.16)",
           "project(bench_tree CXX)",
           "set(CMAKE_CXX_STANDARD 17)",
           'set(CMAKE_CXX_FLAGS_INIT "-O2")']
    top += ["add_subdirectory(libs/%s)" % lib_name(i)
            for i in range(len(lib_deps))]
    top += ["add_subdirectory(apps/%s)" % app_name(j)
            for j in range(len(app_deps))]
    write(os.path.join(root, "CMakeLists.txt"), "\n".join(top) + "\n")
    srcs = " ".join("src%02d.cc" % s for s in range(sources))
    kinds = {"static_library": "STATIC", "shared_library": "SHARED",
             "source_set": "OBJECT"}
    for i, (public, private) in enumerate(lib_deps):
        name = lib_name(i)
        kind = kinds[lib_kind(shape, i, width)]
        text = "add_library(%s %s %s)\n" % (name, kind, srcs)
        text += ("set_target_properties(%s PROPERTIES "
                 "POSITION_INDEPENDENT_CODE ON)\n" % name)
        text += "target_include_directories(%s PUBLIC include)\n" % name
        text += ("target_compile_definitions(%s PUBLIC %s_DEFINED=%d)\n"
                 % (name, name.upper(), i))
        if has_action(shape, i):
            text += ("add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/"
                     "%s_gen.h COMMAND python3 ${CMAKE_SOURCE_DIR}/build/"
                     "gen_header.py %s ${CMAKE_CURRENT_BINARY_DIR}/%s_gen.h)\n"
                     % (name, name, name))
            text += ("target_sources(%s PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/"
                     "%s_gen.h)\n" % (name, name))
            text += ("target_include_directories(%s PUBLIC "
                     "${CMAKE_CURRENT_BINARY_DIR})\n" % name)
        for kind, deps in (("PUBLIC", public), ("PRIVATE", private)):
            if deps:
                text += "target_link_libraries(%s %s %s)\n" % (
                    name, kind, " ".join(lib_name(dep) for dep in deps))
        write(os.path.join(root, "libs", name, "CMakeLists.txt"), text)
    for j, deps in enumerate(app_deps):
        name = app_name(j)
        text = "add_executable(%s main.cc)\n" % name
        text += "target_link_libraries(%s PRIVATE %s)\n" % (
            name, " ".join(lib_name(dep) for dep in deps))
        write(os.path.join(root, "apps", name, "CMakeLists.txt"), text)


def add_size_arguments(parser):
    """The options for the size of a tree, which the benchmarks pass on."""
    parser.add_argument("--libs", type=int, default=500)
    parser.add_argument("--sources", type=int, default=10)
    parser.add_argument("--deps", type=int, default=4)
    parser.add_argument("--executables", type=int, default=20)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out_dir")
    add_size_arguments(parser)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--shape", default="private",
                        choices=["private", "public", "layered"])
    parser.add_argument("--layer-width", type=int, default=100)
    parser.add_argument("--list-headers", action="store_true",
                        help="list each library's header in public")
    args = parser.parse_args(argv)
    if args.libs < 1 or args.sources < 1 or args.deps < 0 or \
            args.executables < 0 or args.layer_width < 3:
        parser.error("sizes must be positive")
    lib_deps, app_deps = make_graph(args)
    root = os.path.abspath(args.out_dir)
    write_sources(root, lib_deps, app_deps, args.sources, args.shape)
    write_qb(root, lib_deps, app_deps, args.sources, args.shape,
             args.layer_width, args.list_headers)
    write_cmake(root, lib_deps, app_deps, args.sources, args.shape,
                args.layer_width)


if __name__ == "__main__":
    main(sys.argv[1:])
