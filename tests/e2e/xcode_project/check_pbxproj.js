// Reads project.pbxproj with the npm package "xcode" (an OpenStep-plist
// parser) and checks it against what qb promises:
//  - every object's id is recomputed from its definition: the SHA-1 of
//    "products <name> <position in the visit order>", its last 8 bytes
//    folded into the first 12 by XOR, in upper-case hex;
//  - the visit reaches every object exactly once;
//  - sections are in isa order and list their objects by id;
//  - the targets, products, test sources and dependencies of the fixture.
// Usage: node check_pbxproj.js project.pbxproj
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const xcode = require("xcode");

const path = process.argv[2];
const text = fs.readFileSync(path, "utf8");
const project = xcode.project(path);
project.parseSync();
const root = project.hash.project;

function fail(message) {
  console.log("FAIL: " + message);
  process.exit(1);
}

function expectEqual(expected, actual, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) fail(what + ": expected " + e + ", got " + a);
}

// The parser keeps the quotes and escapes of quoted strings.
function unquote(value) {
  if (typeof value !== "string" || !value.startsWith('"')) return value;
  const escapes = { a: "\x07", b: "\b", t: "\t", n: "\n", v: "\v", f: "\f" };
  return value.slice(1, -1).replace(/\\(U[0-9a-fA-F]{4}|.)/g, (m, c) => {
    if (c.length === 5) return String.fromCharCode(parseInt(c.slice(1), 16));
    return c in escapes ? escapes[c] : c;
  });
}

// Every object by id.
const objects = new Map();
for (const [isa, group] of Object.entries(root.objects)) {
  for (const [id, object] of Object.entries(group)) {
    if (id.endsWith("_comment")) continue;
    if (object.isa !== isa) fail(id + " is filed under " + isa);
    objects.set(id, object);
  }
}
function get(id) {
  const object = objects.get(id);
  if (!object) fail("no object " + id);
  return object;
}
const ref = (entry) => (typeof entry === "object" ? entry.value : entry);

// An object's name, from which its id is made.
function nameOf(id, owners) {
  const o = get(id);
  switch (o.isa) {
    case "PBXAggregateTarget":
    case "PBXNativeTarget":
    case "PBXShellScriptBuildPhase":
    case "XCBuildConfiguration":
      return unquote(o.name);
    case "PBXBuildFile":
      return nameOf(o.fileRef) + " in Sources";
    case "PBXContainerItemProxy":
    case "PBXTargetDependency":
      return o.isa;
    case "PBXFileReference":
      return o.name === undefined ? "" : unquote(o.name);
    case "PBXFrameworksBuildPhase":
      return "Frameworks";
    case "PBXSourcesBuildPhase":
      return "Sources";
    case "PBXGroup":
      if (o.name !== undefined) return unquote(o.name);
      return o.path === undefined ? "" : unquote(o.path);
    case "PBXProject":
      return "products";
    case "XCConfigurationList": {
      const owner = owners.get(id);
      return "Build configuration list for " + get(owner).isa + ' "' +
             nameOf(owner) + '"';
    }
  }
  fail("unexpected isa " + o.isa);
}

// The visit order: an object, then what it owns.
const order = [];
const owners = new Map();
function visitConfigurationList(id, owner) {
  owners.set(id, owner);
  order.push(id);
  for (const c of get(id).buildConfigurations) order.push(ref(c));
}
function visitGroup(id) {
  order.push(id);
  for (const child of get(id).children) {
    const childId = ref(child);
    if (get(childId).isa === "PBXGroup") visitGroup(childId);
    else order.push(childId);
  }
}
function visitTarget(id) {
  const target = get(id);
  order.push(id);
  visitConfigurationList(ref(target.buildConfigurationList), id);
  for (const d of target.dependencies) {
    order.push(ref(d));
    order.push(ref(get(ref(d)).targetProxy));
  }
  for (const p of target.buildPhases) {
    order.push(ref(p));
    const phase = get(ref(p));
    if (phase.isa === "PBXSourcesBuildPhase") {
      for (const f of phase.files) order.push(ref(f));
    }
  }
}
const projectId = root.rootObject;
const proj = get(projectId);
expectEqual("PBXProject", proj.isa, "root object");
order.push(projectId);
visitConfigurationList(ref(proj.buildConfigurationList), projectId);
visitGroup(ref(proj.mainGroup));
for (const t of proj.targets) visitTarget(ref(t));

