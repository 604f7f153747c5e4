/*
 * Turns a font name and a string into positioned glyph quads, grouped by atlas page. layout gets a
 * FontChain for the name and size, splits the text at line feeds, lets LineBreaker fold what is
 * too wide, then places glyphs from a pen position and a baseline. Font names are looked up once
 * by resolveFont and the answers kept until purge; fallbackSources puts the fixed Latin and CJK
 * fonts behind a name's own. preload queues the distinct characters of a text, and preloadStep,
 * called once a frame, works that queue off from the front so that layout finds the glyphs already
 * drawn.
 */
#include "engine/render/TextRenderer.h"

#if TOVA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <set>

#include "engine/io/FileUtils.h"
#include "engine/render/FontChain.h"
#include "engine/script/MissingFile.h"

namespace engine {

namespace {

// Both are tried by path first; fallbackSources asks fontconfig for the family only when the file
// cannot be opened.
const char* kDefaultCjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An empty source is stored too, so a name that led nowhere is not searched for again until purge.
// The map has no lock: keep its users on one thread.
std::map<std::string, std::string>& resolvedNames() {  // name -> source
    static std::map<std::string, std::string> names;
    return names;
}

// Ignores case, so "Title.TTF" counts as a .ttf file. The length test comes first, or the pointer
// would start before a short string.
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool readableFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// The installed font of exactly that family; fontconfig always matches something, so the family is checked. Without
// fontconfig (a phone) no family is installed: fonts are named by their files.
std::string systemFont(const std::string& family) {
#if !TOVA_HAVE_FONTCONFIG
    return {};
#else
    // Does nothing once the configuration is loaded, so calling it for each lookup costs little.
    if (!FcInit()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return {};
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // rules first and the defaults after.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    if (match) {
        FcChar8* matchedFamily = nullptr;
        bool same = false;
        // A font can carry several family names, for instance one per language, so each is
        // compared; the call stops matching past the last one.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
            if (strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0) same = true;
        FcChar8* file = nullptr;
        // The string belongs to match, so the path is copied out before match is destroyed.
        if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    return path;
#endif
}

// Decodes one UTF-8 sequence at s[i]; returns its length (1 for a broken byte).
size_t utf8Length(const std::string& s, size_t i, uint32_t* codepoint) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xE5 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 fits no case and counts as one.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the string becomes a single byte, so nothing is read past
    // the end and callers still move forward.
    if (i + n > s.size()) n = 1;
    // The mask strips the length bits: for E5 AD 97, n is 3, 0xE5 & 0x0F gives 5, and two rounds
    // of six bits make 0x16D and then 0x5B57.
    uint32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    if (codepoint) *codepoint = cp;
    return n;
}

// CJK ideographs, kana, hangul and full-width forms can break anywhere.
bool breaksAnywhere(uint32_t cp) {
    // The gap from U+FB00 to U+FE2F holds ligatures and Arabic presentation forms, which belong to
    // words. Everything else from U+2E80 up passes, emoji included.
    return cp >= 0x2E80 && !(cp >= 0xFB00 && cp < 0xFE30);
}

// Closing punctuation never starts a line: it goes with the character before it (a line ends in "字。", never
// with the full stop alone on the next line).
bool closesText(uint32_t cp) {
    // ASCII; ’ ” ‥ …; 、 。 and the closing CJK brackets; ・ ー; the full-width and half-width forms.
    static constexpr uint32_t kClosing[] = {
        '!',    ')',    ',',    '.',    ':',    ';',    '?',    ']',    '}',    '%',    0x2019,
        0x201D, 0x2025, 0x2026, 0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015,
        0x3017, 0x3019, 0x301B, 0x301E, 0x301F, 0x30FB, 0x30FC, 0xFF01, 0xFF05, 0xFF09, 0xFF0C,
        0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63, 0xFF64,
    };
    return std::find(std::begin(kClosing), std::end(kClosing), cp) != std::end(kClosing);
}

// A string of nothing but spaces becomes empty.
std::string trimRight(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Line filling measures with the glyphs' advances; a line's width leaves out its trailing spaces.
struct LineBreaker {
    // Held by reference: the breaker must not outlive the chain it measures with.
    FontChain& chain;
    float width(const std::string& s) const {
        float w = 0;
        size_t end = s.find_last_not_of(' ');
        if (end == std::string::npos) return 0;
        for (size_t i = 0; i <= end;) {
            uint32_t cp = 0;
            i += utf8Length(s, i, &cp);
            w += chain.glyph(cp).advance;
        }
        return w;
    }

    // Greedy: tokens are words with their trailing spaces, or single CJK characters, each with the closing
    // punctuation that follows it; a token wider than the line on its own is cut between characters, but never
    // before a closing mark.
    void wrap(const std::string& text, float maxWidth, std::vector<std::string>& lines) const {
        // "Hi 你好。" becomes the tokens "Hi ", "你" and "好。".
        std::vector<std::string> tokens;
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = 0;
            size_t n = utf8Length(text, i, &cp);
            size_t j = i + n;
            // A word runs up to the next space or CJK character. A space at the start skips this
            // loop, so an indent becomes a token of its own made of spaces.
            if (!breaksAnywhere(cp) && cp != ' ') {
                while (j < text.size()) {
                    uint32_t next = 0;
                    size_t m = utf8Length(text, j, &next);
                    if (next == ' ' || breaksAnywhere(next)) break;
                    j += m;
                }
            }
            while (j < text.size() && text[j] == ' ') ++j;
            // Only the first character of the piece is looked at, and the whole piece joins the
            // token before it. At the start of a paragraph there is no such token, so it stands
            // alone.
            if (closesText(cp) && !tokens.empty())
                tokens.back() += text.substr(i, j - i);
            else
                tokens.push_back(text.substr(i, j - i));
            i = j;
        }
        std::string line;
        for (const std::string& token : tokens) {
            std::string candidate = line + token;
            if (width(candidate) <= maxWidth) {
                line = candidate;
                continue;
            }
            // The guard keeps a too wide first token from leaving an empty line above it.
            if (!line.empty()) lines.push_back(trimRight(line));
            line.clear();
            if (width(token) <= maxWidth) {
                line = token;
                continue;
            }
            // With advances of 10 and a width of 30, "abcdefg" gives the lines "abc" and "def",
            // while "g" stays in line for the next token to join. A line takes at least one
            // character, even one wider than maxWidth, and a closing mark may hang over the edge.
            for (size_t i = 0; i < token.size();) {
                uint32_t cp = 0;
                size_t n = utf8Length(token, i, &cp);
                std::string piece = token.substr(i, n);
                if (!line.empty() && !closesText(cp) && width(line + piece) > maxWidth) {
                    lines.push_back(trimRight(line));
                    line.clear();
                }
                line += piece;
                i += n;
            }
        }
        // Pushed even when empty, so a blank paragraph keeps its line.
        lines.push_back(trimRight(line));
    }
};

}  // namespace

void TextRenderer::loadSystemFontConfiguration() {
#if TOVA_HAVE_FONTCONFIG
    // The result can be dropped: systemFont calls FcInit again and handles failure there.
    FcInit();
#endif
}

const char* TextRenderer::defaultFontPath() {
    return kDefaultCjkFont;
}

const char* TextRenderer::latinFontPath() {
    return kLatinFont;
}

std::string TextRenderer::resolveFont(const std::string& fontName) {
    auto& resolved = resolvedNames();
    auto it = resolved.find(fontName);
    if (it != resolved.end()) return it->second;
    FileUtils& files = FileUtils::shared();
    std::string source;
    bool isFile = endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf");
    // An empty name gets an empty source without any search, which leaves the fallback fonts to
    // draw the text.
    if (!fontName.empty()) {
        std::vector<std::string> candidates;
        // A file name is tried as given and then under fonts/, and never goes to fontconfig; any
        // other name is tried as an asset first, so the game's own font wins over an installed
        // one.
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
        // A font file the game does not hold is its mistake; a family the system lacks is the usual case on
        // another device. The fallback fonts stand in for both. Resolved names are kept: told once per name.
        static std::set<std::string> reported;
        if (source.empty() && isFile) logMissingFile(reported, "font", fontName);
    }
    resolved[fontName] = source;
    return source;
}

std::vector<std::string> TextRenderer::fallbackSources(const std::string& fontName) {
    std::vector<std::string> sources;
    if (std::string own = resolveFont(fontName); !own.empty()) sources.push_back(own);
    sources.push_back(readableFile(kLatinFont) ? kLatinFont : systemFont("DejaVu Sans"));
    sources.push_back(readableFile(kDefaultCjkFont) ? kDefaultCjkFont : systemFont("Droid Sans Fallback"));
    std::vector<std::string> distinct;  // a name may lead to the Latin font itself
    // The first occurrence stays, so the name's own font keeps its place at the front. Sources
    // found nowhere are empty and drop out here.
    for (std::string& source : sources)
        if (!source.empty() && std::find(distinct.begin(), distinct.end(), source) == distinct.end())
            distinct.push_back(std::move(source));
    return distinct;
}

namespace {

// next is the index of the first codepoint not yet drawn; opened is set by the request's first
// step.
struct PreloadRequest {
    std::string fontName;
    int size = 0;
    std::vector<uint32_t> codepoints;
    size_t next = 0;
    bool opened = false;
};

std::deque<PreloadRequest>& preloads() {
    static std::deque<PreloadRequest> queue;
    return queue;
}

}  // namespace

void TextRenderer::preload(const std::string& text, const std::string& fontName, float fontSize) {
    // Written this way round so that NaN is refused as well.
    if (!(fontSize > 0)) return;
    PreloadRequest request;
    request.fontName = fontName;
    // Must round as layout does, or the glyphs would be drawn into the chain of another size: 23.6
    // is 24 in both.
    request.size = std::max(1, static_cast<int>(std::lround(fontSize)));
    std::set<uint32_t> seen;
    // Looks at about the first 16 KB only, which bounds the work of a huge text. Control
    // characters are left out and repeated ones queued once.
    for (size_t i = 0; i < text.size() && i < 16 * 1024;) {
        uint32_t cp = 0;
        i += utf8Length(text, i, &cp);
        if (cp >= 0x20 && seen.insert(cp).second) request.codepoints.push_back(cp);
    }
    preloads().push_back(std::move(request));
}

bool TextRenderer::preloadStep() {
    std::deque<PreloadRequest>& queue = preloads();
    if (queue.empty()) return false;
    PreloadRequest& request = queue.front();
    FontChain* chain = FontChain::get(request.fontName, request.size);
    // With 30 codepoints, the first step opens the chain, the next two draw 12 glyphs each, and
    // the fourth draws 6 and removes the request. A request without a chain or codepoints is
    // removed at its first step.
    if (!request.opened) {
        request.opened = true;  // a step opens at most one chain (the fonts are the costly part)
        if (chain && !request.codepoints.empty()) return true;
    } else if (chain) {
        size_t end = std::min(request.codepoints.size(), request.next + kPreloadGlyphsPerStep);
        for (; request.next < end; ++request.next) chain->glyph(request.codepoints[request.next]);
        if (request.next < request.codepoints.size()) return true;
    }
    // request refers into the queue and must not be used after this.
    queue.pop_front();
    return !queue.empty();
}

void TextRenderer::purge() {
    // Requests left here would make the next preloadStep open a chain again.
    preloads().clear();
    resolvedNames().clear();
    FontChain::purgeAll();
}

bool TextRenderer::layout(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                          TextHAlignment hAlignment, TextVAlignment vAlignment, TextBlock& out) {
    // Reset first, so a caller that gets false holds an empty block rather than an earlier text.
    out = TextBlock();
    int size = std::max(1, static_cast<int>(std::lround(fontSize)));
    FontChain* chain = FontChain::get(fontName, size);
    if (!chain) return false;
    LineBreaker breaker{*chain};
    // No block is wider than a phone's largest texture: a longer line wraps there.
    int maxWidth = std::min(static_cast<int>(dimensions.width), kMaxTextureSize);
    std::vector<std::string> lines;
    if (!text.empty()) {
        size_t start = 0;
        // The <= lets a text that ends in a line feed have its last, empty line: "a\n" gives "a"
        // and "".
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Takes the carriage return off Windows line ends, which would otherwise be looked up
            // as a glyph.
            if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
            if (maxWidth > 0)
                breaker.wrap(paragraph, static_cast<float>(maxWidth), lines);
            else if (breaker.width(paragraph) > kMaxTextureSize)
                breaker.wrap(paragraph, static_cast<float>(kMaxTextureSize), lines);
            else
                lines.push_back(paragraph);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // With a skip of 50, 81 lines stay (4050 units); at least one line stays even if the skip
    // alone exceeds the limit.
    int lineSkip = chain->lineSkip();
    // ... and none is taller: lines past that are cut
    if (lineSkip > 0 && lines.size() * lineSkip > static_cast<size_t>(kMaxTextureSize))
        lines.resize(std::max(1, kMaxTextureSize / lineSkip));
    std::vector<float> widths;
    float widest = 0;
    for (const std::string& line : lines) {
        widths.push_back(breaker.width(line));
        widest = std::max(widest, widths.back());
    }
    int blockHeight = static_cast<int>(lines.size()) * lineSkip;
    // Rounded up so that a widest line of 10.2 gets 11 units and not 10.
    out.width = maxWidth > 0 ? maxWidth : static_cast<int>(std::ceil(widest));
    out.height = std::min(dimensions.height > 0 ? static_cast<int>(dimensions.height) : blockHeight, kMaxTextureSize);
    out.lines = static_cast<unsigned>(lines.size());
    // Still a success: there is nothing to place, but the size and line count are already set.
    if (out.width == 0 || out.height == 0) return true;

    // Distance from the block's top edge down to the first line. It goes negative when the lines
    // are taller than the block: 140 units of lines in a height of 100 give -40 for Bottom and -20
    // for Center, and the text runs over the edge.
    int top = vAlignment == TextVAlignment::Top      ? 0
              : vAlignment == TextVAlignment::Bottom ? out.height - blockHeight
                                                     : (out.height - blockHeight) / 2;
    // Collected across all lines before grouping, since a line can mix pages. The sort below
    // compares page addresses and, being stable, keeps the text's order within a page.
    std::vector<std::pair<Texture2D*, Quad>> placed;
    // Lines step down while y runs up: with a height of 100, top 0, a skip of 30 and an ascent of
    // 24, the baselines are 76 and 46.
    for (size_t i = 0; i < lines.size(); ++i) {
        float pen = hAlignment == TextHAlignment::Left    ? 0
                    : hAlignment == TextHAlignment::Right ? static_cast<float>(out.width) - widths[i]
                                                          : std::floor((out.width - widths[i]) / 2);
        // y up from the block's bottom edge
        float baseline = static_cast<float>(out.height - (top + static_cast<int>(i) * lineSkip + chain->ascent()));
        const std::string& line = lines[i];
        for (size_t k = 0; k < line.size();) {
            uint32_t cp = 0;
            k += utf8Length(line, k, &cp);
            const Glyph& g = chain->glyph(cp);
            // A glyph without a page gets no quad but still moves the pen.
            if (g.page) {
                // top reaches up from the baseline to the glyph's upper edge: baseline 76, top 18
                // and height 20 give y from 74 to 94, so two units hang below the baseline.
                float x0 = pen + g.left, x1 = x0 + g.width, y1 = baseline + g.top, y0 = y1 - g.height;
                Quad q;
                // v grows downward in the atlas and y upward here, so the bottom corners take v1
                // and the top ones v0.
                q.bl.x = x0, q.bl.y = y0, q.bl.u = g.u0, q.bl.v = g.v1;
                q.br.x = x1, q.br.y = y0, q.br.u = g.u1, q.br.v = g.v1;
                q.tl.x = x0, q.tl.y = y1, q.tl.u = g.u0, q.tl.v = g.v0;
                q.tr.x = x1, q.tr.y = y1, q.tr.u = g.u1, q.tr.v = g.v0;
                placed.emplace_back(g.page, q);
            }
            pen += g.advance;
        }
    }
    // one run per atlas page, in the order the pages first appear
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.quads.reserve(placed.size());
    for (const auto& [page, quad] : placed) {
        // A run must be opened before its first quad is pushed, as quads.size() is then that
        // quad's index. Pages A, A, B give runs of first 0, count 2 and first 2, count 1.
        if (out.runs.empty() || out.runs.back().page.get() != page) out.runs.push_back({page, out.quads.size(), 0});
        out.quads.push_back(quad);
        ++out.runs.back().count;
    }
    return true;
}

}  // namespace engine
