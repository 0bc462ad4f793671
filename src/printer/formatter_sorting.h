#ifndef PRINTER_FORMATTER_SORTING_H_
#define PRINTER_FORMATTER_SORTING_H_

#include <memory>
#include <vector>

class BinaryNode;
class ParseNode;

// The canonical orders the printer puts into a parse tree while it prints it.
// Both sorts change the tree in place and renumber the lines of the moved
// nodes, so blank-line decisions see each sorted sequence as one block. They
// may run again on the same nodes and then change nothing.

// Sorts the list assigned by `binop` when its variable asks for it: names
// ending in "sources" and "public" by text, names ending in "deps" as labels.
// A "# NOSORT" comment line as the first or last comment above the
// assignment turns sorting off.
void SortAssignedList(const BinaryNode* binop);

// Sorts each run of consecutive import calls (no blank line or other
// statement between them), source-absolute paths first.
void SortImportRuns(const std::vector<std::unique_ptr<ParseNode>>& statements);

// Whether import statement a sorts before import statement b.
bool ImportRunOrder(const ParseNode* a, const ParseNode* b);

#endif  // PRINTER_FORMATTER_SORTING_H_
