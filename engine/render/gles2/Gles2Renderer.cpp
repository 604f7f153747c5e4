#include "engine/render/gles2/Gles2Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Gles2Renderer::State {
    uint32_t generation = 1;
    bool alive = true;  // false once the renderer is gone: handles then leak nothing and call no GL
    struct Program {
        GLuint name = 0;
        GLint projection = -1;
        Size projectionSize;  // the design size its projection was set for
    };
    Program tinted, plain;  // texture × vertex colour; the texture alone
    Program coverage;       // vertex colour × a coverage texture's one channel
    GLuint program = 0;     // the tinted one's name: zero while there are no GL objects
    GLuint vbo = 0, ibo = 0, white = 0;
    size_t vboSize = 0, vboUsed = 0;  // vboSize is a multiple of sizeof(Vertex)
    const Program* bound = nullptr;
    bool attributesSet = false;

    GLint currentFbo = 0;
    Rect viewport;
    Size designSize;
    Texture2D* boundTarget = nullptr;
    BlendFunc blend{0xffffffff, 0xffffffff};
    std::unordered_set<Texture2D*> targets;  // render targets with a GPU copy; each handle takes its own out
};

namespace {

// The streaming vertex buffer: a few frames of a busy screen's quads (a screen draws a few hundred), orphaned when
// full. The driver keeps each orphaned buffer until the frames that drew from it are done, so a larger one only
// holds more memory (a batch larger than this gets a buffer of its own size).
constexpr size_t kVertexBufferBytes = sizeof(Vertex) * 4 * 4096;

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kFragmentShader = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

const char* kPlainVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

// For batches whose vertex colours are all opaque white: the same pixels with less work per pixel (a software
// rasteriser takes its fast path for a plain texture fetch).
const char* kPlainFragmentShader = R"(
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Glyphs: the label's colour (premultiplied) scaled by the texel's coverage.
const char* kCoverageFragmentShader = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord).a;
}
)";

struct GlTexture : Texture2D::BackendHandle {
    std::shared_ptr<Gles2Renderer::State> state;
    Texture2D* target = nullptr;  // the render target it belongs to, if it is one
    uint32_t generation = 0;
    uint32_t version = 0;
    bool linear = true;
    GLuint name = 0, fbo = 0;
    int preparedRows = -1;  // rows sent so far of an upload spread over frames; -1 when none is under way
    ~GlTexture() override {
        if (state && target) state->targets.erase(target);
        if (!state || !state->alive || state->generation != generation) return;  // the context is gone
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (name) glDeleteTextures(1, &name);
    }
};

GLuint compile(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[512] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        if (error) *error = std::string("shader: ") + buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The rows of a frame buffer as GL gives them (bottom first), or top first; the current binding is restored.
bool readRows(GLuint fbo, GLint current, int width, int height, bool topFirst, std::vector<uint8_t>& rgba) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, current);
    if (!topFirst) {
        rgba = std::move(raw);
    } else {
        rgba.resize(raw.size());
        const size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y) std::memcpy(rgba.data() + y * row, raw.data() + (height - 1 - y) * row, row);
    }
    return glGetError() == GL_NO_ERROR;
}

void setFilter(GlTexture* handle, bool linear) {
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    handle->linear = linear;
}

}  // namespace

Gles2Renderer::Gles2Renderer() : m_state(std::make_shared<State>()) {}

std::unique_ptr<Gles2Renderer> Gles2Renderer::create(std::string* error) {
    std::unique_ptr<Gles2Renderer> renderer(new Gles2Renderer());
    if (!renderer->createObjects(error)) return nullptr;
    Renderer::setActive(renderer.get());
    return renderer;
}

Gles2Renderer::~Gles2Renderer() {
    if (m_state->alive) {
        glDeleteProgram(m_state->tinted.name);
        glDeleteProgram(m_state->plain.name);
        glDeleteProgram(m_state->coverage.name);
        glDeleteBuffers(1, &m_state->vbo);
        glDeleteBuffers(1, &m_state->ibo);
        glDeleteTextures(1, &m_state->white);
    }
    // Textures that outlive the renderer keep their handles; these now know not to call GL.
    m_state->alive = false;
    if (Renderer::active() == this) Renderer::setActive(nullptr);
}

uint32_t Gles2Renderer::contextGeneration() const {
    return m_state->generation;
}

