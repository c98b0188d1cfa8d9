#pragma once

// The phone platform's opaque object type, the root of every object its
// native interface hands to natives: arrays, strings, the class object and the
// shell's asset manager. It lives this low because the asset manager object
// derives from it. Named as the phone platform names it.
struct _jobject {
    _jobject() = default;
    _jobject(const _jobject&) = delete;
    _jobject& operator=(const _jobject&) = delete;
    virtual ~_jobject();
};

using jobject = _jobject*;
