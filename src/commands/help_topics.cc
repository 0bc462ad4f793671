/*
 * Defines the help pages on build concepts as constant character arrays; nothing here runs. Each
 * page is a raw string literal, so line breaks, indentation, quotes and backslashes are kept as
 * typed. The pages refer to one another by phrases such as "qb help dotfile", plain text that the
 * compiler cannot check, so a renamed topic must be sought in all of them. Rules such as argument
 * precedence appear in several pages and must change together. Const arrays at namespace scope
 * have internal linkage unless an extern declaration comes first, so the header stays above them.
 */
#include "commands/help_topics.h"

// The page lists the sources of values from weakest to strongest, so the First, Second, Third and
// Last paragraphs cannot be reordered. Take a declare_args() default of true for is_debug with the
// dot file page's example, which sets it to false: with nothing else given the value is false, and
// after "qb gen out/Debug" with --args="is_debug=true" it is true. A non-default toolchain whose
// toolchain_args set it to false still gets false. As --args is saved to args.qb, a later gen
// without the flag reads the same value. The dot file page states the middle step and must agree.
const char kBuildArgs_Help[] =
    R"*(Build Arguments Overview

  Build arguments are variables that the person running the build sets
  from outside the build files, to choose a variant of the build: a debug
  or a release build, a feature switched on or off, the processor to build
  for. Every build directory has its own set.

How build arguments are set

  First, the system arguments are set in every toolchain before its build
  config runs: host_cpu and host_os describe the machine qb runs on;
  current_cpu, current_os, target_cpu and target_os start out empty (see
  "qb help host_cpu" and "qb help target_cpu").

  Second, the default_args scope of the dot file (see "qb help dotfile")
  overrides the defaults that declare_args() blocks give. It is the place
  for a source tree to set defaults of arguments that shared code declares.

  Third, the values of the build directory override both: those of --args
  when it is given (which are then saved to the directory's args.qb), else
  those read from args.qb. Edit that file with "qb args <out_dir>", or by
  hand and then run gen again.

  Last, for a toolchain other than the default one, the toolchain's
  toolchain_args override everything for the files that run in that
  toolchain (see "qb help toolchain").

  A value set by --args or args.qb that no declare_args() block declares is
  reported as an error after the run, without failing it, so that a
  misspelt argument does not go unnoticed; --fail-on-unused-args makes it
  fail the run.

Examples

  qb gen out/Debug --args="is_debug=true"

  qb args out/Release
      Opens the args.qb of out/Release in an editor.

How build arguments are used

  An argument is declared once in the whole build, with its default value,
  in a declare_args() block (see "qb help declare_args"). The block's
  variables then hold the overriding value when one was given, else the
  default. Arguments that many files need are declared in the build config
  or, better, in a .qbi file that those files import, since every file of
  a toolchain sees the build config's variables.

  "qb args <out_dir> --list" shows every declared argument with its
  default, its current value and its documentation comment.
)*";

// For the two optional lists, leaving one out gives the widest effect: without check_targets all
// targets are checked, and without exec_script_whitelist every file may call exec_script(), while
// a set list admits only what it names. The example's check_targets restrict "qb gen --check" to
// //app, //base and the directories below them, by the rules of the label pattern page, so a
// target in //net is passed over. Its secondary_source turns a missing //foo/BUILD.qb into a
// lookup of //build/secondary/foo/BUILD.qb, as the path below the directory is kept. Its
// default_args beat declare_args() defaults and lose to args.qb.
const char kDotfile_Help[] =
    R"*(.qb file

  When qb starts, it searches the current directory and then each of its
  parents for a file named ".qb". The directory where it is found is the
  source root, and the file says how to start the build.

  --root names the source root instead of searching; only together with
  --root may --dotfile name a file other than "<root>/.qb" (see
  "qb help --root" and "qb help --dotfile").

  The .qb file is a build file of its own, run once before anything else,
  whose variables are read as settings.

