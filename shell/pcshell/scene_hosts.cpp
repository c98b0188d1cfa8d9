// The login side's two 3D views and the slots that show them.
//
// The login UI attaches a view to its slot (slot 0 the intro view, serving
// screen 1; slot 1 the character-selection view, serving screen 3) and later
// detaches it; every frame outside the world `drawSceneHosts` makes the GL
// side of a newly attached view through its host bundle, keeps its size
// current and draws it. A detached or replaced view is retired: a copy of
// its slot waits two turns of the main loop, then its GL side is destroyed
// through the same bundle and the copy dropped with its scene owner.
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/jni/jni_env.h"
#include "bridge/world/scene_natives.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"
#include "assets/source/pc_asset_manager.h"
#include "render/preview/scene_objects.h"
#include "shell/pcshell/pc_shell.h"

namespace pcshell {
namespace {

constexpr std::int32_t kRetiredSceneTurns = 2;
constexpr std::int32_t kHeldOwnerTurns = 3;

qv::render::IntroScene* introScene(std::int64_t handle) {
    return reinterpret_cast<qv::render::IntroScene*>(static_cast<std::intptr_t>(handle));
}

// One native call in the calling thread's environment; the objects made for
// it go with the frame, and a pending exception text is dropped.
template <class Call>
auto scoped(Call&& call) {
    _JNIEnv& env = qv::shell::threadEnv();
    qv::shell::LocalFrame frame(env);
    struct Discard {
        _JNIEnv& env;
        ~Discard() { env.ExceptionClear(); }
    } discard{env};
    return call(env);
}

jintArray intArray(_JNIEnv& env, const std::vector<std::int32_t>& ints) {
    jintArray array = env.NewIntArray(static_cast<jsize>(ints.size()));
    env.SetIntArrayRegion(array, static_cast<jsize>(ints.size()), ints.data());
    return array;
}

std::optional<std::string> textOf(jstring result) {
    if (result == nullptr) return std::nullopt;
    return result->text;
}

template <class Array, class Element>
std::vector<Element> copyOut(_JNIEnv& env, Array array) {
    std::vector<Element> out;
    if (array == nullptr) return out;
    out.resize(static_cast<std::size_t>(env.GetArrayLength(array)));
    if constexpr (std::is_same_v<Element, float>) {
        env.GetFloatArrayRegion(array, static_cast<jsize>(out.size()), out.data());
    } else {
        env.GetIntArrayRegion(array, static_cast<jsize>(out.size()), out.data());
    }
    return out;
}

// Posts a task of the login side with the login and shell alive flags:
// nothing once either is down, the report instead of an empty task.
std::function<void(std::function<void()>)> loginPoster(const qv::core::AliveFlag& alive,
                                                       const qv::core::AliveFlag& shellAlive, const char* place) {
    return [alive, shellAlive, place](std::function<void()> task) {
        uiThreadRegistry().post(
            [alive, shellAlive, place, task = std::move(task)] {
                if (!alive->load() || !shellAlive->load()) return;
                if (!task) {
                    qv::core::reportEmptyCallback(place);
                    return;
                }
                task();
            },
            0);
    };
}

}  // namespace

qv::ui::IntroViewHost PcShell::introHost() {
    qv::ui::IntroViewHost host;
    host.create = [assets = assets_]() -> std::int64_t {
        qv::render::IntroScene* scene = qv::native::createIntroScene(assets.get());
        return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(scene));
    };
    host.render = [](std::int64_t handle, std::int32_t width, std::int32_t height, float seconds) {
        qv::native::renderIntroScene(introScene(handle), width, height, seconds);
    };
    host.destroy = [](std::int64_t handle, bool withGl) {
        qv::native::destroyIntroScene(introScene(handle), withGl ? 1 : 0);
    };
    host.status = [](std::int64_t handle) -> std::int32_t {
        const qv::render::IntroScene* scene = introScene(handle);
        if (scene == nullptr) return -1;
        if (!scene->errorText.empty()) return -1;
        return scene->usable ? 1 : 0;
    };
    host.introSeconds = [built = pc::nowMs()] { return static_cast<float>((pc::nowMs() - built) / 1000.0); };
    return host;
}

