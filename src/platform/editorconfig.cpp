#include "platform/editorconfig.h"

#include "platform/file_system.h"

#include <editorconfig/editorconfig.h>
#include <memory>

namespace tessik {

namespace {

struct CloseHandle {
  void operator()(void* handle) const { editorconfig_handle_destroy(handle); }
};

} // namespace

TEditorConfigReading readEditorConfig(const std::string& path) {
  TEditorConfigReading reading;
  const std::unique_ptr<void, CloseHandle> handle(editorconfig_handle_init());
  if (!handle) {
    reading.problem = "Cannot read the .editorconfig files of " + path + ": not enough memory";
    return reading;
  }
  const std::string full = absolutePath(path);
  const int result = editorconfig_parse(full.c_str(), handle.get());
  if (result > 0) {
    const char* file = editorconfig_handle_get_err_file(handle.get());
    reading.problemFile = file ? file : ".editorconfig";
    reading.problem = reading.problemFile + " line " + std::to_string(result) +
                      " is neither a section nor a property";
    return reading;
  }
  if (result < 0) {
    reading.problem = "Cannot read the .editorconfig files of " + path + ": " +
                      editorconfig_get_error_msg(result);
    return reading;
  }
  const int count = editorconfig_handle_get_name_value_count(handle.get());
  reading.properties.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = nullptr;
    const char* value = nullptr;
    editorconfig_handle_get_name_value(handle.get(), i, &name, &value);
    if (name && value)
      reading.properties.push_back({name, value});
  }
  return reading;
}

} // namespace tessik
