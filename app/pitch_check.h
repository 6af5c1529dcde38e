#pragma once

// Screens often report their physical size wrongly, so the pixel pitch is measured: a bar of a
// known number of device pixels is shown, the experimenter measures it with a ruler and types its
// length; the pitch is that length divided by the pixels. Returns nothing when cancelled.

#include <optional>

class QWidget;

inline constexpr int kPitchBarPixels = 500;

std::optional<double> askPixelPitch(QWidget* parent);

// The pitch from a measured length of the bar, or nothing for a length that is not a positive
// number.
std::optional<double> pitchFromMeasurement(double millimetres);
