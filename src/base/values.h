#ifndef BASE_VALUES_H_
#define BASE_VALUES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The kind of a GenericValue; the numbers are fixed.
enum class GenericValueType : int32_t {
  kNone = 0,
  kBoolean = 1,
  kInteger = 2,
  kString = 3,
  kBinary = 4,
  kDictionary = 5,
  kList = 6,
};

// A self-describing value tree (the in-memory form of JSON documents). A
// value owns its whole subtree; copies are deep. Not thread-safe.
class GenericValue {
 public:
  // One dictionary entry: the key and the separately allocated value, so
  // pointers to values survive growth of the dictionary.
  using DictEntry = std::pair<std::string, std::unique_ptr<GenericValue>>;

  // Dictionary entries kept sorted bytewise by key, keys unique, every value
  // non-null. Entries are read through const iterators so keys cannot be
  // changed behind the order; the values they point to stay mutable.
  class DictStorage {
   public:
    using const_iterator = std::vector<DictEntry>::const_iterator;

    DictStorage() = default;
    DictStorage(const DictStorage& other);  // Deep copy, order kept.
    DictStorage(DictStorage&& other) noexcept = default;
    DictStorage& operator=(const DictStorage& other);
    DictStorage& operator=(DictStorage&& other) noexcept = default;
    ~DictStorage();

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    // The entries whose key equals `key`: empty, or exactly one.
    std::pair<const_iterator, const_iterator> EqualRange(
        std::string_view key) const;

    // Inserts (a copy of key, value) at its sorted place when the key is
    // absent, taking the value over. When the key is present nothing is
    // inserted, `value` stays with the caller, and the existing entry is
    // returned with false.
    std::pair<const_iterator, bool> Emplace(
        std::string_view key, std::unique_ptr<GenericValue>&& value);

    // Removes the entry, destroying its value; later entries move down.
    const_iterator Erase(const_iterator position);

   private:
    friend class GenericValue;

    // The first entry whose key is not less than `key`.
    std::vector<DictEntry>::iterator LowerBound(std::string_view key);
    // The entry whose key equals `key`, or the end.
    std::vector<DictEntry>::iterator Find(std::string_view key);

    std::vector<DictEntry> entries_;
  };

  // List elements held by value, in insertion order.
  using ListStorage = std::vector<GenericValue>;

  // Bytes of a binary value.
  using BinaryStorage = std::vector<uint8_t>;

  // A none value.
  GenericValue();
  // A value of the given type with an empty payload (false, 0, "", no
  // bytes, no entries, no elements).
  explicit GenericValue(GenericValueType type);
  explicit GenericValue(bool value);
  explicit GenericValue(int32_t value);
  explicit GenericValue(std::string_view value);
  explicit GenericValue(std::string&& value);
  // Without this a string literal would choose the bool constructor.
  explicit GenericValue(const char* value);

  GenericValue(const GenericValue& other);
  // Moving leaves `other` with its type and an empty payload.
  GenericValue(GenericValue&& other) noexcept;
  GenericValue& operator=(const GenericValue& other);
  GenericValue& operator=(GenericValue&& other) noexcept;
  ~GenericValue();

  GenericValueType type() const {
    return static_cast<GenericValueType>(payload_.index());
  }
  bool is_dict() const { return type() == GenericValueType::kDictionary; }
  bool is_list() const { return type() == GenericValueType::kList; }

  // Payload accessors; each aborts when the value has another type.
  bool GetBool() const;
  int32_t GetInt() const;
  const std::string& GetString() const;
  std::string& GetString();
  const BinaryStorage& GetBinary() const;
  BinaryStorage& GetBinary();
  const DictStorage& GetDict() const;
  DictStorage& GetDict();
  const ListStorage& GetList() const;
  ListStorage& GetList();

  // Inserts or replaces the entry for `key` of this dictionary (aborts when
  // this is not one); a replaced entry keeps its place. Returns the value
  // now stored under the key.
  GenericValue* SetDictEntry(std::string_view key, GenericValue value);

  // Follows the '.'-separated keys of `path` through nested dictionaries,
  // starting at this dictionary. A key containing '.' cannot be reached.
  bool FindByPath(std::string_view path, GenericValue** out);
  bool FindByPath(std::string_view path, const GenericValue** out) const;

  // Removes the entry found through `path`; its value goes to `*out` when
  // `out` is given, else it is destroyed. False (nothing changed) when the
  // path leads nowhere.
  bool RemoveByPath(std::string_view path, std::unique_ptr<GenericValue>* out);

  // Deep merge: dictionaries under the same key merge recursively; any other
  // value of `dictionary` replaces this one's by a copy. Aborts when
  // `dictionary` is not a dictionary.
  void MergeDict(const GenericValue* dictionary);

  // Appends a string value to this list.
  void AppendStringItem(std::string_view text);

 private:
  // Alternatives in GenericValueType order, so the index is the type.
  using Payload = std::variant<std::monostate, bool, int32_t, std::string,
                               BinaryStorage, DictStorage, ListStorage>;

  // Empties a string, binary, dictionary or list payload in place.
  void ClearPayload();

  Payload payload_;
};

#endif  // BASE_VALUES_H_
