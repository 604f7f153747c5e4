#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

const char* kDefaultCjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

struct FontData {
    std::string bytes;  // SDL_ttf reads from these for as long as the font is open
    std::map<int, TTF_Font*> sizes;
};

struct FontRegistry {
    std::map<std::string, std::string> resolved;             // name -> source
    std::map<std::string, std::unique_ptr<FontData>> fonts;  // source -> data
    ~FontRegistry() { close(); }
    void close() {
        for (auto& [source, data] : fonts)
            for (auto& [size, font] : data->sizes) TTF_CloseFont(font);
        fonts.clear();
        resolved.clear();
    }
};

FontRegistry& registry() {
    static FontRegistry instance;
    return instance;
}

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool readableFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// The installed font of exactly that family; fontconfig always matches something, so the family is checked.
std::string systemFont(const std::string& family) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return {};
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    if (match) {
        FcChar8* matchedFamily = nullptr;
        bool same = false;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
            if (strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0) same = true;
        FcChar8* file = nullptr;
        if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    return path;
}

TTF_Font* openFont(const std::string& fontName, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
    }
    FontRegistry& reg = registry();
    std::string source = TextRenderer::resolveFont(fontName);
    if (source.empty()) return nullptr;
    auto& data = reg.fonts[source];
    if (!data) {
        data = std::make_unique<FontData>();
        std::optional<std::string> bytes = source.rfind("assets:", 0) == 0
                                               ? FileUtils::shared().getFileData(source.substr(7), "rb")
                                               : FileUtils::shared().getFileData(source, "rb");
        if (bytes) data->bytes = std::move(*bytes);
    }
    auto it = data->sizes.find(size);
    if (it != data->sizes.end()) return it->second;
    if (data->bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data->bytes.data(), static_cast<int>(data->bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) {
        log("cannot open font %s: %s", fontName.c_str(), TTF_GetError());
        return nullptr;
    }
    data->sizes.emplace(size, font);
    return font;
}

// Decodes one UTF-8 sequence at s[i]; returns its length (1 for a broken byte).
size_t utf8Length(const std::string& s, size_t i, uint32_t* codepoint) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    uint32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    if (codepoint) *codepoint = cp;
    return n;
}

// CJK ideographs, kana, hangul and full-width forms can break anywhere.
bool breaksAnywhere(uint32_t cp) {
    return cp >= 0x2E80 && !(cp >= 0xFB00 && cp < 0xFE30);
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::string trimRight(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Greedy line filling: tokens are words with their trailing spaces, or single CJK characters; a token wider than
// the line on its own is cut between characters.
void wrapParagraph(TTF_Font* font, const std::string& text, int maxWidth, std::vector<std::string>& lines) {
    std::vector<std::string> tokens;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t n = utf8Length(text, i, &cp);
        size_t j = i + n;
        if (!breaksAnywhere(cp) && cp != ' ') {
            while (j < text.size()) {
                uint32_t next = 0;
                size_t m = utf8Length(text, j, &next);
                if (next == ' ' || breaksAnywhere(next)) break;
                j += m;
            }
        }
        while (j < text.size() && text[j] == ' ') ++j;
        tokens.push_back(text.substr(i, j - i));
        i = j;
    }
    std::string line;
    for (const std::string& token : tokens) {
        std::string candidate = line + token;
        if (textWidth(font, trimRight(candidate)) <= maxWidth) {
            line = candidate;
            continue;
        }
        if (!line.empty()) lines.push_back(trimRight(line));
        line.clear();
        if (textWidth(font, trimRight(token)) <= maxWidth) {
            line = token;
            continue;
        }
        for (size_t i = 0; i < token.size();) {
            size_t n = utf8Length(token, i, nullptr);
            std::string piece = token.substr(i, n);
            if (!line.empty() && textWidth(font, trimRight(line + piece)) > maxWidth) {
                lines.push_back(trimRight(line));
                line.clear();
            }
            line += piece;
            i += n;
        }
    }
    lines.push_back(trimRight(line));
}

}  // namespace

const char* TextRenderer::defaultFontPath() {
    return kDefaultCjkFont;
}

std::string TextRenderer::resolveFont(const std::string& fontName) {
    FontRegistry& reg = registry();
    auto it = reg.resolved.find(fontName);
    if (it != reg.resolved.end()) return it->second;
    FileUtils& files = FileUtils::shared();
    std::string source;
    bool isFile = endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf");
    if (!fontName.empty()) {
        std::vector<std::string> candidates;
        if (isFile)
            candidates = {fontName, "fonts/" + fontName};
        else
            candidates = {"fonts/" + fontName + ".ttf"};
        for (const std::string& name : candidates)
            if (files.isFileExist(name)) {
                source = "assets:" + name;
                break;
            }
        if (source.empty() && !isFile) source = systemFont(fontName);
    }
    if (source.empty()) {
        if (readableFile(kDefaultCjkFont))
            source = kDefaultCjkFont;
        else
            source = systemFont("Droid Sans Fallback");
    }
    reg.resolved[fontName] = source;
    return source;
}

void TextRenderer::purge() {
    registry().close();
}

bool TextRenderer::render(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                          TextHAlignment hAlignment, TextVAlignment vAlignment, RenderedText& out) {
    int size = std::max(1, static_cast<int>(std::lround(fontSize)));
    TTF_Font* font = openFont(fontName, size);
    if (!font) return false;
    // No text becomes a texture larger than a phone holds: a line wider than that wraps, taller text is cut.
    int maxWidth = std::min(static_cast<int>(dimensions.width), kMaxTextureSize);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth > 0)
            wrapParagraph(font, paragraph, maxWidth, lines);
        else if (textWidth(font, paragraph) > kMaxTextureSize)
            wrapParagraph(font, paragraph, kMaxTextureSize, lines);
        else
            lines.push_back(paragraph);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (text.empty()) lines.clear();

    int lineSkip = TTF_FontLineSkip(font);
    std::vector<int> widths;
    int widest = 0;
    for (const std::string& line : lines) {
        widths.push_back(textWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    int blockHeight = static_cast<int>(lines.size()) * lineSkip;
    out.width = maxWidth > 0 ? maxWidth : widest;
    out.height = std::min(dimensions.height > 0 ? static_cast<int>(dimensions.height) : blockHeight, kMaxTextureSize);
    out.lines = static_cast<unsigned>(lines.size());
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (out.width == 0 || out.height == 0) return true;

    int top = vAlignment == TextVAlignment::Top      ? 0
              : vAlignment == TextVAlignment::Bottom ? out.height - blockHeight
                                                     : (out.height - blockHeight) / 2;
    SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        int y0 = top + static_cast<int>(i) * lineSkip;
        if (lines[i].empty() || y0 >= out.height || y0 + lineSkip <= 0) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        if (!glyphs) continue;
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(glyphs);
        if (!surface) continue;
        int left = hAlignment == TextHAlignment::Left    ? 0
                   : hAlignment == TextHAlignment::Right ? out.width - widths[i]
                                                         : (out.width - widths[i]) / 2;
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= out.height) continue;
            const uint8_t* src = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                int tx = left + x;
                if (tx < 0 || tx >= out.width) continue;
                uint8_t* dst = &out.rgba[(static_cast<size_t>(ty) * out.width + tx) * 4];
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = std::max(dst[3], src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
    return true;
}

}  // namespace engine
