#pragma once

// The close button's glyph: an open door.

#include <QIcon>

QIcon doorIcon();