namespace {
bool linkProgram(Gles2Renderer::State::Program& program, const char* vertexSource, const char* fragmentSource,
                 std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program.name = glCreateProgram();
    glAttachShader(program.name, vs);
    glAttachShader(program.name, fs);
    glBindAttribLocation(program.name, 0, "a_position");
    glBindAttribLocation(program.name, 1, "a_color");
    glBindAttribLocation(program.name, 2, "a_texCoord");
    glLinkProgram(program.name);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
    if (!linked) {
        if (error) *error = "shader program does not link";
        glDeleteProgram(program.name);
        program.name = 0;
        return false;
    }
    program.projection = glGetUniformLocation(program.name, "u_projection");
    program.projectionSize = Size();
    glUseProgram(program.name);
    glUniform1i(glGetUniformLocation(program.name, "u_texture"), 0);
    return true;
}
}  // namespace

bool Gles2Renderer::createObjects(std::string* error) {
    State& s = *m_state;
    if (!linkProgram(s.tinted, kVertexShader, kFragmentShader, error)) return false;
    if (!linkProgram(s.plain, kPlainVertexShader, kPlainFragmentShader, error)) {
        glDeleteProgram(s.tinted.name);
        s.tinted.name = 0;
        return false;
    }
    if (!linkProgram(s.coverage, kVertexShader, kCoverageFragmentShader, error)) {
        glDeleteProgram(s.tinted.name);
        glDeleteProgram(s.plain.name);
        s.tinted.name = s.plain.name = 0;
        return false;
    }
    s.program = s.tinted.name;
    glGenBuffers(1, &s.vbo);
    // The one index pattern every quad batch draws with: quad q is vertices 4q..4q+3.
    std::vector<uint16_t> indices(6 * Renderer::kMaxBatchQuads);
    for (size_t q = 0; q < Renderer::kMaxBatchQuads; ++q) {
        auto v = static_cast<uint16_t>(4 * q);
        uint16_t* i = &indices[6 * q];
        i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v + 1, i[4] = v + 3, i[5] = v + 2;
    }
    glGenBuffers(1, &s.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    s.vboSize = s.vboUsed = 0;
    s.bound = nullptr;
    s.attributesSet = false;
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.currentFbo);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    Image::setMaxTextureSize(maxTexture);  // a larger picture would fail its upload, or abort in the driver
    s.blend = BlendFunc{0xffffffff, 0xffffffff};
    s.boundTarget = nullptr;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(status) + " while creating renderer objects";
        return false;
    }
    return true;
}

void Gles2Renderer::contextLost() {
    // Names of the old context mean nothing now; forget them without deleting.
    flush();
    m_state->program = m_state->tinted.name = m_state->plain.name = m_state->coverage.name = 0;
    m_state->vbo = m_state->ibo = m_state->white = 0;
    ++m_state->generation;
}

bool Gles2Renderer::contextRestored() {
    std::string error;
    if (m_state->program) contextLost();
    if (!createObjects(&error)) {
        log("renderer: cannot restore GL objects: %s", error.c_str());
        return false;
    }
    return true;
}

void Gles2Renderer::releaseTexture(Texture2D* texture) {
    // The handle's destructor deletes the GL objects when they belong to the live context.
    if (texture == m_state->boundTarget) m_state->boundTarget = nullptr;
}

