#pragma once

#include <cstdint>

// The PC shell's input natives: they take the native world's record directly
// and reach the engine's input side. Every one answers 0 or does nothing when
// the record or its engine is missing; those that need a drawn world also
// need an initialised engine and a known window size. Window points become
// the engine's screen units: x' = x x 1024 / window width, y' = y x screen
// height / window height. UI thread only; the world mutex is taken only by
// `areaSkill`, `playerState` (values 13 to 15) and `ownVitalsRect`.
namespace qv::native {

struct NativeApp;

// The own-vitals frame as the engine laid it out (window pixels).
struct OwnVitalsInfo {
    float base[4] = {};   // left, top, right, bottom: where the offset is measured from
    float drawn[4] = {};  // where the frame is drawn now
    float scale = 1.0f;   // window pixels per offset unit
    std::int32_t identity[5] = {};  // session count, zone moves, a further value, screen width and height
};

// 1 when the engine's input handler took the key (down true: action 0).
int sendKey(NativeApp* app, int keyCode, bool down, int repeat);
// count 1..16 with both arrays present, else 0.
int touch(NativeApp* app, int action, int count, const int* ids, const float* points, std::int64_t timeNs);
void setMoveStick(NativeApp* app, bool hold, float x, float y);
bool turnCamera(NativeApp* app, float degrees);
void setCameraZoom(NativeApp* app, float zoom);
// -1 over an engine HUD control, the entity id there, or 0.
int pickEntity(NativeApp* app, float x, float y);
bool areaSkill(NativeApp* app, int type, float x, float y);
// The walk mode after the call (1 walk, 0 run).
int togglePcWalk(NativeApp* app, bool toggle);
void setViewFlags(NativeApp* app, int flags);
// Values written: 0, 9 to 13, 16 or 20.
int playerState(NativeApp* app, float* out, int size);
bool entityScreenPoint(NativeApp* app, int id, float* out);
bool ownVitalsRect(NativeApp* app, OwnVitalsInfo& out);
void setOwnVitalsOffset(NativeApp* app, float dx, float dy);

}  // namespace qv::native
