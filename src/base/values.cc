/*
 * Implements a tree of typed values held in a variant, with dictionaries stored as sorted vectors
 * of key and owned value. Dictionary lookups and insertions go through one binary search, so each
 * change has to keep the entries in order. The path methods walk nested dictionaries on top of
 * those lookups, and merging recurses through them. Copying duplicates a whole subtree, while
 * moving hands it over and empties the source. Reading a payload as the wrong type fails a CHECK.
 */
#include "base/values.h"

#include <algorithm>

#include "base/logging.h"

// Entries hold a unique_ptr, so each value is cloned through GenericValue's copy constructor,
// which comes back here for nested dictionaries. Appending in the source's order keeps the result
// sorted without any search.
GenericValue::DictStorage::DictStorage(const DictStorage& other) {
  entries_.reserve(other.entries_.size());
  for (const DictEntry& entry : other.entries_) {
    entries_.emplace_back(entry.first,
                          std::make_unique<GenericValue>(*entry.second));
  }
}

GenericValue::DictStorage& GenericValue::DictStorage::operator=(
    const DictStorage& other) {
  if (this != &other) {
    // The copy is complete before the old entries die, so `other` may belong to a value stored
    // somewhere below these entries.
    DictStorage copy(other);
    entries_ = std::move(copy.entries_);
  }
  return *this;
}

GenericValue::DictStorage::~DictStorage() = default;

namespace {

// The first entry whose key is not less than `key`. std::string_view compares
// as unsigned bytes, the shorter key first on a common prefix: exactly the
// dictionary order.
template <typename Entries>
auto LowerBoundIn(Entries& entries, std::string_view key) {
  // `Entries` is deduced as const or non-const, so one body yields both kinds of iterator.
  // Comparing views avoids building a std::string for the key.
  return std::lower_bound(
      entries.begin(), entries.end(), key,
      [](const GenericValue::DictEntry& entry, std::string_view k) {
        return std::string_view(entry.first) < k;
      });
}

}  // namespace

std::vector<GenericValue::DictEntry>::iterator
GenericValue::DictStorage::LowerBound(std::string_view key) {
  return LowerBoundIn(entries_, key);
}

std::vector<GenericValue::DictEntry>::iterator GenericValue::DictStorage::Find(
    std::string_view key) {
  auto it = LowerBound(key);
  // The lower bound may be the end or a larger key: among "a" and "c", searching "b" stops at "c".
  // Both must be ruled out before it counts as a match.
  if (it != entries_.end() && it->first == key) return it;
  return entries_.end();
}

std::pair<GenericValue::DictStorage::const_iterator,
          GenericValue::DictStorage::const_iterator>
GenericValue::DictStorage::EqualRange(std::string_view key) const {
  auto it = LowerBoundIn(entries_, key);
  if (it != entries_.end() && it->first == key) return {it, it + 1};
  // An absent key gives an empty range at its insertion point, not necessarily at end(), so
  // callers compare first with second.
  return {it, it};
}

std::pair<GenericValue::DictStorage::const_iterator, bool>
GenericValue::DictStorage::Emplace(std::string_view key,
                                   std::unique_ptr<GenericValue>&& value) {
  auto it = LowerBound(key);
  if (it != entries_.end() && it->first == key) return {it, false};
  // `value` is moved from only here, after the early return for a present key. Inserting shifts
  // later entries and invalidates iterators, but not pointers to the values. The pointer must not
  // be null, since copying a dictionary dereferences it.
  it = entries_.emplace(it, std::string(key), std::move(value));
  return {it, true};
}

GenericValue::DictStorage::const_iterator GenericValue::DictStorage::Erase(
    const_iterator position) {
  return entries_.erase(position);
}

GenericValue::GenericValue() = default;

GenericValue::GenericValue(GenericValueType type) {
  switch (type) {
    case GenericValueType::kNone:
      // A default-constructed payload already holds std::monostate, which is the none value.
      break;
    case GenericValueType::kBoolean:
      payload_.emplace<bool>(false);
      break;
    case GenericValueType::kInteger:
      payload_.emplace<int32_t>(0);
      break;
    case GenericValueType::kString:
      payload_.emplace<std::string>();
      break;
    case GenericValueType::kBinary:
      payload_.emplace<BinaryStorage>();
      break;
    case GenericValueType::kDictionary:
      payload_.emplace<DictStorage>();
      break;
    case GenericValueType::kList:
      payload_.emplace<ListStorage>();
      break;
    default:
      NOTREACHED() << "Unknown GenericValueType " << static_cast<int32_t>(type);
  }
}