qv::ui::ThroneHost PcShell::throneHost() {
    qv::ui::ThroneHost host;
    host.create = [manager = assetManager_](const std::string& text) -> std::int64_t {
        return scoped([&](_JNIEnv& env) {
            return qv::native::createSelectionScene(&env, nullptr, manager.get(), env.NewStringUTF(text.c_str()));
        });
    };
    host.configure = [](std::int64_t handle, const std::vector<std::int32_t>& ints) {
        return scoped([&](_JNIEnv& env) {
            return textOf(qv::native::configureSelectionScene(&env, nullptr, handle, intArray(env, ints)));
        });
    };
    host.prepare = [](const std::string& text, const std::vector<std::int32_t>& request,
                      qv::ui::ThroneHost::Prepared previous, std::function<bool()> cancelled) {
        // The bundle's prepared data is untyped and shared; the scene only reads it.
        return std::const_pointer_cast<void>(qv::native::prepareSelectionScene(text, request, previous, cancelled));
    };
    host.commitPrepared = [](std::int64_t handle, const std::vector<std::int32_t>& ints,
                             qv::ui::ThroneHost::Prepared prepared) {
        return scoped([&](_JNIEnv& env) {
            return textOf(qv::native::commitSelectionScene(&env, nullptr, handle, intArray(env, ints), prepared));
        });
    };
    host.isReady = [](std::int64_t handle) { return qv::native::isSelectionSceneReady(nullptr, nullptr, handle) != 0; };
    host.controlsReady = [](std::int64_t handle) {
        return qv::native::selectionControlsReady(nullptr, nullptr, handle) != 0;
    };
    host.skipCamera = [](std::int64_t handle) { qv::native::skipSelectionCamera(nullptr, nullptr, handle); };
    host.cameraRequest = [](std::int64_t handle, float degrees, std::uint32_t rgb) {
        qv::native::throneSetTurnAndTint(nullptr, nullptr, handle, degrees, static_cast<jint>(rgb));
    };
    host.statusText = [](std::int64_t handle) {
        return scoped([&](_JNIEnv& env) { return textOf(qv::native::selectionSceneError(&env, nullptr, handle)).value_or(""); });
    };
    host.enter = [](std::int64_t handle) { qv::native::advanceSelectionScene(nullptr, nullptr, handle); };
    host.entryComplete = [](std::int64_t handle) {
        return qv::native::isSelectionSceneDone(nullptr, nullptr, handle) != 0;
    };
    host.render = [](std::int64_t handle, std::int32_t width, std::int32_t height) {
        scoped([&](_JNIEnv& env) {
            qv::native::drawSelectionScene(&env, nullptr, handle, width, height);
            return 0;
        });
    };
    host.destroy = [](std::int64_t handle, bool withGl) {
        scoped([&](_JNIEnv& env) {
            qv::native::destroySelectionScene(&env, nullptr, handle, withGl ? 1 : 0);
            return 0;
        });
    };
    host.sceneCamera = [](std::int64_t handle) {
        return scoped([&](_JNIEnv& env) {
            return copyOut<jfloatArray, float>(env, qv::native::selectionSceneCamera(&env, nullptr, handle));
        });
    };
    host.sceneFlags = [](std::int64_t handle) {
        return scoped([&](_JNIEnv& env) {
            return copyOut<jfloatArray, float>(env, qv::native::selectionSceneFlags(&env, nullptr, handle));
        });
    };
    host.textureStats = [](std::int64_t handle) {
        return scoped([&](_JNIEnv& env) {
            return copyOut<jintArray, std::int32_t>(env, qv::native::selectionSceneTextureStats(&env, nullptr, handle));
        });
    };
    host.queueEvent = loginPoster(loginAlive_, shellAlive_, "ThroneHost.queueEvent.task");
    host.post = loginPoster(loginAlive_, shellAlive_, "ThroneHost.post.task");
    return host;
}

void PcShell::drawSceneHosts(std::int32_t width, std::int32_t height) {
    for (SceneHostSlot& slot : sceneHosts_.slots) {
        if (slot.introView == nullptr && slot.throneView == nullptr) continue;
        if (!slot.created) {
            if (qv::ui::IntroView* intro = slot.introView) {
                const std::int64_t old = intro->handle.exchange(0);
                if (old != 0) {
                    if (intro->host.destroy) {
                        intro->host.destroy(old, false);
                    } else {
                        qv::core::reportEmptyCallback("IntroViewHost.destroy");
                    }
                }
                std::int64_t made = 0;
                if (!intro->noScene) {
                    if (intro->host.create) {
                        made = intro->host.create();
                    } else {
                        qv::core::reportEmptyCallback("IntroViewHost.create");
                    }
                }
                intro->handle.store(made);
                intro->statusReported.store(false);
            } else {
                qv::ui::ThroneView* throne = slot.throneView;
                const std::int64_t old = throne->handle.exchange(0);
                if (old != 0) {
                    if (throne->host.destroy) {
                        throne->host.destroy(old, false);
                    } else {
                        qv::core::reportEmptyCallback("ThroneHost.destroy");
                    }
                }
                std::int64_t made = 0;
                if (!throne->stopped) {
                    if (throne->host.create) {
                        made = throne->host.create(throne->text);
                    } else {
                        qv::core::reportEmptyCallback("ThroneHost.create");
                    }
                }
                throne->handle.store(made);
                {
                    std::lock_guard<std::mutex> hold(throne->mutex);
                    throne->pendingConfiguration = throne->lastConfiguration;
                    throne->cameraPending = throne->cameraRequested;
                }
                throne->configured = false;
                if (throne->entryCompleteCallback) throne->enterRequested = true;
            }
            slot.created = true;
            slot.width = slot.height = -1;
        }
        if (slot.width != width || slot.height != height) {
            slot.width = width;
            slot.height = height;
            if (slot.introView != nullptr) {
                slot.introView->width = width;
                slot.introView->height = height;
            } else {
                slot.throneView->width = width;
                slot.throneView->height = height;
            }
        }
        if (slot.introView != nullptr) {
            slot.introView->onDrawFrame();
        } else {
            slot.throneView->drawFrame();
        }
    }
}

