#ifndef IDE_ECLIPSE_CDT_WRITER_H_
#define IDE_ECLIPSE_CDT_WRITER_H_

class Builder;
class BuildSettings;
class Err;
class Loader;

// Writes eclipse-cdt-settings.xml into the build directory: the include
// directories and macros of every generated target of the default
// toolchain, merged into one set each and repeated for each language, in
// the form the Eclipse CDT settings importer reads.
class EclipseCdtWriter {
 public:
  // Writes the file on every run. False with `err` set when it cannot be
  // written; the previous file then stays.
  static bool Run(const BuildSettings* build_settings, const Builder& builder,
                  const Loader& loader, Err* err);
};

#endif  // IDE_ECLIPSE_CDT_WRITER_H_
