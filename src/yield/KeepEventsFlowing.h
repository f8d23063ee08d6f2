#pragma once

// Lets the active event loop handle what is pending, so the window stays
// alive while the program waits (on a workbook being written, on the
// network). Does nothing off the main thread or outside an event loop (a
// test calling in directly).
void KeepEventsFlowing();