Variables

  arg_file_template [optional]
      Path of a file whose text becomes the contents of a new args.qb that
      "qb args" creates for a build directory that has none, for example
      a list of the arguments people commonly set.

  buildconfig [required]
      Path of the build config file. It runs first, once per toolchain,
      and sets up each toolchain's environment: every variable it defines
      is visible in every build file of that toolchain.

  check_targets [optional]
      A list of label patterns: "qb gen --check" checks the includes of the
      targets matching them only. Without it all targets are checked. See
      "qb help check".

  check_system_includes [optional]
      A boolean: when true, "qb gen --check" also checks includes written
      with angle brackets, as "qb check --check-system" does.

  exec_script_whitelist [optional]
      A list of build files allowed to call exec_script() (see
      "qb help exec_script"). When it is set, a call from any other file is
      an error; when it is not set, every file may call it. Scripts slow
      down generation, so a tree can keep their number low this way.

  root [optional]
      The label of the root build file's directory, where loading starts.
      By default it is the source root itself ("//"), whose BUILD.qb is
      the first build file.

  script_executable [optional]
      The interpreter that runs the scripts of exec_script() and action
      targets, "python" by default. The empty string runs the scripts
      directly. --script-executable overrides it.

  secondary_source [optional]
      A directory of a second tree of build files. When a build file is
      missing from the source tree, the same path below secondary_source
      is tried. This lets a tree keep build files for code it cannot
      change, such as imported third-party code, in a directory of its
      own.

  default_args [optional]
      A scope of build arguments overriding the defaults of declare_args()
      blocks. The build directory's own arguments override these in turn
      (see "qb help buildargs").

Example .qb file contents

  buildconfig = "//build/config/BUILDCONFIG.qb"

  check_targets = [ "//app/*", "//base/*" ]

  secondary_source = "//build/secondary/"

  default_args = {
    # Default to release builds for this project.
    is_debug = false
  }
)*";

// The flow is numbered because the early steps feed the later ones: the dot file names the build
// config, whose variables the build files then see. The gap between deps and public_deps is what
// the header checker's thread test counts. There l3 has public_deps on l2, but l2 has plain deps
// on l1, so l3 may include l2.h and not l1.h, while l2 may include l0.h because l1 passes l0 on
// publicly. Of 30 libraries the odd ones from 3 to 29 fail; those 14, with 8 sources each, make
// 112 errors.
const char kExecution_Help[] =
    R"*(Build graph and execution overview

Overall build flow

  1. Look for the ".qb" file (see "qb help dotfile") in the current
     directory and its parents, or take the one that --root and --dotfile
     name, and run it.

  2. Run the build config file that the .qb file names, to set up the
     default toolchain and the variables every build file sees.

  3. Load the root build file (//BUILD.qb, or the one that the .qb file's
     root names) in the default toolchain.

  4. Load the build files of every label that a target to be generated
     depends on, each once per toolchain that needs it, in parallel on
     worker threads. A build file missing from the source tree is looked
     for in the secondary source tree when the .qb file names one.

  5. When a target's dependencies are all resolved, resolve the target
     and write its Ninja rules; a binary target gets a .ninja file of its
     own, which its toolchain's toolchain.ninja includes.

  6. When every target is resolved, write build.ninja, with the rule that
     runs qb again when a build file changes, and its dependency file.

  Errors found along the way stop the run; unresolved dependencies and
  dependency cycles are reported at the end.

Executing target definitions and templates

  A build file is run from top to bottom. A call of a target function
  (see "qb help executable" and the others under "Target declarations" in
  "qb help") runs its block in a scope of its own and turns the variables
  that the block set into a target. Variables the block set and nothing
  read are reported as "Assignment had no effect.".

  A template invocation (see "qb help template") runs the invocation's
  block, then the template's body, which usually declares targets in
  turn.

  Targets are declared by running build files, so a target that no
  loaded file declares does not exist, and a condition around a target
  decides whether it exists in a toolchain.

