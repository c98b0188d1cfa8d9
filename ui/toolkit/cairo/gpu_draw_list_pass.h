#pragma once

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;

namespace qv::render {

class DrawListReplayer;

// One step of the compositing pass that draws the surfaces onto the window
// (the shell's frame and the graphics probe run it): the surfaces' draw lists
// are replayed onto the window's Cairo surface, which the shell uploads to
// GL. A replay error is swallowed and what was drawn before it stays.
class GpuDrawListPass {
public:
    // Returns the running total of milliseconds spent in the pass.
    double run(DrawListReplayer& replayer, cairo_t* windowCanvas, const std::vector<std::uint8_t>* drawList);

    double totalMs() const { return totalMs_; }
    std::uint64_t passes() const { return passes_; }

private:
    double totalMs_ = 0;
    std::uint64_t passes_ = 0;
};

}  // namespace qv::render
