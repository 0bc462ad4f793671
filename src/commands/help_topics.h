#ifndef COMMANDS_HELP_TOPICS_H_
#define COMMANDS_HELP_TOPICS_H_

// The texts of the general help topics, each in the layout that
// PrintHelpText renders. The help command decides which key prints which.

// How build arguments are declared, set and read ("buildargs").
extern const char kBuildArgs_Help[];
// The dot file at the top of the source tree ("dotfile").
extern const char kDotfile_Help[];
// How a run loads files and builds the graph ("execution").
extern const char kExecution_Help[];
// Wildcard file patterns ("file_pattern").
extern const char kFilePattern_Help[];
// The build language's tokens and grammar ("grammar").
extern const char kGrammar_Help[];
// Input and output conversions of values ("io_conversion").
extern const char kIoConversion_Help[];
// Label patterns ("label_pattern").
extern const char kLabelPattern_Help[];
// Labels ("labels").
extern const char kLabels_Help[];
// Metadata and its collection ("metadata_collection").
extern const char kMetadataCollection_Help[];
// The phony names of build.ninja ("ninja_rules").
extern const char kNinjaRules_Help[];
// The comment that excludes an include line from checking ("noqbcheck").
extern const char kNoQbCheck_Help[];
// How runtime dependencies are computed ("runtime_deps").
extern const char kRuntimeDeps_Help[];
// Source expansion placeholders ("source_expansion").
extern const char kSourceExpansion_Help[];

#endif  // COMMANDS_HELP_TOPICS_H_
