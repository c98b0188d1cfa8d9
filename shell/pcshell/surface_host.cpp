#include "shell/pcshell/surface_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "ui/toolkit/canvas.h"
#include "ui/toolkit/redraw_profile.h"
#include "ui/toolkit/surface.h"

namespace pcshell {
namespace {

using qv::ui::Surface;
using qv::ui::TouchEvent;

// An animating surface is recorded again at most this often.
constexpr double kAnimationPeriodSeconds = 0.05;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Nearest whole pixel, halves away from zero; NaN gives 0 and anything beyond
// the 32-bit range its end.
std::int32_t roundPixels(float value) {
    if (std::isnan(value)) return 0;
    const double clamped = std::clamp(static_cast<double>(value),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(std::llround(clamped));
}

// The surfaces a layout takes, in drawing order: shown ones without the
// top-layer flag, then those with it; a surface listed twice counts once.
std::vector<Surface*> drawingOrder(const std::vector<Surface*>& list) {
    std::vector<Surface*> order;
    for (const bool topLayer : {false, true}) {
        for (Surface* surface : list) {
            if (surface == nullptr || !surface->visible || surface->topLayer != topLayer) continue;
            if (std::find(order.begin(), order.end(), surface) != order.end()) continue;
            order.push_back(surface);
        }
    }
    return order;
}

float currentOpacity(const Surface& surface) { return qv::ui::concealed(surface) ? 0.0f : surface.opacity; }

void placeRectangle(SurfaceHost::Placement& placement, const Surface& surface) {
    const Surface::Placement on = surface.placement();
    placement.x = roundPixels(on.x);
    placement.y = roundPixels(on.y);
    placement.width = std::max(roundPixels(on.width), 1);
    placement.height = std::max(roundPixels(on.height), 1);
    placement.scale = on.scale;
}

void copyFlags(SurfaceHost::Placement& placement, const Surface& surface) {
    placement.interactive = surface.interactive;
    placement.pressOrigin = surface.pressOrigin;
    placement.catchesOutside = surface.blocksKeysBelow;
    placement.topLayer = surface.topLayer;
    placement.mayPassThrough = surface.mayPassThrough;
}

bool holds(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void erase(std::vector<std::int32_t>& ids, std::int32_t id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

}  // namespace

bool SurfaceHost::Placement::contains(float px, float py) const {
    return px >= static_cast<float>(x) && py >= static_cast<float>(y) && px < static_cast<float>(x) + width &&
           py < static_cast<float>(y) + height;
}

SurfaceHost::SurfaceHost(std::int32_t hostIndex, Source surfaceSource)
    : index(hostIndex), source(std::move(surfaceSource)) {}

std::vector<Surface*> SurfaceHost::fetch() const { return source ? source() : std::vector<Surface*>{}; }

bool SurfaceHost::alive(const Surface* surface) const {
    return surface != nullptr && std::find(liveSurfaces.begin(), liveSurfaces.end(), surface) != liveSurfaces.end();
}

bool SurfaceHost::shown(const Surface* surface) const { return alive(surface) && surface->visible; }

const SurfaceHost::Placement* SurfaceHost::findPlacement(const Surface* surface) const {
    for (const Placement& placement : placements) {
        if (placement.surface == surface) return &placement;
    }
    return nullptr;
}

SurfaceHost::Placement* SurfaceHost::placementOf(const Surface* surface) {
    return const_cast<Placement*>(std::as_const(*this).findPlacement(surface));
}

// --- Recording

bool SurfaceHost::layout() {
    recordedThisLayout = 0;
    reusedThisLayout = 0;
    recordMsThisLayout = 0;
    recordedBytesThisLayout = 0;
    const std::vector<Surface*> list = fetch();
    liveSurfaces = list;
    building_.clear();
    changed_ = false;
    for (Surface* surface : drawingOrder(list)) recordSurface(*surface);
    if (building_.size() != placements.size()) {
        changed_ = true;
    } else {
        for (std::size_t i = 0; i < building_.size(); ++i) {
            if (building_[i].surface != placements[i].surface) changed_ = true;
        }
    }
    placements = std::move(building_);
    building_.clear();
    pruneDead();
    return changed_;
}

void SurfaceHost::recordSurface(Surface& surface) {
    const Placement* previous = findPlacement(&surface);
    const bool isNew = previous == nullptr;
    Placement next;
    next.surface = &surface;
    if (!isNew) {
        next = *previous;
    } else {
        next.opacity = 1.0f;
        next.scale = 1.0f;
        next.width = next.height = 1;
    }
    const std::int32_t previousX = next.x;
    const std::int32_t previousY = next.y;
    const std::int32_t previousWidth = next.width;
    const std::int32_t previousHeight = next.height;
    const float previousScale = next.scale;
    const float previousOpacity = next.opacity;

    surface.trackRegions = enabled;
    if (isNew && enabled) {
        // A surface new to the host starts without the regions of an earlier showing.
        surface.regions.back.clear();
        surface.regions.swapPending = true;
        if (surface.commitRegions()) surface.dirty = true;
    }
    placeRectangle(next, surface);
    copyFlags(next, surface);
    const bool geometryChanged =
        isNew || next.width != previousWidth || next.height != previousHeight || next.scale != previousScale;
    next.opacity = currentOpacity(surface);
    if (!isNew) {
        if (next.x != previousX || next.y != previousY || next.opacity != previousOpacity || geometryChanged) {
            changed_ = true;
        }
    }

    const bool reusable = !geometryChanged && !surface.dirty && !surface.needsRedraw;
    const bool animationDue = surface.animated && steadySeconds() - surface.lastDrawTime >= kAnimationPeriodSeconds;
    if (reusable && !animationDue && next.drawList) {
        ++reusedThisLayout;
        building_.push_back(std::move(next));
        return;
    }

    surface.dirty = false;
    surface.needsRedraw = false;
    if (qv::ui::redraw_profile::enabled()) qv::ui::redraw_profile::count(surface);
    const auto started = std::chrono::steady_clock::now();
    try {
        qv::ui::Canvas canvas(next.width, next.height);
        if (next.scale != 1.0f) {
            canvas.save();
            canvas.scale(next.scale, next.scale);
            surface.draw(canvas);
            canvas.restore();  // a surface that restored more than it saved fails here
        } else {
            surface.draw(canvas);
        }
        surface.animated = canvas.animated;
        surface.lastDrawTime = steadySeconds();
        recordedBytesThisLayout += canvas.commands.size();
        next.drawList = std::make_shared<const std::vector<std::uint8_t>>(std::move(canvas.commands));
        next.serial = ++recordingSerial;
    } catch (const std::exception& error) {
        // The surface keeps its last look (an empty one the first time).
        if (!next.drawList) next.drawList = std::make_shared<const std::vector<std::uint8_t>>();
        if (surfaceError) surfaceError(surface, error);
    } catch (...) {
        if (!next.drawList) next.drawList = std::make_shared<const std::vector<std::uint8_t>>();
        if (surfaceError) surfaceError(surface, std::runtime_error("bilinmeyen hata"));
    }
    recordMsThisLayout += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ++recordedThisLayout;
    changed_ = true;
    building_.push_back(std::move(next));
}

void SurfaceHost::sync() {
    const std::vector<Surface*> list = fetch();
    liveSurfaces = list;
    std::vector<Placement> next;
    for (Surface* surface : drawingOrder(list)) {
        Placement placement;
        placement.surface = surface;
        if (const Placement* previous = findPlacement(surface)) {
            placement = *previous;
            placeRectangle(placement, *surface);
            if (placement.scale != previous->scale) {
                placement.drawList.reset();
                placement.serial = 0;
            }
        } else {
            placeRectangle(placement, *surface);
            placement.opacity = currentOpacity(*surface);
        }
        copyFlags(placement, *surface);
        next.push_back(std::move(placement));
    }
    placements = std::move(next);
    pruneDead();
}

// --- Routing

void SurfaceHost::pruneDead() {
    if (hoverTarget != nullptr && !shown(hoverTarget)) hoverTarget = nullptr;
    for (CaptureRecord& record : captures) {
        if (record.surface != nullptr && !shown(record.surface)) record.surface = nullptr;
    }
}

void SurfaceHost::clearTargets() {
    captures.clear();
    backgroundPointers.clear();
    lastEvent.pointers.clear();
    pressOriginFlag = true;
    gestureActive = false;
}

void SurfaceHost::forget() {
    clearTargets();
    hoverTarget = nullptr;
    source = nullptr;
    placements.clear();
    liveSurfaces.clear();
}

TouchEvent SurfaceHost::localEvent(const TouchEvent& event, const std::vector<std::int32_t>& ids,
                                   std::int32_t action, std::int32_t pointerId, float originX, float originY,
                                   float scale) const {
    TouchEvent local;
    local.action = action;
    local.time = event.time;
    for (const qv::ui::TouchPointer& pointer : event.pointers) {
        if (!holds(ids, pointer.id)) continue;
        qv::ui::TouchPointer out;
        out.id = pointer.id;
        out.x = (pointer.x - originX) / scale;
        out.y = (pointer.y - originY) / scale;
        out.rawX = rawOffsetX != 0 ? pointer.x + rawOffsetX : pointer.x;
        out.rawY = rawOffsetY != 0 ? pointer.y + rawOffsetY : pointer.y;
        local.pointers.push_back(out);
    }
    local.actionIndex = 0;
    if (pointerId >= 0) {
        const std::int32_t at = local.findPointerIndex(pointerId);
        if (at >= 0) local.actionIndex = at;
    }
    return local;
}

TouchEvent SurfaceHost::surfaceEvent(const Surface& surface, const TouchEvent& event,
                                      const std::vector<std::int32_t>& ids, std::int32_t action,
                                      std::int32_t pointerId) const {
    if (const Placement* placement = findPlacement(&surface)) {
        return localEvent(event, ids, action, pointerId, static_cast<float>(placement->x),
                          static_cast<float>(placement->y), placement->scale);
    }
    return localEvent(event, ids, action, pointerId, static_cast<float>(surface.x), static_cast<float>(surface.y), 1.0f);
}

bool SurfaceHost::deliver(Surface* surface, const TouchEvent& event, const std::vector<std::int32_t>& ids,
                          std::int32_t action, std::int32_t pointerId) {
    if (surface == nullptr) return false;
    const TouchEvent local = surfaceEvent(*surface, event, ids, action, pointerId);
    if (local.pointers.empty()) return false;
    return surface->onTouchEvent(local);
}

void SurfaceHost::deliverBackground(const TouchEvent& event, const std::vector<std::int32_t>& ids,
                                    std::int32_t action, std::int32_t pointerId) {
    if (!background) return;
    const TouchEvent local = localEvent(event, ids, action, pointerId, 0, 0, 1.0f);
    if (!local.pointers.empty()) background(local);
}

bool SurfaceHost::cancelAll(const TouchEvent& event) {
    const std::vector<CaptureRecord> records = captures;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CaptureRecord& record = records[i];
        if (record.surface != nullptr && i > 0) sync();
        if (record.active && shown(record.surface)) deliver(record.surface, event, record.ids, TouchEvent::kCancel, -1);
    }
    if (!backgroundPointers.empty()) deliverBackground(event, backgroundPointers, TouchEvent::kCancel, -1);
    return !records.empty();
}

bool SurfaceHost::addPointer(const TouchEvent& event, std::int32_t pointerId) {
    for (CaptureRecord& record : captures) {
        if (record.surface == nullptr) continue;
        record.ids.push_back(pointerId);
        Surface* surface = record.surface;
        const std::vector<std::int32_t> ids = record.ids;
        if (shown(surface)) deliver(surface, event, ids, TouchEvent::kSecondDown, pointerId);
        return true;
    }
    backgroundPointers.push_back(pointerId);
    const std::int32_t action = backgroundPointers.size() == 1 ? TouchEvent::kDown : TouchEvent::kSecondDown;
    deliverBackground(event, backgroundPointers, action, pointerId);
    return false;
}

bool SurfaceHost::offerDown(const TouchEvent& event, std::int32_t pointerId, const Placement& hit) {
    Surface* surface = hit.surface;
    for (CaptureRecord& record : captures) {
        if (record.surface != surface) continue;
        record.ids.push_back(pointerId);
        const std::vector<std::int32_t> ids = record.ids;
        const std::int32_t action = ids.size() == 1 ? TouchEvent::kDown : TouchEvent::kSecondDown;
        if (record.active && shown(surface)) deliver(surface, event, ids, action, pointerId);
        return true;
    }
    const bool took = shown(surface) && deliver(surface, event, {pointerId}, TouchEvent::kDown, pointerId);
    // The login side lets a refused press fall to what lies below; on the
    // game side the surface hit keeps the gesture either way.
    if (!took && index == 0) return false;
    captures.push_back({surface, {pointerId}, took});
    return true;
}

void SurfaceHost::pointerDown(const TouchEvent& event, std::int32_t pointerId, float x, float y, bool first) {
    if (index == 0) {
        if (first) {
            // The topmost modal surface takes a first press wherever it lands.
            for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
                if (!it->catchesOutside || !it->interactive || !shown(it->surface)) continue;
                Surface* modal = it->surface;
                if (!it->contains(x, y) && outsidePress) outsidePress(modal);
                const bool took = shown(modal) && deliver(modal, event, {pointerId}, TouchEvent::kDown, pointerId);
                captures.push_back({modal, {pointerId}, took});
                return;
            }
        }
        // From the top down; a surface that refuses lets the press fall below it.
        std::size_t below = placements.size();
        while (below > 0) {
            const Placement candidate = placements[--below];
            if (!candidate.interactive || candidate.surface == nullptr || !candidate.contains(x, y)) continue;
            if (candidate.surface->mayPassThrough && candidate.scale > 0 &&
                candidate.surface->passesThrough((x - candidate.x) / candidate.scale,
                                                 (y - candidate.y) / candidate.scale)) {
                continue;
            }
            if (!shown(candidate.surface)) continue;
            if (offerDown(event, pointerId, candidate)) return;
            sync();
            below = placements.size();
            for (std::size_t i = 0; i < placements.size(); ++i) {
                if (placements[i].surface == candidate.surface) below = i;
            }
            if (below == placements.size()) break;
        }
        addPointer(event, pointerId);
        return;
    }

    bool outside = false;
    const Placement* hit = hitTest(x, y, outside);
    if (first) pressOriginFlag = hit != nullptr ? hit->pressOrigin : true;
    if (hit != nullptr) {
        const Placement taken = *hit;
        if (outside && first && outsidePress) outsidePress(taken.surface);
        if (offerDown(event, pointerId, taken)) return;
    }
    addPointer(event, pointerId);
}

bool SurfaceHost::pointerUp(const TouchEvent& event, std::int32_t pointerId) {
    if (holds(backgroundPointers, pointerId)) {
        const std::int32_t action = backgroundPointers.size() == 1 ? TouchEvent::kUp : TouchEvent::kSecondUp;
        deliverBackground(event, backgroundPointers, action, pointerId);
        erase(backgroundPointers, pointerId);
        return false;
    }
    for (std::size_t i = 0; i < captures.size(); ++i) {
        if (!holds(captures[i].ids, pointerId)) continue;
        const CaptureRecord record = captures[i];
        const std::int32_t action = record.ids.size() == 1 ? TouchEvent::kUp : TouchEvent::kSecondUp;
        if (record.active && shown(record.surface)) deliver(record.surface, event, record.ids, action, pointerId);
        // The delivery may have changed the records: find the pointer again.
        for (auto it = captures.begin(); it != captures.end(); ++it) {
            if (!holds(it->ids, pointerId)) continue;
            erase(it->ids, pointerId);
            if (it->ids.empty()) captures.erase(it);
            break;
        }
        return true;
    }
    return false;
}

void SurfaceHost::dispatch(const TouchEvent& event) {
    sync();
    if (event.pointers.empty()) {
        if (event.action == TouchEvent::kCancel && gestureActive) {
            TouchEvent cancel = lastEvent;
            cancel.action = TouchEvent::kCancel;
            cancel.time = event.time;
            cancelAll(cancel);
            clearTargets();
        }
        return;
    }
    const auto pointerCount = static_cast<std::int32_t>(event.pointers.size());
    const qv::ui::TouchPointer& pointer = event.pointers[static_cast<std::size_t>(
        std::clamp(event.actionIndex, 0, pointerCount - 1))];
    if (event.action == TouchEvent::kDown) {
        if (gestureActive) cancelAll(event);
        clearTargets();
        gestureActive = true;
        lastEvent = event;
        pointerDown(event, pointer.id, pointer.x, pointer.y, true);
        return;
    }
    if (!gestureActive) return;
    lastEvent = event;
    switch (event.action) {
    case TouchEvent::kUp:
        pointerUp(event, pointer.id);
        clearTargets();
        break;
    case TouchEvent::kMove: {
        const std::vector<CaptureRecord> records = captures;
        bool first = true;
        for (const CaptureRecord& record : records) {
            if (record.surface == nullptr || !record.active) continue;
            if (!first) sync();
            first = false;
            if (shown(record.surface)) deliver(record.surface, event, record.ids, TouchEvent::kMove, -1);
        }
        if (!backgroundPointers.empty()) deliverBackground(event, backgroundPointers, TouchEvent::kMove, -1);
        break;
    }
    case TouchEvent::kCancel:
        cancelAll(event);
        clearTargets();
        break;
    case TouchEvent::kSecondDown: pointerDown(event, pointer.id, pointer.x, pointer.y, false); break;
    case TouchEvent::kSecondUp: pointerUp(event, pointer.id); break;
    default: break;
    }
}

const SurfaceHost::Placement* SurfaceHost::hitTest(float x, float y, bool& outside) {
    outside = false;
    bool fetched = false;
    std::vector<Surface*> list;
    for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
        if (!it->interactive || it->surface == nullptr) continue;
        const bool inside = it->contains(x, y);
        if (!inside && !it->catchesOutside) continue;
        if (!fetched) {
            list = fetch();
            fetched = true;
        }
        if (std::find(list.begin(), list.end(), it->surface) == list.end() || !it->surface->visible) continue;
        if (!inside || !it->surface->mayPassThrough) {
            outside = !inside;
            return &*it;
        }
        if (it->scale > 0 && it->surface->passesThrough((x - it->x) / it->scale, (y - it->y) / it->scale)) continue;
        return &*it;
    }
    return nullptr;
}

bool SurfaceHost::isBlocked(float x, float y) {
    bool outside = false;
    const Placement* hit = hitTest(x, y, outside);
    if (hit == nullptr) return false;
    if (outside || hit->scale <= 0) return true;
    return !hit->surface->passesThrough((x - hit->x) / hit->scale, (y - hit->y) / hit->scale);
}

bool SurfaceHost::wheelAt(float x, float y, std::int32_t notches) {
    sync();
    bool outside = false;
    const Placement* hit = hitTest(x, y, outside);
    if (hit == nullptr || outside || hit->surface == nullptr || hit->scale <= 0) return false;
    const float localX = (x - hit->x) / hit->scale;
    const float localY = (y - hit->y) / hit->scale;
    Surface* surface = hit->surface;
    try {
        if (surface->passesThrough(localX, localY)) return false;
    } catch (...) {
        // A surface that cannot say lets nothing through.
    }
    try {
        return surface->onWheel(localX, localY, notches);
    } catch (const std::exception&) {
        return false;
    }
}

bool SurfaceHost::hover(float x, float y, double time, bool isEnabled) {
    sync();
    Surface* target = nullptr;
    if (isEnabled) {
        for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
            if (!it->interactive || it->surface == nullptr) continue;
            if (it->contains(x, y)) {
                if (!it->surface->passesThrough((x - it->x) / it->scale, (y - it->y) / it->scale)) {
                    target = it->surface;
                    break;
                }
                if (it->surface->mayPassThrough) continue;
                break;
            }
            if (it->catchesOutside) break;
        }
    }
    TouchEvent event;
    event.action = TouchEvent::kDown;
    event.time = time;
    event.pointers.push_back({0, x, y, 0, 0});

    const auto send = [&](Surface* surface, std::int32_t action, bool hovering) {
        const TouchEvent local = surfaceEvent(*surface, event, {0}, action, 0);
        if (surface->tracksHover) {
            surface->regions.pointerInside = hovering;
            surface->regions.px = hovering ? local.pointers[0].x : 0.0f;
            surface->regions.py = hovering ? local.pointers[0].y : 0.0f;
            if (surface->commitRegions()) surface->dirty = true;
        }
        surface->onHover(local);
    };

    Surface* previous = hoverTarget;
    if (previous != nullptr && previous != target && shown(previous)) send(previous, TouchEvent::kHoverExit, false);
    hoverTarget = target;
    if (target != nullptr) send(target, TouchEvent::kHover, true);
    return target != nullptr;
}

}  // namespace pcshell
