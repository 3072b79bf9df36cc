/*
 * Draws a frame with OpenGL: scene input is built into a packet, and Draw turns that into a shadow
 * map, render-texture views, the window's views, an optional post pass and the interface, in that
 * order. Later steps read what earlier ones left, such as the shadow map, the targets' pictures
 * and the resolved scene. Init sets up the programs, meshes and textures once, while the targets
 * are made on demand and rebuilt when their size changes. The functions share one GL context,
 * which must be current, and one instance buffer that is refilled for the shadow map and again for
 * a view with meshes. Present comes last and shows the result.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include <glm/matrix.hpp>

#include <GL/glew.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/MeshGen.h"
#include "engine/render/SceneGather.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/render/Shaders.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// The sources are joined in the order given, so the one with the #version line has to come first.
// On failure the result is 0 and error holds the driver's log, cut to fit the buffer; on success
// error is left alone.
GLuint Compile(GLenum type, std::initializer_list<const char*> sources, std::string& error) {
    const GLuint shader = glCreateShader(type);
    std::vector<const char*> parts(sources);
    glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(std::initializer_list<const char*> vertex, std::initializer_list<const char*> fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (vs == 0) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion here and goes away with the
    // program, so the program's own deletion frees everything, also after a failed link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Gives -1 for a uniform the program does not use, and glUniform calls ignore -1. That lets
// SetLighting serve several programs that each use a different part of what it sets.
GLint Loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// The texture name travels as a number inside the pointer-sized id; it is not an address.
ImTextureID TexId(GLuint tex) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)); }

constexpr const char* kFragmentHeader = "#version 330 core\n";  // for sources put together from parts

// The shadow map stays bound here; the interface and the post pass use the units below it.
constexpr int kShadowUnit = 2;

// Bits of the mesh program variant.
constexpr size_t kShadowed = 1, kPointLit = 2;

}  // namespace

Renderer::Renderer(Window& window) : window(window) {}

std::unique_ptr<Renderer> Renderer::Create(Window& window, const RendererOptions& options, std::string& error) {
    auto renderer = std::unique_ptr<Renderer>(new Renderer(window));
    // When Init fails the half-built renderer is destroyed on return, so the destructor has to
    // cope with objects that were not created yet.
    if (!renderer->Init(options, error)) return nullptr;
    return renderer;
}

// Links the four variants of the mesh program, indexed by the bits kShadowed and kPointLit: 0 is
// plain, 1 shadowed, 2 point-lit and 3 both. The members are replaced after all four have linked,
// so a failure leaves the old set and softShadows as they were.
bool Renderer::LinkMeshPrograms(bool soft, std::string& error) {
    std::array<unsigned, 4> linked{};
    for (size_t v = 0; v < linked.size(); ++v) {
        std::string defines;
        if (v & kShadowed) defines += soft ? "#define SHADOWS\n#define SOFT_SHADOWS\n" : "#define SHADOWS\n";
        if (v & kPointLit) defines += "#define POINT_LIGHTS\n";
        // The defines stand between the version line and the shader text, where the preprocessor
        // still sees them in time. Both stages get the same ones, so their interfaces match.
        linked[v] = Link({kFragmentHeader, defines.c_str(), shaders::kMeshVertex},
                         {kFragmentHeader, defines.c_str(), shaders::kLighting, shaders::kMeshFragment}, error);
        if (linked[v] == 0) {
            // Entries not linked yet are still 0, which glDeleteProgram ignores.
            for (const unsigned p : linked) glDeleteProgram(p);
            return false;
        }
        // A sampler's unit is kept by the program, so setting it once after linking is enough.
        // glUniform acts on the program in use, hence the glUseProgram first.
        glUseProgram(linked[v]);
        glUniform1i(Loc(linked[v], "uShadowMap"), kShadowUnit);
    }
    glUseProgram(0);
    for (const unsigned p : meshPrograms) glDeleteProgram(p);
    meshPrograms = linked;
    softShadows = soft;
    return true;
}

bool Renderer::Init(const RendererOptions& options, std::string& error) {
    if (!LinkMeshPrograms(options.softShadows, error)) return false;
    colorProgram = Link({shaders::kColorVertex}, {kFragmentHeader, shaders::kLighting, shaders::kColorFragment}, error);
    postProgram = Link({shaders::kPostVertex}, {shaders::kPostFragment}, error);
    shadowProgram = Link({shaders::kShadowVertex}, {shaders::kShadowFragment}, error);
    skyProgram = Link({shaders::kSkyVertex}, {kFragmentHeader, shaders::kLighting, shaders::kSkyFragment}, error);
    // All four links are tried before this check, so if several fail, error holds the message of
    // the last one.
    if (colorProgram == 0 || postProgram == 0 || shadowProgram == 0 || skyProgram == 0) return false;
    // softShadows already matches the option after LinkMeshPrograms, so this call does not link
    // the programs a second time.
    SetShadows(options.shadowMapSize, options.softShadows);
    SetAntiAliasing(options.antiAliasing);

    glGenBuffers(1, &instanceBuffer);
    // The first kPrimitiveTypeCount entries are the full meshes and the rest the low-detail ones
    // in the same order; DrawBatches relies on that when it adds kPrimitiveTypeCount to an index.
    // The cast also needs the enum values to run from 0 without gaps.
    for (size_t i = 0; i < meshes.size(); ++i) {
        const MeshDetail detail = i < kPrimitiveTypeCount ? MeshDetail::Full : MeshDetail::Low;
        const MeshData data = GenerateMesh(static_cast<PrimitiveType>(i % kPrimitiveTypeCount), detail);
        GpuMesh& m = meshes[i];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        // The element buffer binding is part of the vertex array's state, so it must be made while
        // m.vao is bound. For the vertex buffer it is the glVertexAttribPointer calls above that
        // record the buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<int>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Attributes 3 to 6 take the columns of the model matrix, 7 the colour and 8 the emission.
        // The divisor of 1 advances them once per instance instead of per vertex. Their pointers
        // are left to DrawBatches because the offset changes with the batch.
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    // The attribute pointers remember colorVbo by name, so DrawView can give that buffer new
    // contents and size without setting them again.
    glGenVertexArrays(1, &colorVao);
    glGenBuffers(1, &colorVbo);
    glBindVertexArray(colorVao);
    glBindBuffer(GL_ARRAY_BUFFER, colorVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(offsetof(ColorVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(offsetof(ColorVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
    // Has no attributes at all: the core profile refuses to draw without a vertex array bound, and
    // the sky and post passes draw three vertices whose positions come from the shader.
    glGenVertexArrays(1, &postVao);
    glBindVertexArray(0);

    // Interface: fonts as one coverage channel shown white, icons as RGBA.
    fonts.Load(options.fonts);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    if (maxTexture > 0 && (fonts.Width() > maxTexture || fonts.Height() > maxTexture)) {
        // A small GPU: bake the glyphs smaller so the atlas fits in one texture.
        FontOptions smaller = options.fonts;
        // Scales by how far the larger side is over the limit, with a tenth to spare. A bake size
        // of 64 whose atlas is 8192 wide on a GPU limited to 4096 becomes 64 * 4096 / 8192 * 0.9 =
        // 28.8.
        smaller.bakeSize = options.fonts.bakeSize * static_cast<float>(maxTexture) /
                           static_cast<float>(std::max(fonts.Width(), fonts.Height())) * 0.9f;
        Log::Warning("Interface font atlas exceeds the GPU's " + std::to_string(maxTexture) +
                     " pixel textures; baking glyphs at " + std::to_string(static_cast<int>(smaller.bakeSize)) + " px");
        fonts.Load(smaller);
    }
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // The font atlas has one byte per pixel with no padding between rows. The default alignment of
    // 4 would shear the picture whenever the width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts.Width(), fonts.Height(), 0, GL_RED, GL_UNSIGNED_BYTE, fonts.Pixels());
    // A texel of coverage 0.5 is sampled as (1, 1, 1, 0.5), so the same shader can draw text and
    // RGBA icons.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Set explicitly because the default filter expects mipmaps; with a single level the texture
    // would count as incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    sprites.Build(options.sprites, options.iconSize);
    glGenTextures(1, &spriteTexture);
    glBindTexture(GL_TEXTURE_2D, spriteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprites.Width(), sprites.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprites.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    ui = std::make_unique<UiMeshBuilder>(fonts, sprites);
    UiTextures textures;
    textures.font = TexId(fontTexture);
    textures.sprites = TexId(spriteTexture);
    // Looks up a render texture by name for the interface. It answers only while drawing is set,
    // which is during the window's interface at the end of Draw; while a render texture is itself
    // being drawn the result is null. A name whose target was not made yet also gives null, and
    // aspect is then left untouched.
    textures.renderTexture = [this](std::string_view name, float& aspect) -> ImTextureID {
        if (drawing == nullptr) return nullptr;
        for (const RenderTextureInfo& info : drawing->renderTextures) {
            if (info.name != name) continue;
            const auto it = targets.find(info.id);
            if (it == targets.end()) return nullptr;
            // The lower limit of 1 rules out a division by zero. A target of 512 x 256 gives 2.
            aspect = static_cast<float>(it->second.width) / static_cast<float>(std::max(it->second.height, 1));
            return TexId(it->second.color);
        }
        return nullptr;
    };
    ui->SetTextures(std::move(textures));

    // Only the OpenGL backend of Dear ImGui is used: it draws the lists UiMeshBuilder makes.
    imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    // Without these names Dear ImGui keeps no settings or log file on disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the interface renderer could not start";
        return false;
    }
    ImGui_ImplOpenGL3_NewFrame();  // creates the backend's device objects now, not mid-frame

    // An error here is reported but does not stop the start.
    const GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) Log::Warning("OpenGL reported error " + std::to_string(glError) + " while starting");
    return true;
}

// Clearing the struct resets the names and the size as well, so a second call does nothing and the
// next size check sees that a new target is needed.
void Renderer::DestroyTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
    t = {};
}

// Separate from DestroyTarget because colour and depth are renderbuffers here, not textures, and
// the two kinds of name are deleted by different calls.
void Renderer::DestroySampledTarget() {
    if (sampled.fbo) glDeleteFramebuffers(1, &sampled.fbo);
    if (sampled.color) glDeleteRenderbuffers(1, &sampled.color);
    if (sampled.depth) glDeleteRenderbuffers(1, &sampled.depth);
    sampled = {};
}

Renderer::~Renderer() {
    if (imgui != nullptr) {
        // Shutdown works on the current Dear ImGui context, so ours is selected first. The backend
        // has to go before the context that holds its data, and both while the GL context still
        // exists.
        ImGui::SetCurrentContext(imgui);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(imgui);
    }
    DestroyTarget(scene);
    DestroySampledTarget();
    for (auto& [id, t] : targets) DestroyTarget(t);
    for (GpuMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteVertexArrays(1, &colorVao);
    glDeleteBuffers(1, &colorVbo);
    glDeleteVertexArrays(1, &postVao);
    for (const unsigned p : meshPrograms) glDeleteProgram(p);
    glDeleteProgram(colorProgram);
    glDeleteProgram(postProgram);
    glDeleteProgram(shadowProgram);
    glDeleteProgram(skyProgram);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    glDeleteTextures(1, &fontTexture);
    glDeleteTextures(1, &spriteTexture);
}

int Renderer::Width() const { return window.Width(); }
int Renderer::Height() const { return window.Height(); }

namespace {

// Creates the three objects without freeing what the arguments held before, so callers destroy the
// old target first. It leaves fbo bound; whoever draws next must bind the framebuffer they want.
// An incomplete target is logged and kept.
void MakeTarget(unsigned& fbo, unsigned& color, unsigned& depth, int width, int height) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Depth is a texture, not a renderbuffer, because PostPass samples it.
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("An offscreen render target of " + std::to_string(width) + "x" + std::to_string(height) +
                   " is incomplete; its view will be blank");
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

void Renderer::EnsureSceneTarget(int width, int height) {
    // Reallocates on a size change or at first use; otherwise the frame reuses what is there.
    if (scene.fbo != 0 && scene.width == width && scene.height == height) return;
    DestroyTarget(scene);
    MakeTarget(scene.fbo, scene.color, scene.depth, width, height);
    scene.width = width;
    scene.height = height;
}

void Renderer::SetAntiAliasing(int wanted) {
    wanted = std::max(wanted, 0);
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Asking for 8 on a driver that allows 4 gives 4 and a warning; 0 or less turns multisampling
    // off.
    samples = std::min(wanted, static_cast<int>(most));
    if (samples < wanted) LogRefusedSamples(wanted);
    // EnsureSampledSceneTarget compares sizes but not sample counts, so the old target must go for
    // the new count to take effect.
    DestroySampledTarget();
}

// Reports the current value of samples as the fallback, so it must be called after that has been
// settled.
void Renderer::LogRefusedSamples(int wanted) const {
    Log::Warning("Anti-aliasing: the driver refused " + std::to_string(wanted) + "x multisampling; " +
                 (samples > 0 ? "using " + std::to_string(samples) + "x" : std::string("drawing without it")));
}

// The window's views are drawn multisampled here and resolved into the window (or the post pass's
// target), so edges are smooth whatever picture format the window got.
bool Renderer::EnsureSampledSceneTarget(int width, int height) {
    if (samples <= 0) return false;
    if (sampled.fbo != 0 && sampled.width == width && sampled.height == height) return true;
    const int wanted = samples;
    // Halves the count until the framebuffer is complete, for example 8, 4, 2, 1, then gives up at
    // 0. The lowered value stays in samples, so later frames do not try the refused count again.
    // Starting a round destroys what the last one left.
    for (; samples > 0; samples /= 2) {
        DestroySampledTarget();
        glGenFramebuffers(1, &sampled.fbo);
        glGenRenderbuffers(1, &sampled.color);
        glGenRenderbuffers(1, &sampled.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, sampled.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, sampled.depth);
        // Formats match those in MakeTarget. Draw copies depth from here into the scene target,
        // and GL allows a depth blit only between equal depth formats.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, sampled.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sampled.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sampled.depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        while (glGetError() != GL_NO_ERROR) {  // a refused storage leaves its error behind
        }
        if (complete) break;
    }
    if (samples < wanted) LogRefusedSamples(wanted);
    if (samples <= 0) {
        DestroySampledTarget();
        return false;
    }
    sampled.width = width;
    sampled.height = height;
    return true;
}

Renderer::Target* Renderer::RenderTextureTarget(int id, int width, int height) {
    // Clamped before the comparison below: an out-of-range request compared as it came would never
    // equal the stored size, and the target would be rebuilt each frame. A size of 0 becomes 1.
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    // Creates an empty entry for a new id, whose fbo of 0 then triggers the allocation.
    Target& t = targets[id];
    if (t.fbo == 0 || t.width != width || t.height != height) {
        DestroyTarget(t);
        MakeTarget(t.fbo, t.color, t.depth, width, height);
        t.width = width;
        t.height = height;
    }
    return &t;
}

// mapSize is the side of one cascade's tile, not of the whole texture, and 0 means no shadows. The
// filter is changed first because that is the step that can fail; on failure the size stays as it
// was too.
bool Renderer::SetShadows(int mapSize, bool soft) {
    mapSize = std::clamp(mapSize, 0, 8192);
    if (soft != softShadows) {
        std::string error;
        if (!LinkMeshPrograms(soft, error)) {
            Log::Error("Shadow filter not changed: " + error);
            return false;
        }
    }
    builder.SetShadowMapSize(mapSize);
    if (mapSize == shadowSize && shadowTexture != 0) return true;
    shadowSize = mapSize;
    AllocateShadowMaps(shadowCascades);
    return true;
}

namespace {

// Cascades sit side by side in one map: one across, two in a row, three or four in a square.
int AtlasColumns(int cascades) { return cascades > 1 ? 2 : 1; }
int AtlasRows(int cascades) { return cascades > 2 ? 2 : 1; }

}  // namespace

// Replaces the map by one with room for the given number of cascades. With a size of 2048 one
// cascade needs 2048 x 2048, two need 4096 x 2048, and three or four need 4096 x 4096.
void Renderer::AllocateShadowMaps(int cascades) {
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowCascades = cascades;
    // Even with shadows off the mesh program's shadow sampler gets a depth texture to point at.
    const int texels = std::max(shadowSize, 1);
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels * AtlasColumns(cascades), texels * AtlasRows(cascades), 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float lit[] = {1, 1, 1, 1};  // outside the map nothing is in shadow
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, lit);
    // Sampling compares a reference depth with the stored one and returns how much is lit instead
    // of the depth itself; with linear filtering neighbouring results are blended. The border of 1
    // passes the comparison for any reference up to 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; GL 3.3 would
    // otherwise call the framebuffer incomplete. The setting belongs to this framebuffer and
    // leaves the others alone.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Binds the new texture to its lasting unit, then returns to unit 0, which the rest of the
    // drawing code expects to be active.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    if (!complete && shadowSize > 0) {
        Log::Error("The shadow map of " + std::to_string(shadowSize) + " texels is incomplete; drawing without shadows");
        builder.SetShadowMapSize(0);
    }
}

// Draws the batches from begin up to but not including end. The caller has already put a program
// in use and uploaded the instances these batches refer to. The last vertex array stays bound
// afterwards.
void Renderer::DrawBatches(const std::vector<MeshBatch>& batches, size_t begin, size_t end, bool lowDetail) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (size_t b = begin; b < end; ++b) {
        const MeshBatch& batch = batches[b];
        const GpuMesh& mesh = meshes[static_cast<size_t>(batch.mesh) + (lowDetail ? kPrimitiveTypeCount : 0)];
        glBindVertexArray(mesh.vao);
        // GL 3.3 has no draw call with a starting instance, so the attributes are pointed at the
        // batch's first instance instead. A batch with first = 10 starts ten MeshInstance sizes
        // into the buffer.
        const size_t base = batch.first * sizeof(MeshInstance);
        for (GLuint c = 0; c < 4; ++c) {
            // A matrix attribute takes four locations of one column each, 16 bytes apart. The call
            // records the buffer bound at that moment, which is why instanceBuffer is bound before
            // the loop.
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
        }
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, emission)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
    }
}

void Renderer::ShadowPass(const ShadowPacket& shadow) {
    // DrawView reads this flag later in the frame, so it is set before the early return.
    shadowReady = shadow.enabled && shadowSize > 0 && shadowFbo != 0;
    if (!shadowReady) return;
    // Compares layouts, not counts: going from three cascades to four keeps the same 2 x 2 map,
    // while going from two to three needs a new one.
    if (AtlasColumns(shadow.cascadeCount) != AtlasColumns(shadowCascades) ||
        AtlasRows(shadow.cascadeCount) != AtlasRows(shadowCascades)) {
        AllocateShadowMaps(shadow.cascadeCount);
    }
    shadowCascades = shadow.cascadeCount;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask and the scissor box, so both are set before clearing. The clear
    // covers all the tiles at once.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // Casters between the sun and the fitted box still land in it, at the nearest depth.
    glEnable(GL_DEPTH_CLAMP);
    // Slope-scaled bias: faces at a grazing angle to the sun do not shadow themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first value scales with the slope of the face, the second adds a small constant in steps
    // of the depth buffer's precision.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // One upload serves all cascades; each then draws its own range of batches from it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadow.instances.size() * sizeof(MeshInstance)),
                 shadow.instances.data(), GL_STREAM_DRAW);
    for (int c = 0; c < shadow.cascadeCount; ++c) {
        const ShadowCascade& cascade = shadow.cascades[static_cast<size_t>(c)];
        const int columns = AtlasColumns(shadow.cascadeCount);
        // Tiles fill a row before the next starts. With four cascades of 2048, c = 1 is drawn at
        // (2048, 0) and c = 2 at (0, 2048).
        glViewport(c % columns * shadowSize, c / columns * shadowSize, shadowSize, shadowSize);
        glUniformMatrix4fv(Loc(shadowProgram, "uViewProj"), 1, GL_FALSE, &cascade.viewProjection[0][0]);
        // Casters are always drawn with the low-detail meshes, whatever detail the views use.
        DrawBatches(shadow.batches, cascade.firstBatch, cascade.firstBatch + cascade.batchCount, true);
    }
    // Both settings are global and would otherwise shift or clamp the depth of the views drawn
    // next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_CLAMP);
    glBindVertexArray(0);
}

// Sets what a shadowed mesh program needs to find a point in the map; the program must be in use.
// Projection, the change from -1..1 to 0..1 and the place of the tile are folded into one scale
// and one offset per cascade.
void Renderer::SetShadowReceiving(unsigned program, const ShadowPacket& shadow) {
    glUniformMatrix4fv(Loc(program, "uLightView"), 1, GL_FALSE, &shadow.lightView[0][0]);
    std::array<Vector4, kMaxShadowCascades> scale{}, rect{};
    std::array<Vector3, kMaxShadowCascades> bias{};
    // Past the last cascade nothing hands over: its end is out of reach.
    Vector4 end(1e30f), blend(1);
    const Vector2 tiles(static_cast<float>(AtlasColumns(shadow.cascadeCount)), static_cast<float>(AtlasRows(shadow.cascadeCount)));
    const float inset = 0.5f / static_cast<float>(std::max(shadowSize, 1));  // half a texel: no filtering across tiles
    for (int c = 0; c < shadow.cascadeCount; ++c) {
        const ShadowCascade& cascade = shadow.cascades[static_cast<size_t>(c)];
        const glm::mat4& p = cascade.projection;  // orthographic: a scale and an offset per axis
        const auto i = static_cast<size_t>(c);
        const Vector2 tile(static_cast<float>(c % static_cast<int>(tiles.x)), static_cast<float>(c / static_cast<int>(tiles.x)));
        // Clip space -1..1 to the cascade's tile of the map.
        scale[i] = {p[0][0] * 0.5f / tiles.x, p[1][1] * 0.5f / tiles.y, p[2][2] * 0.5f, cascade.texelSize * 1.5f};
        // For the second of four cascades tile is (1, 0) and tiles is (2, 2). Clip x = -1 lands at
        // (-0.5 + 0.5 + 1) / 2 = 0.5 and x = 1 at 1, while y covers 0 to 0.5.
        bias[i] = {(p[3][0] * 0.5f + 0.5f + tile.x) / tiles.x, (p[3][1] * 0.5f + 0.5f + tile.y) / tiles.y, p[3][2] * 0.5f + 0.5f};
        rect[i] = {(tile.x + inset) / tiles.x, (tile.y + inset) / tiles.y, (tile.x + 1 - inset) / tiles.x, (tile.y + 1 - inset) / tiles.y};
        // The last cascade keeps the defaults from above. The lower limit on blend keeps a width
        // of zero from reaching the shader.
        if (c + 1 < shadow.cascadeCount) {
            end[c] = cascade.end;
            blend[c] = std::max(cascade.blend, 1e-3f);
        }
    }
    // Passes the address of the first component and lets GL read on through the array, so Vector4
    // and Vector3 must be plain packed floats.
    glUniform4fv(Loc(program, "uCascadeScale"), kMaxShadowCascades, &scale[0].x);
    glUniform3fv(Loc(program, "uCascadeBias"), kMaxShadowCascades, &bias[0].x);
    glUniform4fv(Loc(program, "uCascadeRect"), kMaxShadowCascades, &rect[0].x);
    glUniform4fv(Loc(program, "uCascadeEnd"), 1, &end.x);
    glUniform4fv(Loc(program, "uCascadeBlend"), 1, &blend.x);
    glUniform3f(Loc(program, "uShadowOrigin"), shadow.origin.x, shadow.origin.y, shadow.origin.z);
    glUniform3f(Loc(program, "uShadowForward"), shadow.forward.x, shadow.forward.y, shadow.forward.z);
    glUniform1f(Loc(program, "uShadowDistance"), std::max(shadow.distance, 1e-3f));
}

// Depends on the GL_LEQUAL test set by DrawView: cleared pixels hold depth 1, and a sky at exactly
// that depth would fail a strict less-than. It leaves its own program in use, so whoever draws
// meshes next has to select theirs again.
void Renderer::DrawSky(const ViewPacket& view, const FramePacket& frame) {
    const glm::mat4 inverse = glm::inverse(view.viewProjection);
    glUseProgram(skyProgram);
    SetLighting(skyProgram, view, frame);
    glUniformMatrix4fv(Loc(skyProgram, "uInvViewProj"), 1, GL_FALSE, &inverse[0][0]);
    glUniform3f(Loc(skyProgram, "uEye"), view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform1f(Loc(skyProgram, "uClouds"), frame.sky.clouds);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);  // on the far plane, behind everything drawn so far
    glBindVertexArray(postVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void Renderer::Render(const SceneInput& input, std::span<const UiDrawList> uiLists) {
    builder.Build(input, packet);
    Draw(packet, uiLists);
}

void Renderer::Render(RenderSystem& scene, std::span<const UiDrawList> uiLists) {
    // The scene learns the window size before it is gathered, so what is gathered can depend on
    // this frame's size. The parameter hides the member target of the same name here.
    scene.SetScreenSize(Width(), Height());
    GatherScene(scene, gathered);
    Render(gathered, uiLists);
}

// Sets camera, sun, ambient, point lights, fog and sky colours on a program that is already in
// use. Mesh, colour and sky programs share it.
void Renderer::SetLighting(unsigned program, const ViewPacket& view, const FramePacket& frame) {
    glUniformMatrix4fv(Loc(program, "uViewProj"), 1, GL_FALSE, &view.viewProjection[0][0]);
    glUniform3f(Loc(program, "uCameraPos"), view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    const Vector3 sun = Math::Normalized(frame.sun.direction);
    glUniform3f(Loc(program, "uSunDir"), sun.x, sun.y, sun.z);
    glUniform3f(Loc(program, "uSunColor"), frame.sun.color.r, frame.sun.color.g, frame.sun.color.b);
    glUniform3f(Loc(program, "uAmbient"), frame.ambient.r, frame.ambient.g, frame.ambient.b);
    // Lights beyond kMaxPointLights are dropped from the end of the list, so the order in the
    // packet decides which ones count.
    const int count = std::min(static_cast<int>(frame.pointLights.size()), kMaxPointLights);
    glUniform1i(Loc(program, "uPointCount"), count);
    for (int i = 0; i < count; ++i) {
        const PointLightData& p = frame.pointLights[static_cast<size_t>(i)];
        const std::string index = "[" + std::to_string(i) + "]";
        // Array elements are looked up one at a time by full name, such as uPointPosRange[0].
        glUniform4f(Loc(program, ("uPointPosRange" + index).c_str()), p.position.x, p.position.y, p.position.z, p.range);
        glUniform3f(Loc(program, ("uPointColor" + index).c_str()), p.color.r, p.color.g, p.color.b);
    }
    glUniform1i(Loc(program, "uFogOn"), frame.fog.enabled ? 1 : 0);
    glUniform3f(Loc(program, "uFogColor"), frame.fog.color.r, frame.fog.color.g, frame.fog.color.b);
    glUniform2f(Loc(program, "uFogRange"), frame.fog.start, frame.fog.end);
    glUniform1i(Loc(program, "uSkyOn"), frame.sky.enabled ? 1 : 0);
    glUniform3f(Loc(program, "uSkyHorizon"), frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b);
    glUniform3f(Loc(program, "uSkyZenith"), frame.sky.zenith.r, frame.sky.zenith.g, frame.sky.zenith.b);
}

// Draws one camera into whatever framebuffer and viewport the caller has bound. Its passes depend
// on their order, and it ends with blending off, depth writes on and no vertex array bound.
void Renderer::DrawView(const ViewPacket& view, const FramePacket& frame) {
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    glClearDepth(1.0);
    // Must come before the clear: with depth writes off glClear would leave the old depth in
    // place.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    if (view.clear == ClearMode::Color) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (view.clear == ClearMode::Depth) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // AddDisc winds both cylinder caps the same way, so with culling on one of them would vanish.
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    // Opaque meshes, then the sky over what they left uncovered, then transparent meshes over both.
    const auto firstTransparent = static_cast<size_t>(
        std::find_if(view.batches.begin(), view.batches.end(), [](const MeshBatch& b) { return b.transparent; }) -
        view.batches.begin());
    // Render-texture views are drawn without shadows even when the map is ready.
    const bool shadowed = shadowReady && view.targetTexture == 0;
    // Shadows together with at least one point light give 1 | 2 = 3, the variant with both.
    const unsigned meshProgram = meshPrograms[(shadowed ? kShadowed : 0) | (frame.pointLights.empty() ? 0 : kPointLit)];
    if (!view.instances.empty()) {
        glUseProgram(meshProgram);
        SetLighting(meshProgram, view, frame);
        if (shadowed) SetShadowReceiving(meshProgram, frame.shadow);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Replaces what the shadow pass or the previous view put in the same buffer. GL keeps the
        // old contents alive for draws still under way.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(view.instances.size() * sizeof(MeshInstance)),
                     view.instances.data(), GL_STREAM_DRAW);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Relies on opaque batches coming before transparent ones in the list; an opaque batch
        // after the first transparent one would be blended with them.
        DrawBatches(view.batches, 0, firstTransparent, view.lowDetail);
    }
    if (view.sky) DrawSky(view, frame);
    if (firstTransparent < view.batches.size()) {
        // The sky may have changed the program. The lighting and shadow values need no second
        // upload because uniforms stay with their program.
        glUseProgram(meshProgram);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent meshes are still hidden by nearer opaque ones but do not hide each other, so
        // their order in the list shows.
        glDepthMask(GL_FALSE);
        DrawBatches(view.batches, firstTransparent, view.batches.size(), view.lowDetail);
        glDepthMask(GL_TRUE);
    }

    // Draws loose triangles from the colour buffer, refilled on each use. Soft ones leave the
    // depth buffer alone, so they do not cut holes in each other; the others write depth.
    auto drawColor = [&](const std::vector<ColorVertex>& vertices, bool soft) {
        if (vertices.empty()) return;
        glUseProgram(colorProgram);
        SetLighting(colorProgram, view, frame);
        glUniform1i(Loc(colorProgram, "uSoft"), soft ? 1 : 0);
        glBindVertexArray(colorVao);
        glBindBuffer(GL_ARRAY_BUFFER, colorVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(soft ? GL_FALSE : GL_TRUE);
        // Lines use this path too, so their vertices must already form triangles.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        glDepthMask(GL_TRUE);
    };
    // Lines come first because they write depth, which lets a nearer line hide the particles
    // behind it.
    drawColor(view.lineVertices, false);
    drawColor(view.particleVertices, true);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the scene target to the window through the post program. EnsureSceneTarget must have run
// this frame, and colour and depth must be resolved by now. The view supplies the clip planes that
// go with the depth values.
void Renderer::PostPass(const ViewPacket& view, const FramePacket& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Width(), Height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(postProgram);
    glActiveTexture(GL_TEXTURE0);
    // Units 0 and 1 are used so that the shadow map stays untouched on its own unit.
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scene.depth);
    glUniform1i(Loc(postProgram, "uColor"), 0);
    glUniform1i(Loc(postProgram, "uDepth"), 1);
    glUniform1f(Loc(postProgram, "uNight"), frame.post.nightVision);
    glUniform1i(Loc(postProgram, "uDof"), frame.post.depthOfField ? 1 : 0);
    glUniform2f(Loc(postProgram, "uTexel"), 1.0f / static_cast<float>(scene.width), 1.0f / static_cast<float>(scene.height));
    glUniform1f(Loc(postProgram, "uNear"), view.nearClip);
    glUniform1f(Loc(postProgram, "uFar"), view.farClip);
    glUniform1f(Loc(postProgram, "uFocus"), frame.post.focusDistance);
    glUniform1f(Loc(postProgram, "uFocusRange"), frame.post.focusRange);
    glBindVertexArray(postVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Unbinds the scene textures, which become the drawing destination again next frame, and goes
    // back to unit 0.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::Draw(const FramePacket& frame, std::span<const UiDrawList> uiLists) {
    // A minimised window can report a size of 0, for which no target can be made.
    const int width = std::max(Width(), 1), height = std::max(Height(), 1);
    ShadowPass(frame.shadow);
    // Render-texture cameras first (they come first in the packet), each into its own target.
    bool post = false;
    for (int v = 0; v < frame.viewCount; ++v) {
        const ViewPacket& view = frame.views[static_cast<size_t>(v)];
        if (view.targetTexture == 0) {
            // One window view asking for post processing is enough to send the whole window
            // picture through the post pass, provided night vision or depth of field is on.
            post |= view.postProcessing && (frame.post.nightVision > 0 || frame.post.depthOfField);
            continue;
        }
        const Target* t = RenderTextureTarget(view.targetTexture, view.width, view.height);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        glViewport(0, 0, t->width, t->height);
        DrawView(view, frame);
        // World-space canvases its mask sees (minimap icons) go into its picture too.
        ui->Build(uiLists, Vector2(static_cast<float>(t->width), static_cast<float>(t->height)), &view.viewProjection,
                  view.cullingMask, true);
        // Skips the backend when no canvas is visible to this camera.
        if (ui->ListCount() > 0) {
            ImGui::SetCurrentContext(imgui);
            ImGui_ImplOpenGL3_RenderDrawData(ui->DrawData());
            // A scissor box left on would clip the next clear.
            glDisable(GL_SCISSOR_TEST);
        }
    }
    // Window cameras stack in depth order into one picture (later ones may clear only depth or
    // nothing); the post pass then grades that picture once.
    if (post) EnsureSceneTarget(width, height);
    // Runs before the binding below because making a target changes the bound framebuffer. If it
    // returns false the views go straight to the scene target or the window.
    const bool multisampled = EnsureSampledSceneTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? sampled.fbo : post ? scene.fbo : 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // The back buffer's contents are undefined after a swap, and the first camera may not clear
    // colour, so the picture starts from opaque black.
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const ViewPacket* mainView = nullptr;
    for (int v = 0; v < frame.viewCount; ++v) {
        const ViewPacket& view = frame.views[static_cast<size_t>(v)];
        if (view.targetTexture != 0) continue;
        DrawView(view, frame);
        // Ends up as the last window view, the one on top. Its matrix and mask serve the post pass
        // and the interface; without any window camera it stays null.
        mainView = &view;
    }
    if (multisampled) {
        // The post pass reads the resolved depth too (depth of field); the window needs only colour.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sampled.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, post ? scene.fbo : 0);
        // Averages the samples into single pixels. Both rectangles must be the same size for a
        // multisampled source, and a blit that includes depth must use GL_NEAREST.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                          post ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (post && mainView != nullptr) PostPass(*mainView, frame);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);

    // Opens the render-texture lookup for the window's interface. It is cleared at the end because
    // the packet is borrowed for this call alone.
    drawing = &frame;
    ui->Build(uiLists, Vector2(static_cast<float>(width), static_cast<float>(height)),
              mainView ? &mainView->viewProjection : nullptr, mainView ? mainView->cullingMask : 0xFFFFFFFFu);
    ImGui::SetCurrentContext(imgui);
    ImGui_ImplOpenGL3_RenderDrawData(ui->DrawData());
    glDisable(GL_SCISSOR_TEST);
    drawing = nullptr;
}

void Renderer::Present() { window.Present(); }

// Reads the back buffer, so it belongs after Draw and before Present; after the swap its contents
// are undefined. Missing folders are created, and a failure is logged and returned as false.
bool Renderer::Screenshot(const std::string& path) {
    const int width = Width(), height = Height();
    if (width <= 0 || height <= 0) {
        Log::Error("Screenshot '" + path + "' not written: the window has no pixels");
        return false;
    }
    // The casts come before the multiplication, so a large window cannot overflow int.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::filesystem::path target(path);
    std::error_code ec;
    // An error here is not checked on its own: if the folder is missing, writing the file fails
    // below.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // GL rows run bottom to top; PNG rows top to bottom.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
    // The flip setting is global to the library, so it is put back for other users.
    stbi_flip_vertically_on_write(0);
    if (ok == 0) {
        Log::Error("Screenshot '" + path + "' could not be written");
        return false;
    }
    Log::Info("Screenshot written to " + path);
    return true;
}

}  // namespace engine
