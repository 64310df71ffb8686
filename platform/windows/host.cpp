#include "platform/host.h"

#include <vector>

#include "platform/windows/wide-text.h"
#include "platform/windows/win32.h"

namespace vtr::platform {

std::string HostName() {
    // The DNS host name, as gethostname gives it on the other systems; the size is asked first.
    DWORD size = 0;
    ::GetComputerNameExW(ComputerNameDnsHostname, nullptr, &size);
    if (size == 0) return "unknown";
    std::vector<wchar_t> name(size + 1, L'\0');
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name.data(), &size) || size == 0)
        return "unknown";
    std::string text = windows::Narrow(std::wstring_view(name.data(), size));
    return text.empty() ? "unknown" : text;
}

}  // namespace vtr::platform
