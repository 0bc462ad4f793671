#include "model/shared_list_walk.h"

ScopedSharedListScratch::ScopedSharedListScratch(SharedListScratch* shared)
    : scratch_(shared) {
  while (scratch_->lent) {
    if (!scratch_->nested)
      scratch_->nested = std::make_unique<SharedListScratch>();
    scratch_ = scratch_->nested.get();
  }
  scratch_->lent = true;
}

ScopedSharedListScratch::~ScopedSharedListScratch() { scratch_->lent = false; }