bool Gles2Renderer::prepareTexture(Texture2D* texture, size_t maxBytes) {
    State& s = *m_state;
    if (!texture || !s.program) return true;
    auto* handle = static_cast<GlTexture*>(texture->backendHandle());
    const bool fresh = handle && handle->state == m_state && handle->generation == s.generation;
    if (fresh && handle->preparedRows < 0 && handle->version == texture->contentVersion()) return true;  // whole
    const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
    if (texture->isRenderTarget() || texture->getFormat() != Texture2D::Format::RGBA || !texture->hasPixels()) {
        textureName(texture);  // every batch binds its own texture again
        return true;
    }
    if (!fresh || handle->preparedRows < 0) {
        if (!fresh) {
            auto created = std::make_unique<GlTexture>();
            created->state = m_state;
            created->generation = s.generation;
            handle = created.get();
            texture->setBackendHandle(std::move(created));
        }
        if (!handle->name) glGenTextures(1, &handle->name);
        glBindTexture(GL_TEXTURE_2D, handle->name);
        upload(texture->getFormat(), false, 0, width, height, nullptr);  // room for it, filled below
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        setFilter(handle, texture->isLinearFiltered());
        handle->version = texture->contentVersion() - 1;  // not whole yet: a draw meanwhile uploads it all
        handle->preparedRows = 0;
    } else {
        glBindTexture(GL_TEXTURE_2D, handle->name);
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const int rows =
        std::min(height - handle->preparedRows, static_cast<int>(std::max<size_t>(1, maxBytes / rowBytes)));
    upload(texture->getFormat(), true, handle->preparedRows, width, rows,
           texture->getPixels().data() + static_cast<size_t>(handle->preparedRows) * rowBytes);
    handle->preparedRows += rows;
    if (handle->preparedRows < height) return false;
    handle->preparedRows = -1;
    handle->version = texture->contentVersion();
    texture->pixelsUploaded();
    return true;
}

unsigned Gles2Renderer::textureName(Texture2D* texture) {
    State& s = *m_state;
    if (!texture) {
        // untextured quads sample the white texture, never whatever the last batch left bound
        glBindTexture(GL_TEXTURE_2D, s.white);
        return s.white;
    }
    auto* handle = static_cast<GlTexture*>(texture->backendHandle());
    bool fresh = handle && handle->state == m_state && handle->generation == s.generation;
    if (fresh && handle->version == texture->contentVersion()) {
        glBindTexture(GL_TEXTURE_2D, handle->name);
        int first = 0, rows = 0;
        if (texture->takeChangedRows(first, rows) && texture->hasPixels()) {  // whole rows: GLES2 cannot upload
            const uint8_t* pixels = texture->getPixels().data() +             // part of a row's width
                                    static_cast<size_t>(first) * texture->getPixelsWide() * texture->bytesPerPixel();
            upload(texture->getFormat(), true, first, texture->getPixelsWide(), rows, pixels);
            texture->pixelsUploaded();
        }
        return handle->name;
    }
    if (!fresh) {
        auto created = std::make_unique<GlTexture>();
        created->state = m_state;
        created->generation = s.generation;
        handle = created.get();
        texture->setBackendHandle(std::move(created));  // an old handle takes its texture out of the targets
        if (texture->isRenderTarget()) {
            handle->target = texture;
            s.targets.insert(texture);
        }
    }
    if (!handle->name) glGenTextures(1, &handle->name);
    if (handle->fbo) {  // the size may have changed: attach again on next use
        glDeleteFramebuffers(1, &handle->fbo);
        handle->fbo = 0;
    }
    handle->version = texture->contentVersion();
    handle->preparedRows = -1;  // drawn before a spread upload ended: the whole image goes up now
    int first = 0, rows = 0;
    texture->takeChangedRows(first, rows);  // the whole image goes up now
    glBindTexture(GL_TEXTURE_2D, handle->name);
    // a picture that let its pixels go decodes them again (an older context had them); a render target's are the
    // content kept of it, if any
    std::vector<uint8_t> blank;  // what a picture that cannot be read again shows: nothing
    if (!texture->isRenderTarget() && !texture->ensurePixels()) {
        log("renderer: the pixels of %s cannot be read again", texture->getSourceName().c_str());
        blank.assign(texture->byteSize(), 0);
    }
    const std::vector<uint8_t>& pixels = blank.empty() ? texture->getPixels() : blank;
    upload(texture->getFormat(), false, 0, texture->getPixelsWide(), texture->getPixelsHigh(),
           pixels.empty() ? nullptr : pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    setFilter(handle, texture->isLinearFiltered());
    if (!texture->isRenderTarget()) texture->pixelsUploaded();
    if (texture->isRenderTarget() && pixels.empty()) {  // a new render target starts transparent
        GLuint fbo = framebufferFor(texture);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);  // a clip may be active for the current target
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, s.currentFbo);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        glBindTexture(GL_TEXTURE_2D, handle->name);
    }
    return handle->name;
}

void Gles2Renderer::upload(Texture2D::Format format, bool rows, int firstRow, int width, int height,
                           const uint8_t* pixels) {
    GLenum layout = format == Texture2D::Format::Coverage ? GL_ALPHA : GL_RGBA;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (rows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, width, height, layout, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, layout, width, height, 0, layout, GL_UNSIGNED_BYTE, pixels);
}

