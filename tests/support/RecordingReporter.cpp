#include "RecordingReporter.h"

void RecordingReporter::Clear()
{
    log.clear();
    status.clear();
    statuses.clear();
    boxes.clear();
}
