// The launcher's faces on a POSIX desktop, as fontconfig names them: the sans-serif face `fc-match sans-serif`
// gives, a bold condensed face only where one is installed, and a semibold (else bold) sans-serif face.
#include "font_faces.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace pcui::platform {
namespace {

// The sans-serif face of the weight and width asked for (-1: any) that fontconfig ranks first among the files the
// UI library reads (TrueType, the file's first face); empty when there is none, or when it is lighter than asked or,
// with a width asked, not narrower than normal: fontconfig always answers with something, so a wish it cannot meet
// comes back as a plain face.
std::string best_face(FcConfig *config, int weight_wanted, int width_wanted) {
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return {};
    // Built by hand: in fontconfig's name syntax "sans-serif" would read as the family "sans" at the size "serif".
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("sans-serif"));
    if (weight_wanted >= 0)
        FcPatternAddInteger(pattern, FC_WEIGHT, weight_wanted);
    if (width_wanted >= 0)
        FcPatternAddInteger(pattern, FC_WIDTH, width_wanted);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet *ranked = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    std::string file;
    for (int i = 0; ranked && i < ranked->nfont; ++i) {
        FcPattern *font = ranked->fonts[i];
        FcChar8 *path = nullptr, *format = nullptr;
        int index = 0, weight = 0, width = FC_WIDTH_NORMAL;
        if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch ||
            FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            std::strcmp(reinterpret_cast<const char *>(format), "TrueType") != 0 ||
            (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0))
            continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(reinterpret_cast<const char *>(path), ec))
            continue;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        // Any face narrower than normal passes as condensed (DejaVu's is semi-condensed).
        if (weight >= weight_wanted && (width_wanted < 0 || width < FC_WIDTH_NORMAL))
            file = reinterpret_cast<const char *>(path);
        break;
    }
    if (ranked)
        FcFontSetDestroy(ranked);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

FontFaces font_faces() {
    FontFaces faces;
    // A configuration of its own, read now: FONTCONFIG_FILE and fonts installed since an earlier window count.
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (!config)
        return faces;
    faces.body = best_face(config, -1, -1);
    faces.display = best_face(config, FC_WEIGHT_BOLD, FC_WIDTH_CONDENSED);
    const std::string navigation = best_face(config, FC_WEIGHT_DEMIBOLD, -1);
    if (!navigation.empty() && navigation != faces.display)
        faces.navigation.push_back(navigation);
    FcConfigDestroy(config);
    return faces;
}

} // namespace pcui::platform
