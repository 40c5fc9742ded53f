// The parts of the process wrapper both editions share.
#include "platform/process.h"

#include "platform/files.h"

namespace process {

std::wstring ApplicationName() {
  std::wstring name = files::FileNameOf(ModuleFileName());
  std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}  // namespace process