Which targets are built

  Every target of a build file that is loaded in the default toolchain is
  generated, and so is everything those targets depend on, recursively,
  in whatever toolchain the dependency names. A build file is loaded in
  another toolchain only when something depends on a target in it in that
  toolchain, and then only the targets that something needs are
  generated.

  The Ninja target "all" builds every generated target of the default
  toolchain (see "qb help ninja_rules").

Dependencies

  The three kinds of dependency differ in what they pass on:

  deps: needed to build this target. Linked in when linkable; their
  public_configs apply to this target. Private: this target's dependents
  get nothing of them.

  public_deps: like deps, and besides part of this target's interface:
  its dependents may include their headers and get their public_configs.

  data_deps: needed only when this target runs. Built along with it but
  not linked, and nothing of their configs applies. They count among the
  target's runtime dependencies (see "qb help runtime_deps").
)*";

const char kFilePattern_Help[] =
    R"*(File patterns

  File patterns match file names, for example in
  set_sources_assignment_filter() and filter_include(). A pattern matches
  only when it matches the whole name, from its first to its last
  character.

  Two characters are special:

  - "*" matches any run of characters, including none.

  - "\b" matches a path boundary: the beginning or the end of the name,
    or a slash.

  Every other character matches only itself.

Pattern examples

  "*asdf*"
      Matches every name that contains "asdf" anywhere.

  "asdf"
      Matches only the name "asdf".

  "*.cc"
      Matches every name that ends in ".cc".

  "*\bwin/*"
      Matches every file in a directory named "win", at any depth:
      "win/foo" and "foo/win/bar", but not "iwin/foo".
)*";

// The Call rule puts a closing parenthesis right before a quote, which would end a raw string
// without a delimiter, so some delimiter has to stay. The rule for binary expressions is ambiguous
// by itself; the priority notes and left associativity settle it: 10 - 4 - 3 is (10 - 4) - 3,
// giving 3, and "a + 1 < b && c" groups as ((a + 1) < b) && c. "!" binds tighter, so "!a == b"
// compares !a with b. ArrayAccess and ScopeAccess start from a bare identifier, so a[0][1] and
// a.b.c cannot be derived. Lists may end in a comma, call arguments may not.
const char kGrammar_Help[] =
    R"grammar(Language and grammar for QB build files

Tokens

  A build file is a sequence of tokens in UTF-8 text: identifiers,
  keywords, integer and string literals, punctuation and comments.

White space and comments

  Blanks, tabs, carriage returns and newlines separate tokens and are
  otherwise ignored.

  A comment begins with "#" and ends at the end of the line. A comment on
  a line of its own belongs to the next statement; one after a statement
  on the same line belongs to that statement; "format" keeps both where
  they are.

Identifiers

  An identifier is a letter or "_" followed by letters, digits and "_":

    identifier = letter { letter | digit } .
    letter     = "A" ... "Z" | "a" ... "z" | "_" .
    digit      = "0" ... "9" .

Keywords

  The reserved words are:

    else    false   if      true

Integer literals

  An integer is a sequence of decimal digits, optionally with a leading
  "-". A leading zero is allowed only for the number 0 itself. Integers
  are signed and have 64 bits.

    integer = [ "-" ] digit { digit } .

String literals

  A string is text between double quotes. Inside it, a backslash escapes
  only the characters '"', '$' and '\'; before any other character it is
  kept as it is, so "C:\foo" needs no doubling. A string cannot span
  lines: a newline inside the quotes is an error.

    string           = `"` { char | escape | expansion } `"` .
    escape           = `\` ( "$" | `"` | `\` ) .
    expansion        = "$" ( identifier | BracketExpansion | Hex ) .
    BracketExpansion = "{" ( identifier | ArrayAccess | ScopeAccess ) "}" .
    Hex              = "0x" [0-9A-Fa-f][0-9A-Fa-f] .
    char             = /* any character except "$", `"`, or newline */ .

  "$name" and "${name}" insert the value of a variable; "${name[1]}" and
  "${name.member}" insert an element or member; "$0x41" inserts the byte
  with that value. A string value is inserted without quotes, any other
  value in its build-language form.

