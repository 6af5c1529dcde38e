#pragma once

// The parameter set read from the window's controls, at each read, as they stand. A write to a
// comparison spin editor sets its text and, when the text changed, runs that editor's change
// handler right inside the write, so that an error there unwinds through the draw that wrote.

#include <QString>
#include <array>
#include <functional>

#include "stimulus/parameters.h"

class QLineEdit;
class RadioGroup;
class SpinEdit;

struct WindowControls {
    std::array<QLineEdit*, yabane::kIntegerFields.size()> fields{};  // indexed by IntegerField
    RadioGroup* figureKind = nullptr;
    RadioGroup* comparisonStart = nullptr;
    SpinEdit* comparisonLength = nullptr;
    SpinEdit* comparisonHeight = nullptr;
    QLineEdit* savePath = nullptr;
    std::function<void()> comparisonLengthChanged;
    std::function<void()> comparisonHeightChanged;
};

class WindowParameters : public yabane::StimulusParameters {
public:
    explicit WindowParameters(WindowControls controls) : controls_(std::move(controls)) {}

    std::string text(yabane::IntegerField field) const override;
    int FigureKind() const override;
    int ComparisonStart() const override;
    std::int32_t ComparisonLength() const override;
    std::int32_t ComparisonHeight() const override;
    void setComparisonLength(std::int32_t value) override;
    void setComparisonHeight(std::int32_t value) override;
    std::string SavePath() const override;

private:
    WindowControls controls_;
};