GenericValue::GenericValue(bool value) : payload_(value) {}

GenericValue::GenericValue(int32_t value) : payload_(value) {}

GenericValue::GenericValue(std::string_view value)
    : payload_(std::in_place_type<std::string>, value) {}

GenericValue::GenericValue(std::string&& value)
    : payload_(std::in_place_type<std::string>, std::move(value)) {}

GenericValue::GenericValue(const char* value)
    : payload_(std::in_place_type<std::string>, value) {}

GenericValue::GenericValue(const GenericValue& other) = default;

// A moved-from variant keeps its alternative, but the standard does not promise that a moved-from
// string is empty, hence the explicit clearing. Being noexcept lets a growing list move its
// elements instead of deep-copying them.
GenericValue::GenericValue(GenericValue&& other) noexcept
    : payload_(std::move(other.payload_)) {
  other.ClearPayload();
}

GenericValue& GenericValue::operator=(const GenericValue& other) {
  if (this != &other) {
    // Copy first: `other` may live inside this value's own subtree.
    Payload copy(other.payload_);
    payload_ = std::move(copy);
  }
  return *this;
}

GenericValue& GenericValue::operator=(GenericValue&& other) noexcept {
  if (this != &other) {
    // Take the payload out before replacing ours: `other` may live inside
    // this value's own subtree and die with it.
    Payload taken(std::move(other.payload_));
    // This must come before payload_ is replaced, because that step can destroy `other`.
    other.ClearPayload();
    payload_ = std::move(taken);
  }
  return *this;
}

GenericValue::~GenericValue() = default;

// Works on the alternative in place, so the variant index, and with it type(), stays the same. A
// boolean or integer keeps its value.
void GenericValue::ClearPayload() {
  if (auto* s = std::get_if<std::string>(&payload_)) {
    s->clear();
  } else if (auto* b = std::get_if<BinaryStorage>(&payload_)) {
    b->clear();
  } else if (auto* d = std::get_if<DictStorage>(&payload_)) {
    d->clear();
  } else if (auto* l = std::get_if<ListStorage>(&payload_)) {
    l->clear();
  }
}

bool GenericValue::GetBool() const {
  const bool* value = std::get_if<bool>(&payload_);
  CHECK(value) << "Not a boolean.";
  return *value;
}

int32_t GenericValue::GetInt() const {
  const int32_t* value = std::get_if<int32_t>(&payload_);
  CHECK(value) << "Not an integer.";
  return *value;
}

const std::string& GenericValue::GetString() const {
  const std::string* value = std::get_if<std::string>(&payload_);
  CHECK(value) << "Not a string.";
  return *value;
}

std::string& GenericValue::GetString() {
  std::string* value = std::get_if<std::string>(&payload_);
  CHECK(value) << "Not a string.";
  return *value;
}

const GenericValue::BinaryStorage& GenericValue::GetBinary() const {
  const BinaryStorage* value = std::get_if<BinaryStorage>(&payload_);
  CHECK(value) << "Not a binary value.";
  return *value;
}

GenericValue::BinaryStorage& GenericValue::GetBinary() {
  BinaryStorage* value = std::get_if<BinaryStorage>(&payload_);
  CHECK(value) << "Not a binary value.";
  return *value;
}

const GenericValue::DictStorage& GenericValue::GetDict() const {
  const DictStorage* value = std::get_if<DictStorage>(&payload_);
  CHECK(value) << "Not a dictionary.";
  return *value;
}

GenericValue::DictStorage& GenericValue::GetDict() {
  DictStorage* value = std::get_if<DictStorage>(&payload_);
  CHECK(value) << "Not a dictionary.";
  return *value;
}

const GenericValue::ListStorage& GenericValue::GetList() const {
  const ListStorage* value = std::get_if<ListStorage>(&payload_);
  CHECK(value) << "Not a list.";
  return *value;
}

