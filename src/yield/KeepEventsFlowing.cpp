#include "yield/KeepEventsFlowing.h"

#include <wx/evtloop.h>
#include <wx/thread.h>

// Passing true lets the active loop skip a Yield call that is already running.
void KeepEventsFlowing()
{
    if (!wxThread::IsMain())
        return;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->Yield(true);
}
