/*
 * Keeps the values, templates, target defaults and other settings visible at one point of a build
 * script. Lookups of names walk outwards through the containing scopes and the nearest holder
 * wins, while assignments store into the scope they are called on. A containing scope is linked
 * either as mutable, where a lookup may mark values used, or as const, where it may not. MergeInto
 * copies one scope's contents into another and reports collisions unless clobbering is asked for;
 * CopyAsClosure uses it to flatten the mutable part of a chain.
 */
#include "lang/scope.h"

#include <algorithm>
#include <utility>

#include "lang/err.h"
#include "lang/parse_tree.h"

namespace {

constexpr std::string_view kShouldntHappen = "<SHOULDN'T HAPPEN>";

// An empty name counts as private, which also keeps name[0] from reading an empty view.
bool IsPrivateName(std::string_view name) {
  return name.empty() || name[0] == '_';
}

bool IsExcluded(const Scope::MergeOptions& options, std::string_view name) {
  return !options.excluded_names.empty() &&
         options.excluded_names.count(std::string(name)) != 0;
}

LocationRange DefinitionRange(const Template* templ) {
  const FunctionNode* definition = templ->definition();
  return definition ? definition->Range() : LocationRange();
}

Err ValueCollision(const ParseNode* node_for_err, const std::string& desc,
                   std::string_view name, const Value& incoming,
                   const Value& existing) {
  Err err(node_for_err, "Value collision.",
          "This " + desc + " contains \"" + std::string(name) + "\"");
  err.AddSubError(Err(incoming.origin(), "defined here.",
                      "Which would clobber the one in your current scope"));
  err.AddSubError(
      Err(existing.origin(), "defined here.",
          "Executing " + desc +
              " should not conflict with anything in the current\n"
              "scope unless the values are identical."));
  return err;
}

Err TargetDefaultsCollision(const ParseNode* node_for_err,
                            const std::string& desc, const std::string& type) {
  return Err(node_for_err, "Target defaults collision.",
             "This " + desc + " contains target defaults for\n\"" + type +
                 "\" which would clobber one for the\nsame target type in "
                 "your current scope. It's unfortunate that I'm too stupid\n"
                 "to tell you the location of where the target defaults were "
                 "set. Usually\nthis happens in the BUILDCONFIG.qb file or in "
                 "a related .qbi file.\n");
}

Err TemplateCollision(const ParseNode* node_for_err, const std::string& desc,
                      const std::string& name, const Template* incoming,
                      const Template* existing) {
  Err err(node_for_err, "Template collision.",
          "This " + desc + " contains a template \"" + name + "\"");
  err.AddSubError(Err(DefinitionRange(incoming), "defined here.",
                      "Which would clobber the one in your current scope"));
  err.AddSubError(Err(DefinitionRange(existing), "defined here.",
                      "Executing " + desc +
                          " should not conflict with anything in the "
                          "current\nscope."));
  return err;
}

}  // namespace

// Registration is tied to the object's lifetime: the destructor calls back into the scope, so the
// scope must outlive the provider.
ScopeValueProvider::ScopeValueProvider(Scope* scope) : scope_(scope) {
  scope_->AddProvider(this);
}

ScopeValueProvider::~ScopeValueProvider() { scope_->RemoveProvider(this); }

Scope::Scope(const Settings* settings) : settings_(settings) {}

// The child copies the parent's settings and dependency files at this moment, so files added to
// the parent later do not show up in the child. The parent is linked by pointer and must stay
// alive while lookups can still reach it.
Scope::Scope(Scope* parent)
    : mutable_containing_(parent),
      settings_(parent->settings()),
      build_dependency_files_(parent->build_dependency_files_) {}

// Linking through const_containing_ makes LookupValue treat everything outwards from here as
// read-only, even scopes that the parent itself holds as mutable.
Scope::Scope(const Scope* parent)
    : const_containing_(parent),
      settings_(parent->settings()),
      build_dependency_files_(parent->build_dependency_files_) {}

