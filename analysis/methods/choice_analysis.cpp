#include "analysis/methods/choice_analysis.h"

namespace yabane {

const ChoiceAnalysis* choiceAnalysis(Method method)
{
    switch (method) {
    case Method::Adjustment:
        return nullptr;
    case Method::Constant:
        return &constantStimuliAnalysis();
    case Method::Staircase:
        return &staircaseAnalysis();
    case Method::Quest:
        return &questAnalysis();
    case Method::Weighted:
        return &weightedStaircaseAnalysis();
    }
    return nullptr;
}

}  // namespace yabane