GenericValue::ListStorage& GenericValue::GetList() {
  ListStorage* value = std::get_if<ListStorage>(&payload_);
  CHECK(value) << "Not a list.";
  return *value;
}

GenericValue* GenericValue::SetDictEntry(std::string_view key,
                                         GenericValue value) {
  CHECK(is_dict());
  // `value` is a parameter of its own, independent of this tree, so replacing an entry below
  // cannot destroy it.
  auto owned = std::make_unique<GenericValue>(std::move(value));
  DictStorage& dict = std::get<DictStorage>(payload_);
  auto it = dict.LowerBound(key);
  if (it != dict.entries_.end() && it->first == key) {
    // This destroys the old value, so earlier pointers to it dangle; pointers to the values of
    // other keys stay valid.
    it->second = std::move(owned);
  } else {
    it = dict.entries_.emplace(it, std::string(key), std::move(owned));
  }
  return it->second.get();
}

bool GenericValue::FindByPath(std::string_view path,
                              const GenericValue** out) const {
  // For "a.b" the loop looks up "a", requires a dictionary there and cuts the path to "b", which
  // the final lookup resolves. The is_dict() test keeps GetDict() from aborting on a later round;
  // only a non-dictionary starting value aborts. Empty parts are ordinary keys, so "a." means the
  // key "" inside "a". `*out` is written only on success.
  const GenericValue* current = this;
  for (size_t dot = path.find('.'); dot != std::string_view::npos;
       dot = path.find('.')) {
    auto range = current->GetDict().EqualRange(path.substr(0, dot));
    if (range.first == range.second) return false;
    current = range.first->second.get();
    if (!current->is_dict()) return false;
    path.remove_prefix(dot + 1);
  }
  auto range = current->GetDict().EqualRange(path);
  if (range.first == range.second) return false;
  *out = range.first->second.get();
  return true;
}

bool GenericValue::FindByPath(std::string_view path, GenericValue** out) {
  const GenericValue* found;
  // `found` is set only when the lookup succeeds. Casting its constness away is sound because this
  // object is non-const and owns the value.
  if (!static_cast<const GenericValue*>(this)->FindByPath(path, &found))
    return false;
  *out = const_cast<GenericValue*>(found);
  return true;
}

bool GenericValue::RemoveByPath(std::string_view path,
                                std::unique_ptr<GenericValue>* out) {
  GenericValue* dict_value = this;
  std::string_view key = path;
  // Splits at the last dot: "a.b.c" removes key "c" from the dictionary at "a.b". Without a dot
  // the entry is looked up in this value itself.
  size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    if (!FindByPath(path.substr(0, dot), &dict_value) || !dict_value->is_dict())
      return false;
    key = path.substr(dot + 1);
  }
  DictStorage& dict = dict_value->GetDict();
  auto it = dict.Find(key);
  if (it == dict.entries_.end()) return false;
  // Ownership leaves the entry before the erase, which then destroys only the key and a null
  // pointer.
  if (out) *out = std::move(it->second);
  dict.entries_.erase(it);
  return true;
}

void GenericValue::MergeDict(const GenericValue* dictionary) {
  CHECK(dictionary->is_dict());
  DictStorage& dict = GetDict();
  for (const DictEntry& entry : dictionary->GetDict()) {
    const GenericValue& merge_value = *entry.second;
    // Only a dictionary meeting a dictionary recurses: {x:{z:2}} merged with {x:{y:1}} gives
    // {x:{y:1,z:2}}. In every other pairing, or when the key is new, SetDictEntry stores a deep
    // copy, so the trees share nothing.
    if (merge_value.is_dict()) {
      auto range = dict.EqualRange(entry.first);
      if (range.first != range.second && range.first->second->is_dict()) {
        range.first->second->MergeDict(&merge_value);
        continue;
      }
    }
    SetDictEntry(entry.first, merge_value);
  }
}

void GenericValue::AppendStringItem(std::string_view text) {
  // Constructs the string value in place. Growth may relocate the elements, so pointers to list
  // elements, unlike those to dictionary values, can become invalid.
  GetList().emplace_back(text);
}
