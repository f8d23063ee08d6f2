/*
 * Keeps the single current activity and the held-over upload and close flags; each Take method
 * hands out its held request once, and only when idle.
 */
#include "app/RunState.h"

bool RunState::Begin(Activity activity)
{
    // Idle is not an activity one can begin.
    if (Busy() || activity == Activity::Idle)
        return false;
    current_ = activity;
    return true;
}

RunState::Admission RunState::AdmitUpload()
{
    switch (current_) {
    case Activity::Idle:
        return Admission::Now;
    case Activity::Running:
        uploadHeldOver_ = true;
        return Admission::AfterRun;
    case Activity::Uploading:
        break;
    }
    return Admission::Refused;
}

bool RunState::TakeHeldOverUpload()
{
    if (Busy() || !uploadHeldOver_)
        return false;
    uploadHeldOver_ = false;
    return true;
}

bool RunState::TakeHeldOverClose()
{
    if (Busy() || !closeHeldOver_)
        return false;
    closeHeldOver_ = false;
    return true;
}