unsigned Gles2Renderer::framebufferFor(Texture2D* texture) {
    auto* handle = static_cast<GlTexture*>(texture->backendHandle());
    if (!handle || handle->state != m_state || handle->generation != m_state->generation ||
        handle->version != texture->contentVersion()) {
        textureName(texture);
        handle = static_cast<GlTexture*>(texture->backendHandle());
    }
    if (!handle->fbo) {
        glGenFramebuffers(1, &handle->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, handle->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, handle->name, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log("renderer: render target %dx%d is incomplete", texture->getPixelsWide(), texture->getPixelsHigh());
        glBindFramebuffer(GL_FRAMEBUFFER, m_state->currentFbo);
    }
    return handle->fbo;
}

void Gles2Renderer::bindTarget(const Target& target) {
    State& s = *m_state;
    if (target.texture) {
        GLuint fbo = framebufferFor(target.texture);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        s.currentFbo = static_cast<GLint>(fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        s.currentFbo = 0;
    }
    s.boundTarget = target.texture;
    s.viewport = target.viewport;
    s.designSize = target.designSize;
    glViewport(static_cast<GLint>(target.viewport.origin.x), static_cast<GLint>(target.viewport.origin.y),
               static_cast<GLsizei>(target.viewport.size.width), static_cast<GLsizei>(target.viewport.size.height));
}

void Gles2Renderer::clearTarget(const Color4F& color) {
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Gles2Renderer::setScissor(const Rect* pixels) {
    if (!pixels) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(pixels->origin.x), static_cast<GLint>(pixels->origin.y),
              static_cast<GLsizei>(pixels->size.width), static_cast<GLsizei>(pixels->size.height));
}

void Gles2Renderer::drawBatch(const Batch& batch) {
    State& s = *m_state;
    Texture2D* texture = batch.texture;
    if (!s.program || s.designSize.width <= 0 || s.designSize.height <= 0) return;
    if (texture == s.boundTarget && texture) return;  // a target cannot sample itself
    State::Program& program = texture && texture->getFormat() == Texture2D::Format::Coverage ? s.coverage
                              : batch.untinted                                               ? s.plain
                                                                                             : s.tinted;
    if (s.bound != &program) {
        if (!s.bound) {
            glActiveTexture(GL_TEXTURE0);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            glEnableVertexAttribArray(2);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        }
        glUseProgram(program.name);
        s.bound = &program;
    }
    textureName(texture);
    // Texels shown one to a pixel on whole pixels sample their centres: nearest gives the same picture, cheaper.
    if (texture) {
        auto* handle = static_cast<GlTexture*>(texture->backendHandle());
        bool linear = texture->isLinearFiltered() && !batch.texelExact;
        if (handle && handle->linear != linear) setFilter(handle, linear);
    }
    if (program.projectionSize != s.designSize) {  // design units to clip space: x * 2/w - 1
        glUniform4f(program.projection, 2.0f / s.designSize.width, 2.0f / s.designSize.height, -1.0f, -1.0f);
        program.projectionSize = s.designSize;
    }
    if (batch.blend != s.blend) {
        glBlendFunc(batch.blend.src, batch.blend.dst);
        s.blend = batch.blend;
    }
    const Vertex* vertices = batch.vertices;
    size_t count = batch.count;
    // Batches go one after another into one large buffer, which is orphaned only when full: a small batch then
    // costs a sub-upload, not a buffer. GLES2 has no base vertex, so the attributes point at the batch's start.
    size_t bytes = count * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    if (s.vboUsed + bytes > s.vboSize || !s.attributesSet) {
        s.vboSize = std::max(kVertexBufferBytes, bytes);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vboSize), nullptr, GL_STREAM_DRAW);
        s.vboUsed = 0;
        s.attributesSet = true;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(s.vboUsed), static_cast<GLsizeiptr>(bytes), vertices);
    const char* base = reinterpret_cast<const char*>(s.vboUsed);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, color));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
    if (batch.primitive == Primitive::Quads)
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    else
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    s.vboUsed += bytes;
}

bool Gles2Renderer::readTargetPixels(Texture2D* target, std::vector<uint8_t>& rgba) {
    if (!target || !target->isRenderTarget()) return false;
    flush();
    GLuint fbo = framebufferFor(target);
    return readRows(fbo, m_state->currentFbo, target->getPixelsWide(), target->getPixelsHigh(), true, rgba);
}

bool Gles2Renderer::readFramePixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    flush();
    width = static_cast<int>(frameSize().width);
    height = static_cast<int>(frameSize().height);
    if (width <= 0 || height <= 0) return false;
    return readRows(0, m_state->currentFbo, width, height, true, rgba);
}

void Gles2Renderer::preserveRenderTargets() {
    if (!m_state->program) return;  // no context to read from
    flush();
    for (Texture2D* target : m_state->targets) {
        auto* handle = static_cast<GlTexture*>(target->backendHandle());
        // kept already and not drawn into since, or never drawn in this context: nothing new on the GPU
        if (!target->isRenderTarget() || target->hasKeptContent() || !handle->fbo ||
            handle->generation != m_state->generation)
            continue;
        std::vector<uint8_t> rows;
        if (readRows(handle->fbo, m_state->currentFbo, target->getPixelsWide(), target->getPixelsHigh(), false, rows))
            target->keepTargetContent(std::move(rows));
        else
            log("renderer: cannot keep the content of a %dx%d render target", target->getPixelsWide(),
                target->getPixelsHigh());
    }
}

}  // namespace engine
