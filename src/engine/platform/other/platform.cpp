// The plain answers any system can give (and the browser's): nothing pinned, backed or set aside, no
// child processes, no font list. Each does what the game did before it asked.
#include "engine/platform/platform.h"

namespace engine::platform {

void pinLoadedLibraries() {}

void backMemory(void*, size_t) {}

VideoStartEnvironment::VideoStartEnvironment() = default;
VideoStartEnvironment::~VideoStartEnvironment() = default;

bool gpuDeviceOpenable() { return true; }

ChildQuestion::ChildQuestion(const std::function<std::string()>&) {}
ChildQuestion::~ChildQuestion() = default;
const std::string& ChildQuestion::answer(int) { return answer_; }

void catchSoundLibraryErrors(void (*)(const std::string&)) {}

std::string findFontFile(const std::string&, const std::string&) { return {}; }

}  // namespace engine::platform
