#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bridge/jni/jni_env.h"

namespace qv::core {
struct LineupCharacterTable;
struct ClanFlagTable;
struct CapeTable;
}  // namespace qv::core

// The natives that write the world input record (the process-wide record of
// what the UI tells the engine about the session) and the ones that put the
// bridge into a known state when a session starts, moves or ends. Every write
// happens under the world mutex; none of them calls into the engine's frame.
namespace qv::native {

// Direct natives (no environment). The tables are swapped in under the lock
// and the old one is released after it.
void setLineupCharacters(std::shared_ptr<const core::LineupCharacterTable> table);
void setClanFlagPixels(std::shared_ptr<const core::ClanFlagTable> table);
void setCapeTable(std::shared_ptr<const core::CapeTable> table);
// The mode clamped to 0..255.
void setPlayerAppearanceMode(std::int32_t mode);
// The look list without ids (`ids` null, count 0) or with one id per actor;
// a list out of shape changes nothing.
void setActorLooks(const float* values, std::size_t valueCount, const std::int64_t* equipment,
                   std::size_t equipmentCount, const std::int32_t* ids, std::size_t idCount, std::int32_t tag);

void setPlayerState(JNIEnv* env, jclass cls, jfloat x, jfloat z, jfloat y, jint ownId, jint life, jint s0, jint s1,
                    jint s2, jint s3, jint s4);
void setPlayerStateFollowing(JNIEnv* env, jclass cls, jfloat x, jfloat z, jfloat y, jint ownId, jint life, jint s0,
                             jint s1, jint s2, jint s3, jint s4);

// Session reset and zone moves.
void resetWorldBridge(JNIEnv* env, jclass cls);
jboolean isZoneReady(JNIEnv* env, jclass cls);
void enterWorldAt(JNIEnv* env, jclass cls, jint zoneId, jfloat x, jfloat z, jfloat y, jint ownId);
void changeZone(JNIEnv* env, jclass cls, jint zoneId, jfloat x, jfloat z, jfloat y, jint ownId);
void moveWorldTo(JNIEnv* env, jclass cls, jint zoneId, jfloat x, jfloat z, jfloat y, jint ownId);
void setPrefetchZone(JNIEnv* env, jclass cls, jint zoneId);

}  // namespace qv::native