Scope::~Scope() = default;

const Scope* Scope::containing() const {
  if (mutable_containing_) return mutable_containing_;
  return const_containing_;
}

void Scope::DetachFromContaining() {
  const_containing_ = nullptr;
  mutable_containing_ = nullptr;
}

const Value* Scope::LookupValue(std::string_view name, bool mark_used,
                                const Scope** found_scope) {
  Scope* scope = this;
  while (scope) {
    // Providers are asked before the scope's own table, so a provided value hides a stored one of
    // the same name at this level and everything further out.
    for (ScopeValueProvider* provider : scope->providers_) {
      if (const Value* value = provider->ProvideValue(name)) {
        // A provided value lives in no scope's table, so found_scope becomes null although a value
        // is returned; callers must test the returned pointer to tell whether the name exists.
        if (found_scope) *found_scope = nullptr;
        return value;
      }
    }
    auto found = scope->values_.find(name);
    if (found != scope->values_.end()) {
      // The flag is set on the record where it was found, so a read in an inner scope counts as a
      // use of a variable assigned further out.
      if (mark_used) found->second.used = true;
      if (found_scope) *found_scope = scope;
      return &found->second.value;
    }
    // A read-only containing scope may be shared with other threads: search
    // it without asking providers (which cache) or marking anything.
    if (scope->const_containing_)
      return scope->const_containing_->FindStoredValue(name, found_scope);
    scope = scope->mutable_containing_;
  }
  if (found_scope) *found_scope = nullptr;
  return nullptr;
}

// Walks mutable and const links alike but sees stored values only: a name known just to a provider
// is not found. MergeValuesInto relies on it for the collision check.
const Value* Scope::FindStoredValue(std::string_view name,
                                    const Scope** found_scope) const {
  for (const Scope* scope = this; scope; scope = scope->containing()) {
    auto found = scope->values_.find(name);
    if (found != scope->values_.end()) {
      if (found_scope) *found_scope = scope;
      return &found->second.value;
    }
  }
  if (found_scope) *found_scope = nullptr;
  return nullptr;
}

Scope::Record* Scope::FindOwnValue(std::string_view name) {
  auto found = values_.find(name);
  return found == values_.end() ? nullptr : &found->second;
}

const Scope::Record* Scope::FindOwnValue(std::string_view name) const {
  auto found = values_.find(name);
  return found == values_.end() ? nullptr : &found->second;
}

Value* Scope::SetValue(std::string_view name, Value value,
                       const ParseNode* set_node) {
  // Assigning again reuses the record and leaves its used flag as it was, so a variable read once
  // and then overwritten is not reported as unused. The key is a view, so the text behind a new
  // name must outlive the record.
  Record& record = values_[name];
  record.value = std::move(value);
  record.value.set_origin(set_node);
  return &record.value;
}

void Scope::MarkUsed(std::string_view name, bool used) {
  auto found = values_.find(name);
  if (found != values_.end()) found->second.used = used;
}

void Scope::RemoveValue(std::string_view name) { values_.erase(name); }

// Returns the stored key, which views the text given when the name was first stored and not the
// caller's text. An empty view is also the result when nothing is found.
std::string_view Scope::FindStoredName(std::string_view name) const {
  for (const Scope* scope = this; scope; scope = scope->containing()) {
    auto found = scope->values_.find(name);
    if (found != scope->values_.end()) return found->first;
  }
  return std::string_view();
}

Scope::KeyValueMap Scope::GetOwnValues() const {
  KeyValueMap result;
  for (const auto& [name, record] : values_) result.emplace(name, record.value);
  return result;
}

// Stops at the first value deeper than limit, so a result above limit says only that it was
// exceeded, not how deep the deepest value is.
int Scope::OwnValueNestingDepth(int limit) const {
  int deepest = 0;
  for (const auto& [name, record] : values_) {
    deepest = std::max(deepest, record.value.NestingDepth(limit));
    if (deepest > limit) break;
  }
  return deepest;
}

