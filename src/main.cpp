/*
 * Program entry point supplied by wxWidgets, which creates and runs App.
 */
#include "app/App.h"

wxIMPLEMENT_APP(App);
