#include "lang/template.h"

#include <utility>

#include "lang/scope.h"

TemplateRef::TemplateRef(const Template* templ) : templ_(templ) {
  if (templ_) templ_->AddRef();
}

TemplateRef::TemplateRef(const TemplateRef& other) : templ_(other.templ_) {
  if (templ_) templ_->AddRef();
}

TemplateRef::TemplateRef(TemplateRef&& other) noexcept : templ_(other.templ_) {
  other.templ_ = nullptr;
}

TemplateRef& TemplateRef::operator=(const TemplateRef& other) {
  // Add before releasing, so self-assignment cannot destroy the template.
  if (other.templ_) other.templ_->AddRef();
  if (templ_) templ_->Release();
  templ_ = other.templ_;
  return *this;
}

TemplateRef& TemplateRef::operator=(TemplateRef&& other) noexcept {
  if (this != &other) {
    if (templ_) templ_->Release();
    templ_ = other.templ_;
    other.templ_ = nullptr;
  }
  return *this;
}

TemplateRef::~TemplateRef() {
  if (templ_) templ_->Release();
}

Template::Template(std::unique_ptr<Scope> closure,
                   const FunctionNode* definition)
    : closure_(std::move(closure)), definition_(definition) {}

Template::~Template() = default;

// static
TemplateRef Template::Create(std::unique_ptr<Scope> closure,
                             const FunctionNode* definition) {
  return TemplateRef(new Template(std::move(closure), definition));
}

void Template::AddRef() const {
  // Taking a reference needs an existing one, so nothing is ordered here.
  ref_count_.fetch_add(1, std::memory_order_relaxed);
}

void Template::Release() const {
  // The last release must see every write made through other references
  // before the template is destroyed.
  if (ref_count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
