// Pinning the loaded shared libraries, through the dynamic loader's list.
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace engine::platform {

void pinLoadedLibraries() {
    // The names are listed first and pinned after. dl_iterate_phdr holds the loader's list lock while it
    // calls back, and dlopen wants the loader's other lock, which a thread loading a library holds while it
    // may want the first (its constructors run under it): pinning inside the walk could wait for such a
    // thread as it waits for us, for good.
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    for (const std::string& name : loaded) (void)dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace engine::platform
