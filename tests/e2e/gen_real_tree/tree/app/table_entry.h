#ifndef APP_TABLE_ENTRY_H_
#define APP_TABLE_ENTRY_H_

// One line of a compiled table.
struct TableEntry {
  const char* key;
  const char* value;
};

// A compiled table with its name.
struct TableRef {
  const char* name;
  const TableEntry* entries;
  int size;
};

#endif  // APP_TABLE_ENTRY_H_