void PcShell::attachIntroView(qv::ui::IntroView* view) {
    if (view != sceneHosts_.slots[0].introView) retireSceneSlot(0);
    sceneHosts_.slots[0] = SceneHostSlot{};
    sceneHosts_.slots[0].introView = view;
}

void PcShell::detachIntroView() { retireSceneSlot(0); }

void PcShell::attachThroneView(qv::ui::ThroneView* view) {
    if (view != sceneHosts_.slots[1].throneView) retireSceneSlot(1);
    sceneHosts_.slots[1] = SceneHostSlot{};
    sceneHosts_.slots[1].throneView = view;
}

void PcShell::detachThroneView() { retireSceneSlot(1); }

void PcShell::retire(std::shared_ptr<qv::ui::SceneOwner> owner) {
    if (!owner || owner->view == nullptr) return;
    const auto holds = [&](const SceneHostSlot& slot) {
        return slot.introView == owner->view || slot.throneView == owner->view;
    };
    for (SceneHostSlot& retired : sceneHosts_.retired) {
        if (holds(retired)) {
            retired.owner = std::move(owner);
            return;
        }
    }
    for (int index = 0; index < 2; ++index) {
        if (!holds(sceneHosts_.slots[index])) continue;
        if (sceneHosts_.log) sceneHosts_.log("bağlı sahne emekliye ayrıldı; önce ayrılıyor");
        retireSceneSlot(index);
        sceneHosts_.retired.back().owner = std::move(owner);
        return;
    }
    // Bound to no slot: released three loop turns later.
    deferRelease(std::move(owner), kHeldOwnerTurns);
}

void PcShell::retireSceneSlot(int slot) {
    SceneHostSlot& current = sceneHosts_.slots[slot];
    if (current.introView != nullptr || current.throneView != nullptr) {
        SceneHostSlot copy = current;
        copy.countdown = kRetiredSceneTurns;
        sceneHosts_.retired.push_back(std::move(copy));
    }
    current = SceneHostSlot{};
}

void PcShell::releaseRetiredSceneHosts(bool all) {
    const auto log = [this](const std::string& text) {
        if (sceneHosts_.log) sceneHosts_.log(text);
    };
    std::vector<SceneHostSlot> kept;
    std::vector<SceneHostSlot> released;
    for (SceneHostSlot& record : sceneHosts_.retired) {
        if (!all && --record.countdown > 0) {
            kept.push_back(std::move(record));
        } else {
            released.push_back(std::move(record));
        }
    }
    sceneHosts_.retired = std::move(kept);
    for (SceneHostSlot& record : released) {
        if (!record.owner) log("sahne sahibi emekliye ayırmadan ayrıldı (onDetached çağrılıyor)");
        try {
            if (record.introView != nullptr) {
                const std::int64_t handle = record.introView->handle.exchange(0);
                if (record.introView->host.destroy) {
                    record.introView->host.destroy(handle, true);
                } else {
                    qv::core::reportEmptyCallback("IntroViewHost.destroy");
                }
            } else if (record.throneView != nullptr) {
                const std::int64_t handle = record.throneView->handle.exchange(0);
                if (record.throneView->host.destroy) {
                    record.throneView->host.destroy(handle, true);
                } else {
                    qv::core::reportEmptyCallback("ThroneHost.destroy");
                }
            }
        } catch (const std::exception& error) {
            log(std::string("sahne ayrılma hatası: ") + error.what());
        }
        record.owner.reset();
    }
}

}  // namespace pcshell