Punctuation

  The following character sequences are punctuation:

    +       +=      ==      !=      (       )
    -       -=      <       <=      [       ]
    !       =       >       >=      {       }
            &&      ||      .       ,

Grammar

  The input tokens form a syntax tree following this grammar:

    File = StatementList .

    Statement     = Assignment | Call | Condition .
    LValue        = identifier | ArrayAccess | ScopeAccess .
    Assignment    = LValue AssignOp Expr .
    Call          = identifier "(" [ ExprList ] ")" [ Block ] .
    Condition     = "if" "(" Expr ")" Block
                    [ "else" ( Condition | Block ) ] .
    Block         = "{" StatementList "}" .
    StatementList = { Statement } .

    ArrayAccess = identifier "[" Expr "]" .
    ScopeAccess = identifier "." identifier .
    Expr        = UnaryExpr | Expr BinaryOp Expr .
    UnaryExpr   = PrimaryExpr | UnaryOp UnaryExpr .
    PrimaryExpr = identifier | integer | string | Call
                | ArrayAccess | ScopeAccess | Block
                | "(" Expr ")"
                | "[" [ ExprList [ "," ] ] "]" .
    ExprList    = Expr { "," Expr } .

    AssignOp = "=" | "+=" | "-=" .
    UnaryOp  = "!" .
    BinaryOp = "+" | "-"                  // highest priority
             | "<" | "<=" | ">" | ">="
             | "==" | "!="
             | "&&"
             | "||" .                     // lowest priority

  All binary operators are left-associative.

Types

  The build language is dynamically typed. A value is one of:

  - Boolean: true or false.

  - Integer: a signed 64-bit number, with the arithmetic operators "+"
    and "-" and the comparisons.

  - String: text; "+" concatenates strings. A string and an integer can
    be added, giving a string with the number's digits.

  - List: an ordered list of values (see below).

  - Scope: a set of named values (see below).

  Comparing values of different types with "==" gives false, never an
  error. A condition must be a boolean.

Lists

  Lists are written in brackets and may end with a comma:

    a = [ "first", "second", 3 ]

  Elements are read with a subscript, counting from 0:

    b = a[1]  # b = "second"

  "+" appends the elements of another list, and "-" removes every
  occurrence of each element of another list; removing something that is
  not there is an error. To append one value, put it in a list:
  "a += [ b ]". Assigning a nonempty list to a variable
  that holds a nonempty list is an error too, since it usually means "+="
  was meant: clear it first with "a = []".

Scopes

  A block written as an expression is a scope: its assignments become the
  scope's members.

    empty_scope = {}
    myvalues = {
      foo = 21
      bar = "something"
    }

  Members are read with a dot, myvalues.foo, and can be assigned the same
  way. Scopes are copied on assignment: changing a copy leaves the
  original alone.

Limits

  Brackets, parentheses, blocks, calls and conditions may nest up to 200
  levels deep ("Nesting too deep."). A chain read from left to right,
  such as "a + b + c" or one "else if" after another, is no deeper
  nesting, but every link makes the syntax tree one level taller, and the
  tree may be at most 500 levels tall ("Chain too long.").

  Lists and scopes may hold one another up to 500 levels deep, and an
  import chain, files importing files, may be up to 500 files long.
)grammar";

