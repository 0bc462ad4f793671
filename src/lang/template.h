#ifndef LANG_TEMPLATE_H_
#define LANG_TEMPLATE_H_

#include <atomic>
#include <cstdint>
#include <memory>

class FunctionNode;
class Scope;
class Template;

// A counted reference to a Template. Copies share the template; dropping
// the last reference anywhere destroys it. The count is atomic, so
// references to one template may be taken and dropped on several threads.
class TemplateRef {
 public:
  TemplateRef() = default;
  // Adds a reference to `templ` (which may be null).
  explicit TemplateRef(const Template* templ);
  TemplateRef(const TemplateRef& other);
  TemplateRef(TemplateRef&& other) noexcept;
  TemplateRef& operator=(const TemplateRef& other);
  TemplateRef& operator=(TemplateRef&& other) noexcept;
  ~TemplateRef();

  const Template* get() const { return templ_; }
  const Template* operator->() const { return templ_; }
  explicit operator bool() const { return templ_ != nullptr; }

 private:
  const Template* templ_ = nullptr;
};

// A template definition: the scope it was defined in, frozen as a closure,
// and the call of `template` that defined it. Shared by reference between
// the scopes whose template maps hold it, possibly on several threads, so it
// never changes after creation.
class Template {
 public:
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // A new template holding the only reference. `closure` is the defining
  // scope made by Scope::CopyAsClosure(); `definition` may be null in tests.
  static TemplateRef Create(std::unique_ptr<Scope> closure,
                            const FunctionNode* definition);

  // The defining scope; read only, since other threads may read it too.
  const Scope* closure() const { return closure_.get(); }

  // The call of `template` that defined this template.
  const FunctionNode* definition() const { return definition_; }

  // Reference counting; prefer TemplateRef. Release() destroys the template
  // (and its closure) when it drops the last reference.
  void AddRef() const;
  void Release() const;

 private:
  Template(std::unique_ptr<Scope> closure, const FunctionNode* definition);
  ~Template();

  mutable std::atomic<int32_t> ref_count_{0};
  std::unique_ptr<Scope> closure_;
  const FunctionNode* definition_;
};

#endif  // LANG_TEMPLATE_H_