void Scope::DropPrivateValues() {
  for (auto it = values_.begin(); it != values_.end();) {
    if (IsPrivateName(it->first))
      it = values_.erase(it);
    else
      ++it;
  }
}

void Scope::MarkValuesUsedExcept(const std::set<std::string>& excluded) {
  for (auto& [name, record] : values_) {
    if (excluded.empty() || excluded.count(std::string(name)) == 0)
      record.used = true;
  }
}

std::vector<std::pair<std::string_view, const Scope::Record*>>
Scope::SortedOwnRecords() const {
  std::vector<std::pair<std::string_view, const Record*>> result;
  result.reserve(values_.size());
  for (const auto& [name, record] : values_) result.emplace_back(name, &record);
  std::sort(result.begin(), result.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return result;
}

bool Scope::ReportUnusedValue(Err* err) const {
  // Of several unused values the first by name is reported, so the message
  // does not depend on hashing.
  const std::string_view* unused_name = nullptr;
  const Record* unused = nullptr;
  for (const auto& [name, record] : values_) {
    // Testing unused first keeps unused_name from being read while still null. With "b" and "a"
    // both unused, "a" is kept whichever comes first.
    if (!record.used && (!unused || name < *unused_name)) {
      unused_name = &name;
      unused = &record;
    }
  }
  if (!unused) return true;

  std::string help = "You set the variable \"" + std::string(*unused_name) +
                     "\" here and it was unused before it went\nout of scope.";
  const ParseNode* origin = unused->value.origin();
  const BinaryNode* binary = origin ? origin->AsBinary() : nullptr;
  if (binary && binary->op().type() == TokenType::ASSIGN && binary->left()) {
    *err = Err(binary->left()->Range(), "Assignment had no effect.", help);
  } else {
    *err = Err(origin, "Assignment had no effect.", help);
  }
  return false;
}

bool Scope::DefineTemplate(const std::string& name, const Template* templ) {
  // GetTemplate looks through the containing scopes too, so an inner scope cannot shadow an outer
  // template; the definition is refused and nothing changes.
  if (GetTemplate(name)) return false;
  templates_[name] = TemplateRef(templ);
  return true;
}

const Template* Scope::GetTemplate(const std::string& name) const {
  for (const Scope* scope = this; scope; scope = scope->containing()) {
    auto found = scope->templates_.find(name);
    if (found != scope->templates_.end()) return found->second.get();
  }
  return nullptr;
}

Scope* Scope::CreateTargetDefaults(const std::string& target_type) {
  // A second call for the same type destroys the earlier defaults, and with them the scope that
  // pointers returned before refer to.
  std::unique_ptr<Scope>& slot = target_defaults_[target_type];
  slot = std::make_unique<Scope>(settings_);
  return slot.get();
}

const Scope* Scope::GetTargetDefaults(const std::string& target_type) const {
  for (const Scope* scope = this; scope; scope = scope->containing()) {
    auto found = scope->target_defaults_.find(target_type);
    if (found != scope->target_defaults_.end()) return found->second.get();
  }
  return nullptr;
}

// Passing null removes this scope's filter and lets an outer one show through. A filter with no
// patterns is different: GetSourcesAssignmentFilter still finds it first, so it hides the outer
// one.
void Scope::SetSourcesAssignmentFilter(
    std::unique_ptr<WildcardPatternList> filter) {
  sources_assignment_filter_ = std::move(filter);
}

const WildcardPatternList* Scope::GetSourcesAssignmentFilter() const {
  for (const Scope* scope = this; scope; scope = scope->containing()) {
    if (scope->sources_assignment_filter_)
      return scope->sources_assignment_filter_.get();
  }
  return nullptr;
}

void Scope::SetOpaqueProperty(const void* key, void* value) {
  // Null means erase, so a null from GetProperty can only mean that nothing was set. Erasing here
  // may uncover a value from an outer scope.
  if (value)
    properties_[key] = value;
  else
    properties_.erase(key);
}

void* Scope::GetProperty(const void* key, const Scope** found_scope) const {
  for (const Scope* scope = this; scope; scope = scope->containing()) {
    auto found = scope->properties_.find(key);
    if (found != scope->properties_.end()) {
      if (found_scope) *found_scope = scope;
      return found->second;
    }
  }
  if (found_scope) *found_scope = nullptr;
  return nullptr;
}

bool Scope::HasModeFlag(ModeFlags flag) const {
  for (const Scope* scope = this; scope; scope = scope->containing()) {
    if (scope->mode_flags_ & flag) return true;
  }
  return false;
}

void Scope::AddProvider(ScopeValueProvider* provider) {
  providers_.insert(provider);
}

void Scope::RemoveProvider(ScopeValueProvider* provider) {
  providers_.erase(provider);
}

ItemVector* Scope::GetItemCollector() {
  for (Scope* scope = this; scope; scope = scope->mutable_containing_) {
    if (scope->item_collector_) return scope->item_collector_;
  }
  return nullptr;
}

const SourceDir& Scope::GetSourceDir() const {
  for (const Scope* scope = this; scope; scope = scope->containing()) {
    if (!scope->source_dir_.is_null()) return scope->source_dir_;
  }
  return source_dir_;
}

void Scope::AddBuildDependencyFile(const SourceFile& file) {
  build_dependency_files_.insert(file);
}

bool Scope::MergeInto(Scope* dest, const MergeOptions& options,
                      const ParseNode* node_for_err,
                      std::string_view desc_for_err, Err* err) const {
  const std::string desc(desc_for_err);
  // The steps run in this order and stop at the first collision. What was already copied stays in
  // dest, so after a false return it may hold part of the contents, without the dependency files.
  if (!MergeValuesInto(dest, options, node_for_err, desc, err) ||
      !MergeTargetDefaultsInto(dest, options, node_for_err, desc, err) ||
      !MergeSourcesAssignmentFilterInto(dest, options, node_for_err, desc,
                                        err) ||
      !MergeTemplatesInto(dest, options, node_for_err, desc, err))
    return false;
  dest->build_dependency_files_.insert(build_dependency_files_.begin(),
                                       build_dependency_files_.end());
  return true;
}

bool Scope::MergeValuesInto(Scope* dest, const MergeOptions& options,
                            const ParseNode* node_for_err,
                            const std::string& desc, Err* err) const {
  // Copies the whole record, used flag included; mark_destination_used forces the flag on, so that
  // values brought in but never read are not reported as unused. The key in dest views the same
  // text as the source's key.
  auto copy = [&](std::string_view name, const Record& record) {
    Record& stored = dest->values_[name];
    stored = record;
    if (options.mark_destination_used) stored.used = true;
  };
  auto is_left_out = [&](std::string_view name) {
    return (options.skip_private && IsPrivateName(name)) ||
           IsExcluded(options, name);
  };
  if (options.clobber_existing) {
    for (const auto& [name, record] : values_) {
      if (!is_left_out(name)) copy(name, record);
    }
    return true;
  }
  // A collision can be reported, so the values are taken in name order to
  // make the reported one independent of hashing.
  for (const auto& [name, record] : SortedOwnRecords()) {
    if (is_left_out(name)) continue;
    // The search goes on into dest's containing scopes. With x = 1 further out, merging x = 2
    // fails although dest has no x of its own, while merging x = 1 passes and gives dest its own
    // copy.
    const Value* existing = dest->FindStoredValue(name);
    if (existing && !(record->value == *existing)) {
      *err = ValueCollision(node_for_err, desc, name, record->value, *existing);
      return false;
    }
    copy(name, *record);
  }
  return true;
}

bool Scope::MergeTargetDefaultsInto(Scope* dest, const MergeOptions& options,
                                    const ParseNode* node_for_err,
                                    const std::string& desc, Err* err) const {
  for (const auto& [type, defaults] : target_defaults_) {
    // excluded_names applies to target types and, since the options are handed on below, to the
    // variables inside the defaults. skip_private affects just those variables.
    if (IsExcluded(options, type)) continue;
    if (!options.clobber_existing) {
      if (const Scope* existing = dest->GetTargetDefaults(type)) {
        if (defaults->HasSameOwnValues(*existing)) continue;
        *err = TargetDefaultsCollision(node_for_err, desc, type);
        return false;
      }
    }
    std::unique_ptr<Scope>& slot = dest->target_defaults_[type];
    slot = std::make_unique<Scope>(settings_);
    // The fresh scope sees nothing else, so this cannot collide.
    Err ignored;
    defaults->MergeInto(slot.get(), options, node_for_err, kShouldntHappen,
                        &ignored);
  }
  return true;
}

bool Scope::MergeSourcesAssignmentFilterInto(Scope* dest,
                                             const MergeOptions& options,
                                             const ParseNode* node_for_err,
                                             const std::string& desc,
                                             Err* err) const {
  if (!sources_assignment_filter_) return true;
  // Unlike values, two filters collide even when their patterns are the same, and a filter visible
  // to dest from an outer scope counts too.
  if (!options.clobber_existing && dest->GetSourcesAssignmentFilter()) {
    *err = Err(node_for_err, "Assignment filter collision.",
               "The " + desc +
                   " contains a sources_assignment_filter which\nwould "
                   "clobber the one in your current scope.");
    return false;
  }
  dest->sources_assignment_filter_ =
      std::make_unique<WildcardPatternList>(*sources_assignment_filter_);
  return true;
}

bool Scope::MergeTemplatesInto(Scope* dest, const MergeOptions& options,
                               const ParseNode* node_for_err,
                               const std::string& desc, Err* err) const {
  // In name order, like the values.
  for (const auto& [name, templ] : templates_) {
    if (options.skip_private && IsPrivateName(name)) continue;
    if (IsExcluded(options, name)) continue;
    if (!options.clobber_existing) {
      const Template* existing = dest->GetTemplate(name);
      // The comparison is by address: meeting the same Template object again is fine, but two
      // separate definitions collide even if their text is equal.
      if (existing && existing != templ.get()) {
        *err = TemplateCollision(node_for_err, desc, name, templ.get(),
                                 existing);
        return false;
      }
    }
    dest->templates_[name] = templ;
  }
  return true;
}

bool Scope::HasSameOwnValues(const Scope& other) const {
  // Equal sizes plus finding every name of this scope in other prove that both hold the same
  // names; without the size test, extra names in other would go unnoticed. Used flags are not
  // compared.
  if (values_.size() != other.values_.size()) return false;
  for (const auto& [name, record] : values_) {
    const Record* theirs = other.FindOwnValue(name);
    if (!theirs || !(record.value == theirs->value)) return false;
  }
  return true;
}

// Flattens this scope and its mutable containing scopes into one new scope, outermost first,
// linked to the first const scope outwards if there is one. That const scope is not copied, so it
// must outlive the closure. Properties, mode flags, providers and the source directory of the
// flattened scopes are not carried over.
std::unique_ptr<Scope> Scope::CopyAsClosure() const {
  std::unique_ptr<Scope> result;
  if (const_containing_)
    result = std::make_unique<Scope>(const_containing_);
  else if (mutable_containing_)
    result = mutable_containing_->CopyAsClosure();
  else
    result = std::make_unique<Scope>(settings_);

  MergeOptions options;
  // Without clobbering, an inner x = 2 over an outer x = 1 would count as a collision and cut the
  // merge short, unseen because the error is ignored.
  options.clobber_existing = true;
  Err ignored;
  MergeInto(result.get(), options, nullptr, kShouldntHappen, &ignored);
  return result;
}
