#pragma once
// The program's settings record and the state of its windows that every window reads. Only windows
// read and change them; the engine is handed plain values built from them.

#include "imaging/PixelFormat.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>

// Loaded when the main window is created, written to the settings file when it closes.
extern tSettings Settings;
// The settings file in use (see SettingsFilePath); set once at start-up.
extern std::string settingsFilePath;

// The commands of the main window, stored in activeTask before each runs.
enum : uint8_t {
    kTaskMapMatrix = 1,
    kTaskGoogleEarth = 2,
    kTaskPlacemarkGridStitch = 3,
    kTaskPlacemarkGridGenerator = 4,
    kTaskSettings = 5,
    kTaskWebSite = 7,
    kTaskAbout = 8,
    kTaskClose = 9,
};
extern uint8_t activeTask;

// The pixel format of composed results; derived from the record when the map-matrix window opens and
// when the settings dialog is accepted.
extern tPixelFormat resultPixelFormat;
void DeriveResultPixelFormat();