// Both directions stand under each name because one name can act differently in each. "list lines"
// reads "a\n\nb\n" as three elements, a, an empty string and b: the final newline starts no
// element, the inner empty line is one. It does not restore types: a written list holding the
// integer 1 comes back with the string "1". Trimming happens before the conversion, so "\na\n\n"
// gives one element with "trim list lines" and three with "list lines". The text 42 becomes a
// string under "string" and an integer under "value". A JSON key such as "foo-bar" is no
// identifier, so it cannot name a scope member.
const char kIoConversion_Help[] =
    R"*(Input and output conversion

  Input conversion turns text from outside the build files into a value:
  the output of a script that exec_script() runs, or a file read_file()
  reads. Output conversion turns a value into text: what write_file() and
  generated_file targets write. Both take the name of a conversion, a
  string, which is one of these:

  "" (the default)
      input: the text is thrown away and the result is none.
      output: a list is written one element per line; any other value in
      its build-language form, strings without quotes.

  "list lines"
      input: the text is split at newlines into a list of strings, each
      with the blanks around it trimmed. A final newline does not start an
      empty line; empty lines elsewhere become empty strings.
      output: a list, written one element per line; any other value is an
      error.

  "scope"
      input: the text is run as a build file without function calls, and
      its variables become the members of a scope.
      output: a scope, written as one assignment per line; any other value
      is an error.

  "string"
      input: the text as one string, unchanged.
      output: a string is written as it is; any other value in its
      build-language form, in quotes.

  "value"
      input: the text is read as one build-language literal: a string, an
      integer, a boolean or a list of literals. Anything else, such as an
      identifier or a call, is an error.
      output: the value in its build-language form, strings in quotes.

  "json"
      input: the text is read as JSON: objects become scopes (whose keys
      must be valid identifiers), arrays lists, strings strings, numbers
      integers and true and false booleans.
      output: a list becomes a JSON array, a scope a JSON object and a
      string a JSON string; any other value is written as its text in
      quotes.

  "trim ..." (input only)
      The text is first trimmed of white space at both ends, then
      converted by the name after "trim ", for example "trim string".
)*";

const char kLabelPattern_Help[] =
    R"*(Label patterns

  A label pattern matches a set of labels (see "qb help labels"). Patterns
  are used in visibility, assert_no_deps and check_targets, and by the
  commands that list targets. A pattern may be written in one of these
  forms:

  - Explicit (no wildcard):
      "//foo/bar:baz"
      ":baz"

  - Wildcard target names: every target of one directory.
      "//foo/bar:*"
      ":*"  (the current directory)

  - Wildcard directory: every target of a directory and of all the
    directories below it. "*" may only come at the very end, after a
    slash or in place of the whole path.
      "//foo/bar/*"
      "./*"  (the current directory and below)
      "*"    (every target)

  Any of them may end with an explicit toolchain in parentheses, which
  limits the matches to that toolchain; the toolchain itself cannot hold a
  wildcard:

      "//foo:bar(//build/toolchain:host)"
      ":*(//build/toolchain:arm)"

  Without a toolchain, a pattern matches labels of every toolchain.
)*";

// Relative labels are resolved against the directory of the file that holds them. In
// base/test/BUILD.qb, ":foo" is //base/test:foo, "tools:bar" is //base/test/tools:bar and "../x:y"
// is //base/x:y. The implicit name comes from the last directory alone; the header checker's
// thread test depends on it when its group lists "//l0" for the source set l0 of l0/BUILD.qb. An
// omitted toolchain means the one the file is running in, so a file loaded in two toolchains names
// two different items with the same text. A drive-letter label keeps its leading slash, as without
// it the label would count as relative.
const char kLabels_Help[] =
    R"*(About labels

  Everything the build graph holds (targets, configs, toolchains and
  pools) is identified by a label, a string naming the item's directory,
  its name and the toolchain it belongs to. A typical label looks like:

    "//base/test:test_support"

  which consists of a source-root-absolute path, a colon, and a name. It
  names the item "test_support" declared in the file base/test/BUILD.qb.

  A label may also be system-absolute, for build files outside the source
  tree:

    "/usr/local/src/sometree:somename"

  On Windows drive letters are written after the slash:

    "/C:/Users/someone/tree:somename"

