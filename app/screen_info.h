#pragma once

// The screen a trial is seen on, as the window system reports it: its name and size in device
// pixels, its device pixel ratio, refresh rate and physical size where it gives them.

#include "study/session.h"

class QScreen;

yabane::ScreenInfo screenInfoOf(const QScreen& screen);
