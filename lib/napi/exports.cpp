#include "lib/napi/exports.h"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace vantle::napi {
namespace {

struct ExportEntry {
  std::string name;  // without the NUL; c_str() gives the NUL-terminated name
  ExportCreator creator;
};

struct ExportRegistry {
  std::shared_mutex lock;
  std::vector<ExportEntry> entries;
};

// Created on first use, so that static initialisers of other files may register in any order.
ExportRegistry& export_registry() {
  static ExportRegistry* const registry = new ExportRegistry();
  return *registry;
}

std::vector<ExportEntry> registered_exports() {
  ExportRegistry& registry = export_registry();
  std::shared_lock guard(registry.lock);
  return registry.entries;
}

}  // namespace

void register_export(std::string_view name_with_nul, ExportCreator creator) {
  if (!name_with_nul.empty() && name_with_nul.back() == '\0') name_with_nul.remove_suffix(1);
  ExportRegistry& registry = export_registry();
  std::unique_lock guard(registry.lock);
  registry.entries.push_back(ExportEntry{std::string(name_with_nul), creator});
}

void register_exports(napi_env env, napi_value exports) {
  // A copy, so that no lock is held while host code runs.
  for (const ExportEntry& entry : registered_exports()) {
    auto value = entry.creator(env);
    if (!value.ok()) {
      throw_host_error(env, std::move(value.error()));
      continue;
    }
    const napi_status status = napi_set_named_property(env, exports, entry.name.c_str(), value.value());
    if (status != napi_ok)
      throw_host_error(env, host_error(status, "Failed to register export `" + entry.name + "`"));
  }
}

}  // namespace vantle::napi

NAPI_MODULE_INIT() {
  vantle::napi::register_exports(env, exports);
  return exports;
}
