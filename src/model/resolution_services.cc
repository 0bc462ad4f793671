#include "model/resolution_services.h"

#include <atomic>

namespace {

// Read from worker threads and the main thread; installed once at start-up.
std::atomic<ResolutionServices*> g_resolution_services{nullptr};

}  // namespace

ResolutionServices::Trace::~Trace() = default;

ResolutionServices::~ResolutionServices() = default;

ResolutionServices* GetResolutionServices() {
  return g_resolution_services.load(std::memory_order_acquire);
}

void SetResolutionServices(ResolutionServices* services) {
  g_resolution_services.store(services, std::memory_order_release);
}