Toolchains

  A label may name the toolchain of the item in parentheses after the
  name:

    "//base:base(//build/toolchain:host)"

  Without it, a label names an item in the toolchain of the file it is
  written in. The toolchain label may not itself have a toolchain.

Relative labels

  A label that does not begin with a slash is relative to the directory
  of the file it is written in. A label beginning with a colon names an
  item in that same file's directory:

    ":foo"      The item "foo" of the current directory.
    "tools:bar" The item "bar" of the subdirectory "tools".
    "../x:y"    The item "y" of the sibling directory "x".

Implicit names

  A label without a name names the item named like its last directory:

    "//net"        is "//net:net"
    "//tools/lint" is "//tools/lint:lint"
)*";

const char kMetadataCollection_Help[] =
    R"*(Metadata Collection

  Metadata is information that targets attach to themselves for other
  parts of the build to collect: the files a program needs at run time,
  the licenses of the code it links, the resources of a package. It is
  declared in the "metadata" scope of a target (see "qb help metadata"),
  each member a list of values:

    group("images") {
      metadata = {
        package_files = [ "images/logo.png" ]
      }
    }

  A generated_file target (see "qb help generated_file") collects it: it
  walks its dependencies and writes what it found under the keys it asks
  for to its output file.

Collection and aggregation

  The walk starts at the public_deps, deps and data_deps of the
  generated_file target (its own metadata is not collected) and goes
  through the graph, visiting every target once. The lists a target holds
  under the data_keys go into the result after everything collected from
  the dependencies the walk goes on to from it, which are visited in the
  order public_deps, deps, data_deps. The values keep their order within
  each list.

  The walk keys steer the walk. When a target's metadata holds one of the
  walk_keys, the labels in that list are the dependencies the walk goes on
  to from that target (each must be one of its dependencies); a walk key
  with an empty list stops the walk there.
  A target that has none of the walk keys lets the walk into all of its
  deps and data_deps. The default walk key, the empty string, means just
  that.

  When "rebase" names a directory, every collected value is taken as a
  path relative to the directory of the target that declared it and is
  written relative to the rebase directory instead (see
  "qb help rebase").

  "qb meta" runs a collection from the command line, which helps to find
  out what a generated_file will get (see "qb help meta").

Common uses

  - The files an installer or package must contain.
  - The license files of all the code a program links.
  - The runtime data files of a set of tests.

Example

  generated_file("package_list") {
    outputs = [ "$root_build_dir/package_files.txt" ]
    data_keys = [ "package_files" ]
    rebase = root_build_dir
    deps = [ ":images" ]
  }
)*";

// The numbers are the priority itself, so reordering the list changes its meaning. Suppose
// //a:tool is an executable, //b:tool a static library, and no other target has that name: rule 4
// gives "tool" to the executable, rule 5 gives the library nothing as the name is not unique among
// all targets, and the library is built as "b:tool" by rule 6. A root target //:tool would take
// "tool" from both by rule 2. Output paths come before any phony name because Ninja does not
// accept two rules that produce the same path.
const char kNinjaRules_Help[] =
    R"*(Ninja build rules

The "all" and "default" rules

  build.ninja has a rule named "all" that builds every target of the
  default toolchain that qb generated.

  Ninja builds the "default" targets when it is run without a target. When
  the root build file declares a target named "default", that target is
  the default; otherwise "all" is.

Phony rules

  Besides the names of their output files, targets of the default toolchain
  can be built by names of their own: build.ninja has a phony rule for
  each name that identifies one target. When two targets could claim a
  name, the one of higher priority gets it and the other goes without;
  a name is never given when it is also the path of an output file. In
  order of priority:

  1. Output files: the path of every output of a target, relative to the
     build directory, always names the file itself.

  2. Targets in the root directory: "//:foo" is "foo".

  3. Targets named like their top-level directory: "//foo:foo" is "foo".

  4. Executables whose name is unique among executables: "//foo/bar:baz"
     is "baz" when no other executable is named "baz".

  5. Targets whose name is unique among all targets: "//foo/bar:baz" is
     "baz" when no other target is named "baz".

  6. The full label without the leading slashes: "foo/bar:baz".

  7. The directory alone, for a target named like its directory:
     "//foo/bar:bar" is "foo/bar".

  Targets of other toolchains can be built by their output files only.
  To build a target by a name Ninja does not know, use its output file,
  which "qb outputs" prints (see "qb help outputs").
)*";