expectEqual(objects.size, order.length, "objects reached by the visit");
expectEqual(objects.size, new Set(order).size, "distinct objects visited");
order.forEach((id, counter) => {
  const digest = crypto.createHash("sha1")
      .update("products " + nameOf(id, owners) + " " + counter, "utf8")
      .digest();
  const folded = Buffer.alloc(12);
  for (let i = 0; i < 20; ++i) folded[i % 12] ^= digest[i];
  const expected = folded.toString("hex").toUpperCase();
  if (expected !== id) fail("object " + counter + " (" + nameOf(id, owners) +
                            ") has id " + id + ", expected " + expected);
});

// Sections: in isa order, each listing its objects by id.
const sections = [...text.matchAll(/^\/\* Begin (\w+) section \*\/$/gm)]
    .map((m) => m[1]);
expectEqual([...sections].sort(), sections, "section order");
expectEqual(Object.keys(root.objects).sort(), sections, "sections");
for (const isa of sections) {
  const body = text.split("/* Begin " + isa + " section */\n")[1]
      .split("/* End " + isa + " section */")[0];
  const ids = [...body.matchAll(/^\t\t([0-9A-F]{24})\b/gm)].map((m) => m[1]);
  expectEqual([...ids].sort(), ids, isa + " ids");
  expectEqual(Object.keys(root.objects[isa]).filter(
      (k) => !k.endsWith("_comment")).length, ids.length, isa + " entries");
}

// The fixture's targets: the packed demo_bin has none of its own.
const targets = proj.targets.map((t) => unquote(get(ref(t)).name));
expectEqual(["sources", "All", "Demo", "demo_unittests_module", "hello"],
            targets, "targets");
const byName = new Map(proj.targets.map((t) => [unquote(get(ref(t)).name),
                                                 get(ref(t))]));
function settingsOf(target) {
  const list = get(ref(target.buildConfigurationList));
  return get(ref(list.buildConfigurations[0])).buildSettings;
}
function product(name) {
  const target = byName.get(name);
  const file = get(ref(target.productReference));
  return [unquote(target.productType), unquote(file.explicitFileType),
          unquote(file.path), unquote(file.sourceTree)];
}
expectEqual(["com.apple.product-type.application", "wrapper.application",
             "Demo.app", "BUILT_PRODUCTS_DIR"], product("Demo"), "Demo");
expectEqual(["com.apple.product-type.tool", "compiled.mach-o.executable",
             "hello", "BUILT_PRODUCTS_DIR"], product("hello"), "hello");
expectEqual("on", unquote(settingsOf(byName.get("Demo"))['"DEMO___SETTING"']),
            "a setting name with ___ is quoted like a value");
expectEqual("", unquote(settingsOf(byName.get("Demo")).CODE_SIGN_IDENTITY),
            "CODE_SIGN_IDENTITY");
expectEqual("macosx", settingsOf(proj).SDKROOT, "SDKROOT");
expectEqual("out", unquote(get(ref(get(ref(proj.buildConfigurationList))
    .buildConfigurations[0])).name), "configuration name");

// The unit tests carry their host's test source, not compiled, and depend
// on the host.
const tests = byName.get("demo_unittests_module");
const sourcesPhase = tests.buildPhases.map((p) => get(ref(p)))
    .find((p) => p.isa === "PBXSourcesBuildPhase");
expectEqual(1, sourcesPhase.files.length, "test sources");
const buildFile = get(ref(sourcesPhase.files[0]));
expectEqual("app/demo_xctest.mm", unquote(get(buildFile.fileRef).path),
            "test source");
expectEqual("--help", unquote(buildFile.settings.COMPILER_FLAGS),
            "test source flags");
expectEqual(1, tests.dependencies.length, "test dependencies");
const dependency = get(ref(tests.dependencies[0]));
const proxy = get(ref(dependency.targetProxy));
const demoId = ref(proj.targets[2]);
expectEqual(demoId, ref(dependency.target), "dependency target");
expectEqual([projectId, 1, demoId, "Demo"],
            [ref(proxy.containerPortal), proxy.proxyType,
             ref(proxy.remoteGlobalIDString), unquote(proxy.remoteInfo)],
            "container proxy");

// The indexing target lists every compiled source; headers, build files
// and resources are in the navigator only.
const indexed = get(ref(byName.get("sources").buildPhases[0])).files
    .map((f) => unquote(get(get(ref(f)).fileRef).path));
expectEqual(["app/demo_xctest.mm", "app/main.mm", "lib/base.cc", "main.cc"],
            indexed, "indexed sources");
const paths = [...objects.values()]
    .filter((o) => o.isa === "PBXFileReference" && o.name !== undefined)
    .map((o) => unquote(o.path)).sort();
expectEqual([".qb", "BUILD.qb", "app/Info.plist", "app/demo_xctest.mm",
             "app/main.mm", "build/toolchain/BUILD.qb",
             "lib/BUILD.qb", "lib/base.cc", "lib/base.h", "main.cc"],
            paths, "navigator files");
