// Installed fonts through fontconfig's list.
#include <fontconfig/fontconfig.h>

#include "engine/platform/platform.h"

namespace engine::platform {

std::string findFontFile(const std::string& family, const std::string& style) {
    // A list, not a match: a match always answers with the nearest font, which for a missing emoji font
    // would be a text font.
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr);
    if (!pattern || !wanted || !FcInit()) {
        if (pattern) FcPatternDestroy(pattern);
        if (wanted) FcObjectSetDestroy(wanted);
        return file;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    if (FcFontSet* fonts = FcFontList(nullptr, pattern, wanted)) {
        // Listed by any of its names: "DejaVu Sans" "Book" also lists the condensed face, whose first
        // style is "Condensed". A face's first family and style are its own.
        auto first = [](FcPattern* font, const char* object, const std::string& want) {
            FcChar8* value = nullptr;
            return want.empty() || (FcPatternGetString(font, object, 0, &value) == FcResultMatch && value &&
                                    want == reinterpret_cast<const char*>(value));
        };
        for (int i = 0; i < fonts->nfont && file.empty(); ++i) {
            FcPattern* font = fonts->fonts[i];
            FcChar8* path = nullptr;
            if (first(font, FC_FAMILY, family) && first(font, FC_STYLE, style) &&
                FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace engine::platform
