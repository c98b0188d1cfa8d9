#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The login side's two engine scenes as the bridge's natives drive them: the
// intro landscape behind the login forms and the character-selection scene.
// Until the preview engine draws them for real, each clears the viewport to
// its own colour, so that a frame shows which scene drew. GL thread only.
namespace qv::render {

// What the two scenes clear to, as 0xAARRGGBB.
inline constexpr std::uint32_t kIntroSceneColour = 0xFF2A5D8F;
inline constexpr std::uint32_t kSelectionSceneColour = 0xFF6B3F2A;

class IntroScene {
public:
    using Reader = std::function<std::vector<std::uint8_t>(const std::string& name)>;

    explicit IntroScene(Reader reader);
    // Draws into a viewport of a x b; std::runtime_error for a size that is
    // not positive. The caller checks the GL error state afterwards.
    void draw(std::int32_t a, std::int32_t b, float seconds);
    void release(std::int32_t value);

    Reader reader;
    std::string errorText;
    bool usable = true;
    std::int32_t draws = 0;
    float lastSeconds = 0;
};

class SelectionScene {
public:
    // One group of textured parts with its animation.
    struct Part {
        bool flagged = false;
        bool wantsClamp = false;
        std::uint32_t texture = 0;
        bool uvOutside = false;  // a texture coordinate outside 0..1
    };
    struct Model {
        std::int32_t ids[2] = {};
        std::int32_t value = 0;
        std::int32_t clipFrames = 0;
        std::vector<Part> parts;
    };

    // Keeps the EGL context current at construction and a copy of the text.
    SelectionScene(std::function<bool(const std::string&, std::string&)> reader, std::string text);
    // Starts the scene with the configuration: slot = ints[0] (0..15).
    // Throws "Own selection slot invalid" for any other configuration. The
    // least scene's camera path has no length: it starts at its end.
    void start(const std::vector<std::int32_t>& ints);
    // Throws std::runtime_error for a viewport that is not positive.
    void draw(std::int32_t a, std::int32_t b);
    // Drops the models; with GL also deletes their textures.
    void releaseModels(bool withGl);

    std::function<bool(const std::string&, std::string&)> reader;
    void* context = nullptr;
    std::string text;
    // The assets the worker prepared; starting needs them.
    std::shared_ptr<const void> preparedAssets;
    std::vector<Model> models;
    std::int32_t slot = 0;
    std::int32_t position = 0;
    std::int32_t end = 0;
    bool started = false;
    bool ready = false;
    bool playing = false;
    float value = 0;
    float camera[2][3] = {};
    std::string errorText;
    float turn = 0;                   // radians
    std::uint32_t tint = 0x00FFFFFF;  // 0xRRGGBB
    bool cameraStarted = false;
    bool cameraFinished = false;
};

// The scene's data prepared on a worker before the UI thread installs it.
struct PreparedSelection {
    std::string text;
    std::vector<std::int32_t> request;
    std::size_t avatars = 0;  // characters prepared; the least scene loads none
};

// Prepares the scene for the request off the UI thread; the previous
// preparation is given back when it was made for the same text and request.
// Null when `cancelled` says the request was superseded. Logs
// "SELECTION_CPU_READY ms=%.2f avatars=%zu sceneReused=%d".
std::shared_ptr<const PreparedSelection> selectionScenePrepare(const std::string& text,
                                                               const std::vector<std::int32_t>& request,
                                                               const std::shared_ptr<const void>& previous,
                                                               const std::function<bool()>& cancelled);

}  // namespace qv::render
