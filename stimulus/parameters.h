#pragma once

// The values a draw reads, each at the moment the draw needs it. The integer parameters are field
// texts parsed on every read (a read that does not parse throws ConversionError); the figure kind
// and comparison start are radio indices; the comparison size is two spin editors' values.
// Two backings: the window's controls, and PlainParameters below.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "stimulus/integer_conversion.h"

namespace yabane {

enum class IntegerField {
    RegionLength,
    RegionWidth,
    RegionFrameThickness,
    RegionFrameBrightness,
    RegionInsideBrightness,
    RegionColorRed,
    RegionColorGreen,
    RegionColorBlue,
    FinBrightness,
    FinThickness,
    FinLength,
    FinAngle,
    StackGap,
};

inline constexpr std::array kIntegerFields = {
    IntegerField::RegionLength,
    IntegerField::RegionWidth,
    IntegerField::RegionFrameThickness,
    IntegerField::RegionFrameBrightness,
    IntegerField::RegionInsideBrightness,
    IntegerField::RegionColorRed,
    IntegerField::RegionColorGreen,
    IntegerField::RegionColorBlue,
    IntegerField::FinBrightness,
    IntegerField::FinThickness,
    IntegerField::FinLength,
    IntegerField::FinAngle,
    IntegerField::StackGap,
};

inline constexpr int kFigureKindCount = 4;
enum FigureKindValue : int { fkInward = 0, fkOutward = 1, fkStacked = 2, fkBrentano = 3 };
enum ComparisonStartValue : int { csSmaller = 0, csLarger = 1 };

inline constexpr std::string_view kDefaultSavePath = "c:\\stimulus.bmp";
inline constexpr std::string_view kDefaultComparisonLength = "100";
inline constexpr std::string_view kDefaultComparisonHeight = "30";

class StimulusParameters {
public:
    virtual ~StimulusParameters() = default;

    // The current text of an integer field, unparsed.
    virtual std::string text(IntegerField field) const = 0;
    // Radio indices; -1 when nothing is selected.
    virtual int FigureKind() const = 0;
    virtual int ComparisonStart() const = 0;
    // Spin editor values: never fail (a non-integer text reads as 0).
    virtual std::int32_t ComparisonLength() const = 0;
    virtual std::int32_t ComparisonHeight() const = 0;
    // Set a spin editor's text to the decimal value. The window redraws the comparison inside the
    // write when the text changes.
    virtual void setComparisonLength(std::int32_t value) = 0;
    virtual void setComparisonHeight(std::int32_t value) = 0;
    // The save path exactly as typed.
    virtual std::string SavePath() const = 0;

    std::int32_t read(IntegerField field) const { return parseInteger(text(field)); }

    std::int32_t RegionLength() const { return read(IntegerField::RegionLength); }
    std::int32_t RegionWidth() const { return read(IntegerField::RegionWidth); }
    std::int32_t RegionFrameThickness() const { return read(IntegerField::RegionFrameThickness); }
    std::int32_t RegionFrameBrightness() const { return read(IntegerField::RegionFrameBrightness); }
    std::int32_t RegionInsideBrightness() const { return read(IntegerField::RegionInsideBrightness); }
    std::int32_t FinBrightness() const { return read(IntegerField::FinBrightness); }
    std::int32_t FinThickness() const { return read(IntegerField::FinThickness); }
    std::int32_t FinLength() const { return read(IntegerField::FinLength); }
    std::int32_t FinAngle() const { return read(IntegerField::FinAngle); }
    std::int32_t StackGap() const { return read(IntegerField::StackGap); }
};

// Stored texts and values, the window's defaults to begin with. Its writes store the decimal text;
// when the stored text changes, the optional change handler runs inside the write, as a spin
// editor's change event would.
class PlainParameters : public StimulusParameters {
public:
    PlainParameters();

    std::string text(IntegerField field) const override;
    int FigureKind() const override { return figureKind_; }
    int ComparisonStart() const override { return comparisonStart_; }
    std::int32_t ComparisonLength() const override { return spinEditValue(comparisonLengthText_); }
    std::int32_t ComparisonHeight() const override { return spinEditValue(comparisonHeightText_); }
    void setComparisonLength(std::int32_t value) override;
    void setComparisonHeight(std::int32_t value) override;
    std::string SavePath() const override { return savePath_; }

    void setText(IntegerField field, std::string text);
    void setFigureKind(int kind) { figureKind_ = kind; }
    void setComparisonStart(int start) { comparisonStart_ = start; }
    // As if typed into the spin editor; runs the change handler when the text changes.
    void setComparisonLengthText(std::string text);
    void setComparisonHeightText(std::string text);
    const std::string& comparisonLengthText() const { return comparisonLengthText_; }
    const std::string& comparisonHeightText() const { return comparisonHeightText_; }
    void setSavePath(std::string path) { savePath_ = std::move(path); }

    void setComparisonChangeHandler(std::function<void()> handler) { onComparisonChange_ = std::move(handler); }

private:
    void setSpinText(std::string& stored, std::string text);

    std::array<std::string, kIntegerFields.size()> texts_;
    int figureKind_ = fkInward;
    int comparisonStart_ = csSmaller;
    std::string comparisonLengthText_{kDefaultComparisonLength};
    std::string comparisonHeightText_{kDefaultComparisonHeight};
    std::string savePath_{kDefaultSavePath};
    std::function<void()> onComparisonChange_;
};

}  // namespace yabane