// The marker works by its mere presence in the line, so it need not be in a comment, and it covers
// that one line: a second include below it needs a marker of its own. In the header checker's
// thread test, l3/s0.cc includes l2.h, which is allowed, and then l1.h, which is an error; a
// marker on the second line would silence that error and leave the first line checked. The "#if"
// and "#include" lines of the example are inside a raw string, which the preprocessor takes as a
// single token, so they are text here and not directives.
const char kNoQbCheck_Help[] =
    R"*(noqbcheck: Skip an include line from checking.

  The header checker reads every include line of the files it checks and
  reports those whose file the target may not include (see
  "qb help check"). An include line that contains "noqbcheck" anywhere,
  usually in a comment at its end, is skipped.

  This is for includes that the dependency graph cannot express, mostly
  conditional ones: the checker does not run the preprocessor, so it sees
  includes inside "#if" blocks even when they are compiled only for other
  systems, where the dependency on the target providing them exists.

  Use it sparingly: a skipped line is not checked on any system.

  More about what the checker looks at: "qb help check". To turn the
  checker off for a whole target: "qb help check_includes".

Example

  #if defined(USE_WAYLAND)
  #include "ui/wayland/window.h"  // noqbcheck
  #endif
)*";

// What a target contributes depends on the kind of edge that reaches it as well as on its type. An
// action in an executable's deps gives its data but not its outputs; listed in data_deps instead,
// it gives its outputs too. In the same way, an executable in deps is a build-time tool and adds
// nothing, while one in data_deps is started at run time and brings its own runtime dependencies.
// Without runtime_outputs a linker tool's first output stands for the target: with a stripped
// binary first and an unstripped one second, just the stripped one is listed, so the order of
// outputs matters.
const char kRuntimeDeps_Help[] =
    R"*(Runtime dependencies

  Runtime dependencies are the files a target needs when it runs: its own
  output, the shared libraries it loads, data files, and programs it
  starts. qb computes them for every target and writes them on request
  (see "qb help write_runtime_deps" and "qb help --runtime-deps-list-file"),
  so that tests can be copied to another machine or packaged.

  The list of a target holds, in this order, what each of the targets
  below contributes, each file once:

Executables

  An executable contributes its runtime outputs (normally the executable
  itself; see "runtime_outputs" in "qb help tool"), its data files, and
  the runtime dependencies of its data_deps. It does not take anything of
  the executables it depends on through deps: those run during the build,
  not with it. Its deps and public_deps are searched for shared libraries
  and data.

Actions and copies

  An action, action_foreach or copy target contributes its data and,
  through its deps and data_deps, theirs. Its outputs are runtime
  dependencies only when it is reached through data_deps, since outputs
  of a build step are usually consumed by the build. Shared libraries and
  executables in the deps of an action are build tools, and are not
  included.

Static libraries and source sets

  These are linked into something else, so they contribute no file of
  their own, but their data, their data_deps and whatever their own deps
  contribute pass through.

Shared libraries and loadable modules

  These contribute their runtime outputs (the library itself, and other
  files the tool declares as runtime outputs), their data and what their
  dependencies contribute.

Bundles

  A create_bundle target contributes its data and the runtime
  dependencies of its data_deps, then its bundle directory as a whole,
  and nothing of its other dependencies: those are inside the bundle.

Multiple outputs

  A linker tool may declare several outputs, such as a stripped and an
  unstripped binary, or a library and its import library. Its
  runtime_outputs list names those that belong among the runtime
  dependencies; without it, the first output is the one.
)*";

// The number of outputs is sources times patterns: 2 sources and 2 patterns give the 4 files of
// the last example. For //mydir/input1.idl, {{source_gen_dir}} is gen/mydir and
// {{source_name_part}} is input1, so the first pattern gives gen/mydir/input1.h, shown below
// //out/Debug in source-absolute form. The "../../" in the table comes from a build directory two
// levels deep; from //out it would be "../". A varying placeholder alone does not ensure unique
// outputs: x.idl and x.txt in one directory have the same name part and collide. Target-level
// placeholders such as {{target_gen_dir}} never tell sources apart.
const char kSourceExpansion_Help[] =
    R"*(How Source Expansion Works

  Source expansion is used by action_foreach and copy targets to map each
  source file to its output files and, for action_foreach, to the
  arguments of the script. Placeholders in double braces in "outputs" and
  "args" (and "depfile" and "response_file_contents") are filled in once
  for every file in "sources"; action_foreach runs the script once per
  source with the arguments so expanded.

  The outputs of a target must be unique: every output pattern should
  contain a placeholder that differs between sources, such as
  {{source_name_part}}. Outputs must lie in the build directory, so each
  pattern begins with a directory variable or placeholder.

Placeholders

  All paths are relative to the build directory when they are passed to a
  script, and source-absolute ("//...") in the outputs list that
  get_target_outputs() returns.

  {{source}}
      The name of the source file, relative to the build directory.
        "//foo/bar/baz.txt" => "../../foo/bar/baz.txt"

  {{source_file_part}}
      The file part of the source, with its extension.
        "//foo/bar/baz.txt" => "baz.txt"

  {{source_name_part}}
      The file part of the source, without its extension.
        "//foo/bar/baz.txt" => "baz"

  {{source_dir}}
      The directory of the source, relative to the build directory,
      without a trailing slash.
        "//foo/bar/baz.txt" => "../../foo/bar"

  {{source_root_relative_dir}}
      The directory of the source, relative to the source root, without a
      trailing slash.
        "//foo/bar/baz.txt" => "foo/bar"

  {{source_gen_dir}}
      The generated-file directory matching the source's directory, as
      target_gen_dir would be for a build file there.
        "//foo/bar/baz.txt" => "gen/foo/bar"

  {{source_out_dir}}
      The object directory matching the source's directory, as
      target_out_dir would be for a build file there.
        "//foo/bar/baz.txt" => "obj/foo/bar"

  {{source_target_relative}}
      The path of the source relative to the directory of the target that
      lists it.
        "//foo/bar/baz.txt" => "baz.txt" in a target of //foo/bar

  {{response_file_name}}
      In args only: the name of the response file that holds the expanded
      response_file_contents (see "qb help response_file_contents").

  The target-level placeholders {{label}}, {{label_name}},
  {{root_gen_dir}}, {{root_out_dir}}, {{target_gen_dir}} and
  {{target_out_dir}} may be used too; they are the same for every source.

Examples

  Non-varying outputs:
    action("hardcoded_outputs") {
      sources = [ "input1.idl", "input2.idl" ]
      outputs = [ "$target_out_dir/output1.dat",
                  "$target_out_dir/output2.dat" ]
    }
  The outputs are the same for every source, which is an action's form;
  an action_foreach with these outputs is an error.

  Varying outputs:
    action_foreach("varying_outputs") {
      sources = [ "input1.idl", "input2.idl" ]
      outputs = [ "{{source_gen_dir}}/{{source_name_part}}.h",
                  "{{source_gen_dir}}/{{source_name_part}}.cc" ]
    }
  Performing source expansion gives, in the default toolchain of build
  directory //out/Debug and a build file in //mydir:
    //out/Debug/gen/mydir/input1.h
    //out/Debug/gen/mydir/input1.cc
    //out/Debug/gen/mydir/input2.h
    //out/Debug/gen/mydir/input2.cc
)*";
